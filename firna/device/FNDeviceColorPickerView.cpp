/*
 * Builds a popup that lets the user pick a colour on a wheel and hands it to a callback on
 * confirmation. initTitle stores the title, the callback and a starting colour, and setAlertView
 * builds the content from them. Each colour the wheel reports goes through picked, which updates
 * the caption, the swatch and selectColor together, so the confirm button hands over what the
 * popup shows.
 */
#include "firna/device/FNDeviceColorPickerView.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"

std::shared_ptr<FNDeviceColorPickerView> FNDeviceColorPickerView::initTitle(std::string title, Block Click)
{
    return makeSheet<FNDeviceColorPickerView>([&](FNDeviceColorPickerView& view) {
        view.title = std::move(title);
        view.block = std::move(Click);
        // Matches the #FFFFFF in the caption's first text, so confirming before touching the wheel
        // still hands over the colour that is named.
        view.selectColor = colorWithHexString("FFFFFF");
    });
}

void FNDeviceColorPickerView::setAlertView()
{
    addAlertView(437);
    const double width = alertView->bounds().width();
    alertView->addSubview(makeTitleLabel(title));

    const double side = scaled(140);
    colorWheel = WSColorImageView::initWithFrame(ui::Rect((width - side) / 2, scaled(80), side, side));
    // The popup owns the wheel, so the callback must not own the popup in return, or neither would
    // be freed.
    colorWheel->currentColorBlock = core::whileAlive(this, &FNDeviceColorPickerView::picked);
    alertView->addSubview(colorWheel);

    TitleColor = ui::Label::create();
    TitleColor->setIdentifier("TitleColor");
    TitleColor->setFont(ui::Font::boldSystem(fontSize(14)));
    TitleColor->setTextColor(colorWithHexString("#4D5E80"));
    TitleColor->setText("选择的颜色是(#FFFFFF)");
    TitleColor->sizeToFit();
    TitleColor->setFrame(ui::Rect(scaled(88), scaled(244), TitleColor->frame().width(), TitleColor->frame().height()));
    alertView->addSubview(TitleColor);
    ColorView = ui::View::create(ui::Rect(0, 0, scaled(16), scaled(16)));
    ColorView->setIdentifier("ColorView");
    alertView->addSubview(ColorView);
    // Reads the frames of both the caption and ColorView, so it has to follow their creation and
    // the caption's sizing.
    placeSwatch();

    auto confirm = makeAccentButton("确认选择", scaled(283));
    confirm->setIdentifier("OkBtn");
    confirm->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control& sender) {
        // selectColor is read when the inner function runs, not when the button is built, so the
        // latest pick is delivered. An empty block becomes nullptr here because calling an empty
        // std::function throws.
        answerAndDismiss(static_cast<ui::Button&>(sender), block ? std::function<void()>([this] { block(selectColor); }) : nullptr);
    });
    alertView->addSubview(confirm);
    addCancelButton("取消", scaled(351));
}

void FNDeviceColorPickerView::picked(const ui::Color& colour)
{
    ColorView->setBackgroundColor(colour);
    TitleColor->setText("选择的颜色是(" + hexadecimalFromUIColor(colour) + ")");
    // The new text has to be measured before placeSwatch, which takes the caption's right end from
    // its frame.
    TitleColor->sizeToFit();
    placeSwatch();
    selectColor = colour;
}

void FNDeviceColorPickerView::placeSwatch()
{
    // The swatch follows the caption's right end, whatever width the colour's text gives it.
    const ui::Rect caption = TitleColor->frame();
    const double side = ColorView->frame().width();
    // Half the side is taken off the caption's middle to centre the swatch on it: with midY 250
    // and side 16 the top is at 242.
    ColorView->setFrame(ui::Rect(caption.maxX() + scaled(8), caption.midY() - side / 2, side, side));
}
