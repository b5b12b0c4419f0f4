/*
 * Lays out the device tab's helmet card and repaints it as the helmet's state changes. The
 * constructor builds the controls once, top to bottom, and hands each button its callback;
 * afterwards the show methods only change texts, pictures and visibility. showLink sets the state
 * for a connected or lost helmet, and showReport then fills in what the helmet reports. Which
 * panel is open is recorded nowhere but in the selected flags of the three switch buttons, which
 * choose changes and selectedPanel reads.
 */
#include "firna/device/FNDeviceCardView.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/device/FNDevicePanelKit.h"
#include "platform/ui/Layer.h"

#include <cmath>
#include <utility>

namespace {

// Sets the title and its two colours only; makeSwitchRow adds the pictures and the action. The
// darker colour appears through the selected state, so setSelected is enough to repaint the
// button.
std::shared_ptr<ui::Button> switchButton(const std::string& identifier, const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#787C8B"));
    button->setTitleColor(colorWithHexString("#1D253D"), ui::ControlState::Selected);
    return button;
}

// Runs the action with the tapped button.
void wire(ui::Button& button, FNDeviceCardView::Action action)
{
    // The cast holds because the handler is attached to a Button here, so the sender is that
    // button. The action is moved into the closure, which then owns it.
    button.addTarget(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control& sender) { action(static_cast<ui::Button&>(sender)); });
}

}

FNDeviceCardView::FNDeviceCardView(ui::Rect frame, Actions actions)
    : ui::View(frame)
{
    device_panels::lookAsPanel(*this, "DeviceView");
    build(std::move(actions));
}

// The order matters: makeSwitchRow places its row under bluetoothGuideButton, which makeLinks
// creates. The single-button callbacks are moved out of actions on the way, while panelSwitch
// stays in place for the last step.
void FNDeviceCardView::build(Actions actions)
{
    const double width = FNScreenWidth();
    const double cardWidth = frame().width();
    makeHelmet(cardWidth);
    makeStateRows(cardWidth);
    makeSmartButton(actions);
    makeLinks(width, cardWidth, actions);
    makeSwitchRow(width, cardWidth, actions);
}

// The helmet's picture and name.
void FNDeviceCardView::makeHelmet(double cardWidth)
{
    using device_panels::label;
    device_image = ui::ImageView::create(ui::Rect(15, 15, 100, 100));
    device_image->setIdentifier("device_image");
    device_image->setImage(ui::Image::named("Helmet_picture"));
    addSubview(device_image);
    // The picture ends at 115, so the text column starts at 130 after a 15-point gap. Subtracting
    // 145 from the card's width leaves the same 15 points free on the right.
    DeviceName = label("DeviceName", ui::Rect(130, 15, cardWidth - 145, 24), FNScaledFontSize(17), "#1D253D");
    addSubview(DeviceName);
}

// The rows are 27 points apart, at 45, 72 and 99, and the 12-point state pictures start 5 points
// lower to sit in the middle of 22-point labels. The state labels and pictures are created empty;
// showLink and showReport fill them.
void FNDeviceCardView::makeStateRows(double cardWidth)
{
    using device_panels::label;
    // Two state rows, each named by its caption: the helmet's link and its positioning.
    auto linkCaption = label("linkCaption", ui::Rect(130, 45, 32, 22), 14, "#1D253D");
    linkCaption->setText("连接");
    addSubview(linkCaption);
    ConnectionState_image = ui::ImageView::create(ui::Rect(166, 50, 12, 12));
    ConnectionState_image->setIdentifier("ConnectionState_image");
    addSubview(ConnectionState_image);
    ConnectionState = label("ConnectionState", ui::Rect(184, 45, 70, 22), 14, "#787C8B");
    addSubview(ConnectionState);

    auto positioningCaption = label("positioningCaption", ui::Rect(130, 72, 32, 22), 14, "#1D253D");
    positioningCaption->setText("定位");
    addSubview(positioningCaption);
    ConnectionDeviceState_image = ui::ImageView::create(ui::Rect(166, 77, 12, 12));
    ConnectionDeviceState_image->setIdentifier("ConnectionDeviceState_image");
    addSubview(ConnectionDeviceState_image);
    ConnectionDeviceState = label("ConnectionDeviceState", ui::Rect(184, 72, 70, 22), 14, "#787C8B");
    addSubview(ConnectionDeviceState);
    // This hint takes the third row and is shown or hidden as a whole, together with the label
    // inside it.
    ConnectionDeviceTitileView = ui::View::create(ui::Rect(130, 99, cardWidth - 145, 22));
    ConnectionDeviceTitileView->setIdentifier("ConnectionDeviceTitileView");
    auto positioningTitle = label("positioningTitle", ui::Rect(0, 0, cardWidth - 145, 22), 12, "#787C8B");
    positioningTitle->setText("定位未开启，可在定位面板打开");
    ConnectionDeviceTitileView->addSubview(positioningTitle);
    addSubview(ConnectionDeviceTitileView);

    // The battery pair is measured from the card's right edge: the caption ends 60 points before
    // it, where the level begins, and the level stops at the 15-point margin.
    auto batteryTitle = label("batteryTitle", ui::Rect(cardWidth - 110, 45, 50, 22), 14, "#787C8B");
    batteryTitle->setText("电量");
    addSubview(batteryTitle);
    BatteryLevel = label("BatteryLevel", ui::Rect(cardWidth - 60, 45, 45, 22), 14, "#1D253D");
    addSubview(BatteryLevel);
}

// The smart button with its state beside it.
void FNDeviceCardView::makeSmartButton(Actions& actions)
{
    using device_panels::label;
    smartButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 130, 44, 44));
    smartButton->setIdentifier("smartButton");
    smartButton->setImage(ui::Image::named("zhineng1"));
    smartButton->setImage(ui::Image::named("zhineng2"), ui::ControlState::Selected);
    wire(*smartButton, std::move(actions.smartButton));
    addSubview(smartButton);
    smartBtnLabel = label("smartBtnLabel", ui::Rect(65, 130, 100, 44), 13, "#1D253D");
    // showSmartButton sets a text with a line break, which needs the second line.
    smartBtnLabel->setNumberOfLines(2);
    addSubview(smartBtnLabel);
}

// The customer service, the unbinding and the audio pairing guide.
void FNDeviceCardView::makeLinks(double width, double cardWidth, Actions& actions)
{
    // Scales a radius of 16 on a 375-point screen: a width of 390 gives 16.64, rounded up to 17,
    // which is half the button's height of 34.
    const double radius = std::ceil(width * 16 / 375);
    CustomerService = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cardWidth - 115, 135, 100, 34));
    CustomerService->setIdentifier("CustomerService");
    CustomerService->setTitle("在线客服");
    CustomerService->setTitleColor(ui::Color::whiteColor());
    CustomerService->setBackgroundColor(baseColor());
    // The button keeps the card's 15-point margin on its right, all its corners rounded.
    auto serviceShape = ui::Layer::create();
    // The mask takes the button's bounds as they are now. If the button is ever resized, this
    // rectangle has to be set again, or the old shape keeps clipping it.
    serviceShape->pathRect = CustomerService->bounds();
    serviceShape->pathCornerRadius = radius;
    serviceShape->pathCorners = 0xF;
    CustomerService->layer().mask = serviceShape;
    wire(*CustomerService, std::move(actions.onlineService));
    addSubview(CustomerService);

    unbindButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cardWidth - 100, 185, 100, 30));
    unbindButton->setIdentifier("unbindButton");
    unbindButton->setTitle("解除绑定");
    unbindButton->setTitleColor(colorWithHexString("#787C8B"));
    wire(*unbindButton, std::move(actions.unbind));
    addSubview(unbindButton);
    bluetoothGuideButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 185, 120, 30));
    bluetoothGuideButton->setIdentifier("bluetoothGuideButton");
    bluetoothGuideButton->setTitle("蓝牙音频配对");
    bluetoothGuideButton->setTitleColor(colorWithHexString("#2E6BE5"));
    wire(*bluetoothGuideButton, std::move(actions.bluetoothGuide));
    addSubview(bluetoothGuideButton);
}

void FNDeviceCardView::makeSwitchRow(double width, double cardWidth, const Actions& actions)
{
    // The switch row fills the card under its last row of controls (the card grows to the
    // screen's width while the helmet is connected), its buttons at its top, close under the
    // controls above them.
    const double rowTop = bluetoothGuideButton->frame().maxY() + 10;
    // The guide button ends at 215, so the row starts at 225. On a 390-point screen it is 165
    // points high and ends level with the screen's width.
    switchRow = ui::View::create(ui::Rect(0, rowTop, cardWidth, std::ceil(width) - rowTop));
    switchRow->setIdentifier("switchRow");
    const double third = cardWidth / 3;
    const double buttonTop = 0;
    lightBtn = switchButton("lightBtn", "灯效", ui::Rect(0, buttonTop, third, 60));
    GPSBtn = switchButton("GPSBtn", "定位", ui::Rect(third, buttonTop, third, 60));
    GroupBtn = switchButton("GroupBtn", "队伍", ui::Rect(2 * third, buttonTop, third, 60));
    const std::pair<ui::Button*, const char*> pictures[] = { { lightBtn.get(), "device_light" }, { GPSBtn.get(), "device_gps" },
        { GroupBtn.get(), "device_team" } };
    for (const auto& [button, picture] : pictures) {
        // The picture above the title, 10 points apart.
        button->setImage(ui::Image::named(picture));
        // The selected picture is found by name, so each picture listed above needs a second one
        // with "_sel" added.
        button->setImage(ui::Image::named(std::string(picture) + "_sel"), ui::ControlState::Selected);
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 3, 10);
    }
    for (auto* b : { &lightBtn, &GPSBtn, &GroupBtn }) {
        // Each of the three buttons gets its own copy of the same action, which is why actions is
        // taken by const reference here and not moved from. The action tells them apart by the
        // button it receives.
        wire(**b, actions.panelSwitch);
        switchRow->addSubview(*b);
    }
    // One button starts selected, so selectedPanel already has an answer before the first tap. The
    // row itself stays hidden until showLink reports a connection.
    lightBtn->setSelected(true);
    switchRow->setHidden(true);
    addSubview(switchRow);
}

void FNDeviceCardView::showHelmet(const std::string& matchCode, const std::string& picture)
{
    // The built-in picture stands in for the one from the URL.
    device_image->setImageWithURL(picture, ui::Image::named("Helmet_picture"));
    DeviceName->setText(matchCode);
}

// Connecting changes only the link row and reveals the switches, since positioning and battery are
// not known until a report comes. Disconnecting also resets those two, because their last values
// no longer describe anything. The chosen panel is left alone, so the same switch is still
// selected after a reconnection.
void FNDeviceCardView::showLink(bool connected)
{
    const char* image = connected ? "yilianjiefuhao" : "weilianjie";
    ConnectionState->setText(connected ? "已连接" : "未连接");
    ConnectionState_image->setImage(ui::Image::named(image));
    switchRow->setHidden(!connected);
    if (connected)
        return;
    ConnectionDeviceState->setText("未连接");
    ConnectionDeviceState_image->setImage(ui::Image::named(image));
    ConnectionDeviceTitileView->setHidden(false);
    BatteryLevel->setText("--"); // no helmet, no level
}

void FNDeviceCardView::showReport(const FNHelmetFrames::Report& report)
{
    // A report may carry either value, both or neither; an absent one leaves the card as it was.
    if (report.battery)
        BatteryLevel->setText(*report.battery); // the byte's two hex digits as they came ("64", "0A")
    if (report.positioning) {
        ConnectionDeviceState->setText(*report.positioning ? "已连接" : "未连接");
        ConnectionDeviceState_image->setImage(ui::Image::named(*report.positioning ? "yilianjiefuhao" : "weilianjie"));
        // The hint says that positioning is off, so it is hidden exactly when the report says it
        // is on.
        ConnectionDeviceTitileView->setHidden(*report.positioning);
    }
}

void FNDeviceCardView::showSmartButton(bool connected)
{
    smartButton->setSelected(connected);
    smartBtnLabel->setText(connected ? "智能按钮\n已连接" : "智能按钮\n未连接");
}

// Asks the buttons themselves, whether or not the row is visible. The order of the tests has no
// effect as long as choose keeps one button selected.
std::optional<FNDeviceCardView::Panel> FNDeviceCardView::selectedPanel() const
{
    if (lightBtn->isSelected())
        return Panel::Light;
    if (GPSBtn->isSelected())
        return Panel::Positioning;
    if (GroupBtn->isSelected())
        return Panel::Team;
    return std::nullopt;
}

// Moves the selection to the tapped button and returns its panel. Tapping the selected button
// returns nothing and changes nothing, so the caller can tell that no switch is needed.
std::optional<FNDeviceCardView::Panel> FNDeviceCardView::choose(ui::Button& sender)
{
    if (sender.isSelected())
        return std::nullopt;
    // All three are cleared first, without finding out which was selected; the sender is then set,
    // so one remains.
    for (auto* b : { &lightBtn, &GPSBtn, &GroupBtn })
        (*b)->setSelected(false);
    sender.setSelected(true);
    if (&sender == lightBtn.get())
        return Panel::Light;
    // Buttons are told apart by address, and whatever is neither of the first two counts as the
    // team switch. Pass only buttons of this row; a fourth switch would need its own test here.
    return &sender == GPSBtn.get() ? Panel::Positioning : Panel::Team;
}
