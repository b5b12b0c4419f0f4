/*
 * Lays out the light mode buttons and turns taps, picked colours and the helmet's light reports
 * into frames for the helmet. The constructor builds the views once, and customButtonLook then
 * moves and hides the parts that lie over the custom button. Taps and reported modes share
 * TouchLightModeButton, which keeps at most one mode selected. Mode and colour frames both leave
 * through sendAfterReset, so a reset goes ahead of each of them.
 */
#include "firna/device/FNDeviceLightPanel.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ZKTools.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNDevicePanelKit.h"
#include "firna/device/FNHelmetFrames.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

std::shared_ptr<ui::Button> lightButton(const std::string& identifier, const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#787C8B"));
    // Colours and backgrounds are given per state, so the handlers only flip the selected flag and
    // never recolour these buttons themselves.
    button->setTitleColor(colorWithHexString("#FFFFFF"), ui::ControlState::Selected);
    // Six characters and some room on either side in a third of the panel.
    button->titleLabel().setFont(ui::Font::system(14));
    button->setBackgroundImage(ui::Image::withColor(colorWithHexString("#F2F5F8")));
    button->setBackgroundImage(ui::Image::withColor(baseColor()), ui::ControlState::Selected);
    button->layer().cornerRadius = 5;
    // Cuts the background image to the rounded corners.
    button->setClipsToBounds(true);
    return button;
}

}

FNDeviceLightPanel::FNDeviceLightPanel(ui::Rect frame, Sender send)
    : ui::View(frame)
    , m_send(std::move(send))
{
    device_panels::lookAsPanel(*this, "LightModeSelectView");
    const double W = FNScreenWidth();
    const double width = frame.width();
    const double end = std::ceil(W * 0.048), gap = std::ceil(W * 0.032);
    // Three equal columns fill what the margins and gaps leave. With W 400 and a panel 360 wide,
    // end is 20, gap 13 and third 98: the columns start at 20, 131 and 242, and the last one ends
    // at 340, leaving 20 on the right.
    const double third = (width - 2 * end - 2 * gap) / 3;
    dynamicBtn = lightButton("dynamicBtn", "级别动感模式", ui::Rect(end, 20, third, 44));
    acceptBtn = lightButton("acceptBtn", "高手收徒模式", ui::Rect(end + third + gap, 20, third, 44));
    beginnerBtn = lightButton("beginnerBtn", "新手求带模式", ui::Rect(end + 2 * (third + gap), 20, third, 44));
    MusicalBtn = lightButton("MusicalBtn", "音乐模式", ui::Rect(end, 80, third, 44));
    // The title stays empty because customLabel, laid over the button, carries the text and can
    // move when the button widens.
    LightCustomButton = lightButton("LightCustomButton", "", ui::Rect(end + third + gap, 80, std::ceil(W * 0.25866666666666666), 44));
    for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton }) {
        (*b)->addTarget(this, &FNDeviceLightPanel::TouchLightModeButton, ui::ControlEvent::TouchUpInside);
        addSubview(*b);
    }
    customLabel = ui::Label::create(LightCustomButton->bounds());
    customLabel->setIdentifier("customLabel");
    customLabel->setText("自定义");
    customLabel->setFont(ui::Font::system(14)); // as the other mode titles
    customLabel->setTextAlignment(ui::TextAlignment::Center);
    // The label covers the button but belongs to the panel, so it must let touches through for the
    // button to be tapped.
    customLabel->setUserInteractionEnabled(false);
    addSubview(customLabel);
    currentColorLabel = ui::Label::create(ui::Rect(std::ceil(W * 0.04) + 50, 0, 60, 44));
    currentColorLabel->setIdentifier("currentColorLabel");
    currentColorLabel->setText("当前颜色");
    currentColorLabel->setTextColor(ui::Color::whiteColor());
    currentColorLabel->setFont(ui::Font::system(15)); // its four characters fill the 60 points before the swatch
    currentColorLabel->setUserInteractionEnabled(false);
    addSubview(currentColorLabel);
    SelectColorView = ui::View::create(ui::Rect(std::ceil(W * 0.04) + 112, 14, 16, 16));
    SelectColorView->setIdentifier("SelectColorView");
    SelectColorView->layer().borderWidth = 1;
    SelectColorView->layer().borderColor = ui::Color::whiteColor();
    SelectColorView->setUserInteractionEnabled(false);
    addSubview(SelectColorView);
    selectColorButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(std::ceil(W * 0.04) + 136, 8, 52, 28));
    selectColorButton->setIdentifier("selectColorButton");
    selectColorButton->setTitle("选择");
    selectColorButton->setTitleColor(baseColor());
    selectColorButton->titleLabel().setFont(ui::Font::boldSystem(13));
    selectColorButton->setBackgroundImage(ui::Image::named("xuanzeanniu"));
    selectColorButton->addTarget(this, &FNDeviceLightPanel::TouchSelectColor, ui::ControlEvent::TouchUpInside);
    addSubview(selectColorButton);
    // Comes last because it touches the label, the swatch and the selection button, which must all
    // exist. It also replaces their provisional frames from above.
    customButtonLook(false);
}

// The custom button's label, swatch and "选择" lie over the button (in its panel), placed from
// the button's frame.
void FNDeviceLightPanel::customButtonLook(bool selected)
{
    const double W = FNScreenWidth();
    ui::Rect frame = LightCustomButton->frame();
    // Only the width changes; the origin stays and the overlaid views are placed from it. With W
    // 400 the button is 104 wide unselected and 220 selected.
    frame.size.width = std::ceil(W * (selected ? 0.5493333333333333 : 0.25866666666666666));
    LightCustomButton->setFrame(frame);
    const double x = frame.minX(), y = frame.minY(), inset = std::ceil(W * 0.04);
    customLabel->setTextColor(selected ? ui::Color::whiteColor() : colorWithHexString("787C8B"));
    customLabel->setTextAlignment(selected ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    customLabel->setFrame(selected ? ui::Rect(x + inset, y, 50, 44) : ui::Rect(x, y, frame.width(), 44));
    currentColorLabel->setFrame(ui::Rect(x + inset + 50, y, 60, 44));
    SelectColorView->setFrame(ui::Rect(x + inset + 112, y + 14, 16, 16));
    // The selected row runs from left to right without overlap: with W 400 the inset is 16, so
    // this button ends at x + 16 + 136 + 52 = x + 204, inside the 220 of the widened button.
    selectColorButton->setFrame(ui::Rect(x + inset + 136, y + 8, 52, 28));
    currentColorLabel->setHidden(!selected);
    SelectColorView->setHidden(!selected);
    selectColorButton->setHidden(!selected);
}

void FNDeviceLightPanel::sendAfterReset(std::function<std::string()> frame)
{
    m_send(FNHelmetFrames::LightReset);
    // Takes a function instead of a finished string, so the frame is built when the delay ends and
    // uses the values of that moment. If the panel is gone by then, the second frame is not sent.
    device_panels::later<FNDeviceLightPanel>(this, 0.5, [frame = std::move(frame)](FNDeviceLightPanel& self) { self.m_send(frame()); });
}

void FNDeviceLightPanel::TouchLightModeButton(ui::Button& sender)
{
    // A second tap on the chosen mode, or a repeated report of it, stops here and does not reset
    // the helmet's light again.
    if (sender.isSelected())
        return;
    for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton })
        (*b)->setSelected(false);
    sender.setSelected(true);
    // Stays empty for the custom button: choosing it changes only the look, and its frame goes out
    // once a colour has been picked in TouchSelectColor.
    std::optional<std::function<std::string()>> modeFrame;
    if (&sender == dynamicBtn.get())
        modeFrame = [] {
            auto user = ZKTools::shareInstance().UserInfo();
            // strtoll reads the leading number: "12" gives 12, and text without one gives 0, the
            // same value as when there is no user.
            return FNHelmetFrames::levelModeFrame(user ? std::strtoll(user->levelSort.c_str(), nullptr, 10) : 0);
        };
    else if (&sender == acceptBtn.get())
        modeFrame = [] { return std::string("BEBB0102"); };
    else if (&sender == beginnerBtn.get())
        modeFrame = [] { return std::string("BEBB0101"); };
    else if (&sender == MusicalBtn.get())
        modeFrame = [] { return std::string("BEBB0103"); };
    if (modeFrame)
        sendAfterReset(*modeFrame);
    customButtonLook(&sender == LightCustomButton.get());
}

void FNDeviceLightPanel::TouchSelectColor(ui::Button&)
{
    FNDeviceColorPickerView::initTitle("自定义灯效颜色选择", core::whileAlive(this, [](FNDeviceLightPanel& self, const ui::Color& colour) {
        self.SelectColorView->setBackgroundColor(colour);
        // The colour is copied because the reference is only good during this call, while the
        // frame is built half a second later.
        self.sendAfterReset([colour] { return FNHelmetFrames::customColourFrame(colour.red, colour.green, colour.blue); });
    }))->show();
}

void FNDeviceLightPanel::lightStateReported(const std::string& state)
{
    // Clears the selection directly rather than through the tap handler, so nothing is sent to the
    // helmet.
    if (state == "00") {
        for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton })
            (*b)->setSelected(false);
        customButtonLook(false);
        return;
    }
    // For 01 to 03 the state equals the last two digits of that mode's frame: "02" belongs to
    // acceptBtn, which sends BEBB0102. "04" is the level mode, whose frame is computed.
    const std::map<std::string, ui::Button*> modes = { { "01", beginnerBtn.get() }, { "02", acceptBtn.get() }, { "03", MusicalBtn.get() },
        { "04", dynamicBtn.get() } };
    // Runs the full tap path, so a reported mode that was not yet selected here also sends the
    // reset and its frame. A state outside the table, such as "05", changes nothing.
    if (auto it = modes.find(state); it != modes.end())
        TouchLightModeButton(*it->second);
}
