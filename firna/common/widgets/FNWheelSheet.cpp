/*
 * Sets up the wheel and the card buttons that derived pickers share. The constructor wires the
 * wheel to this object but puts it in no view, and the destructor undoes the wiring. The button
 * helpers are static and keep no state: one creates the pair without frames, the other places it
 * once the card has its size.
 */
#include "firna/common/widgets/FNWheelSheet.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <cmath>

FNWheelSheet::FNWheelSheet()
    : m_wheel(ui::PickerView::create())
{
    m_wheel->setIdentifier("datePicker");
    m_wheel->setDataSource(this);
    m_wheel->setDelegate(this);
}

FNWheelSheet::~FNWheelSheet()
{
    m_wheel->setDataSource(nullptr);
    m_wheel->setDelegate(nullptr);
}

FNWheelSheet::CardButtons FNWheelSheet::addCardButtons(ui::View& card, const char* cancelIdentifier, const char* confirmIdentifier)
{
    const double W = ui::Screen::main().width;
    auto make = [&](const char* title, const char* color, const char* identifier) {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setIdentifier(identifier);
        button->setTitle(title);
        button->setTitleColor(colorWithHexString(color));
        button->titleLabel().setFont(ui::Font::system(FNScaledFontSize(17, W)));
        button->layer().cornerRadius = std::ceil(W * 0.04);
        button->setClipsToBounds(true);
        card.addSubview(button);
        return button;
    };
    CardButtons buttons;
    buttons.cancel = make("取消", "#787C8B", cancelIdentifier);
    buttons.confirm = make("确定", "#2E6BE5", confirmIdentifier);
    return buttons;
}

double FNWheelSheet::placeCardButtons(const ui::View& card, ui::Button* cancel, ui::Button* confirm)
{
    const double W = ui::Screen::main().width;
    // Each length is rounded up on its own: a screen 390 wide gives 184 by 37 buttons, 18 above
    // the card's foot.
    const double width = std::ceil(W * 176 / 375);
    const double height = std::ceil(W * 35 / 375);
    const double y = card.bounds().height() - std::ceil(W * 17 / 375) - height;
    // Either button may be null and is then skipped; the returned top is the same, so content
    // above can still be lined up with it.
    if (cancel)
        cancel->setFrame(ui::Rect(0, y, width, height));
    if (confirm)
        confirm->setFrame(ui::Rect(card.bounds().width() - width, y, width, height));
    return y;
}
