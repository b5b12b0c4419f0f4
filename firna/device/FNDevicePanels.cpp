// The device tab's light and positioning panels, its heartbeat and the phone's position (the
// rest of FNDeviceVC is in FNDeviceVC.cpp).
#include "firna/device/FNDeviceVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Hands the location service's positions to the device tab.
class PositionListener : public maps::GeoLocationManagerDelegate {
public:
    // Holds the tab weakly because the tab keeps this listener in m_positionListener; a strong
    // pointer back would keep both alive for good.
    explicit PositionListener(std::weak_ptr<FNDeviceVC> tab)
        : m_tab(std::move(tab))
    {
    }
    void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
        const std::optional<maps::ReGeocode>& address) override
    {
        // lock keeps the tab alive for the length of the call; a position that arrives after the
        // tab has gone is dropped.
        if (auto tab = m_tab.lock())
            tab->positionUpdated(location, address);
    }
    void geoLocationManagerDidFailWithError(maps::GeoLocationManager&, const maps::GeoLocationError& error) override
    {
        // A failure is only logged: myLocation and the address on screen keep their last values.
        core::log("reGeocode:%s", error.message.c_str());
    }

private:
    std::weak_ptr<FNDeviceVC> m_tab;
};

// Dresses the button for both states at once, so that selecting or deselecting it later is enough
// to change its title colour and background.
std::shared_ptr<ui::Button> lightButton(const std::string& identifier, const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#787C8B"));
    button->setTitleColor(colorWithHexString("#FFFFFF"), ui::ControlState::Selected);
    // Six characters and some room on either side in a third of the panel.
    button->titleLabel().setFont(ui::Font::system(14));
    button->setBackgroundImage(ui::Image::withColor(colorWithHexString("#F2F5F8")));
    button->setBackgroundImage(ui::Image::withColor(baseColor()), ui::ControlState::Selected);
    button->layer().cornerRadius = 5;
    button->setClipsToBounds(true);
    return button;
}

}

// Runs the work on the main run loop after the delay. Only a weak pointer waits there, so a
// pending call does not prolong the tab's life, and the work is skipped when the tab has gone.
void FNDeviceVC::afterDelay(double seconds, std::function<void(FNDeviceVC&)> work)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    core::RunLoop::main().postAfter(seconds, [weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

// --- Light panel

void FNDeviceVC::buildLightPanel()
{
    const double W = FNScreenWidth();
    // LightModeSelectView must exist and have its final width by now, because the columns are
    // computed once from it.
    const double width = LightModeSelectView->bounds().width();
    const double end = std::ceil(W * 0.048), gap = std::ceil(W * 0.032);
    // With W 390 and a panel 358 wide, end is 19, gap 13 and third 98. The columns start at 19,
    // 130 and 241, and the last ends at 339, which leaves the same 19 on the right.
    const double third = (width - 2 * end - 2 * gap) / 3;
    dynamicBtn = lightButton("dynamicBtn", "级别动感模式", ui::Rect(end, 20, third, 44));
    acceptBtn = lightButton("acceptBtn", "高手收徒模式", ui::Rect(end + third + gap, 20, third, 44));
    beginnerBtn = lightButton("beginnerBtn", "新手求带模式", ui::Rect(end + 2 * (third + gap), 20, third, 44));
    MusicalBtn = lightButton("MusicalBtn", "音乐模式", ui::Rect(end, 80, third, 44));
    LightCustomButton = lightButton("LightCustomButton", "", ui::Rect(end + third + gap, 80, std::ceil(W * 0.25866666666666666), 44));
    // One handler serves these buttons and tells them apart by address, so a new mode needs an
    // entry here, in the handler's loop and branches, and in lightStateReported.
    for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton }) {
        (*b)->addTarget(this, &FNDeviceVC::TouchLightModeButton, ui::ControlEvent::TouchUpInside);
        LightModeSelectView->addSubview(*b);
    }
    customLabel = ui::Label::create(LightCustomButton->bounds());
    customLabel->setIdentifier("customLabel");
    customLabel->setText("自定义");
    customLabel->setFont(ui::Font::system(14)); // as the other mode titles
    customLabel->setTextAlignment(ui::TextAlignment::Center);
    // The label is a sibling lying on top of the button, not its child, so touches have to pass
    // through it to reach the button.
    customLabel->setUserInteractionEnabled(false);
    LightModeSelectView->addSubview(customLabel);
    // This frame and those of the swatch and the selection button are provisional;
    // customButtonLook sets the real ones from the button's position.
    currentColorLabel = ui::Label::create(ui::Rect(std::ceil(W * 0.04) + 50, 0, 60, 44));
    currentColorLabel->setIdentifier("currentColorLabel");
    currentColorLabel->setText("当前颜色");
    currentColorLabel->setTextColor(ui::Color::whiteColor());
    currentColorLabel->setUserInteractionEnabled(false);
    LightModeSelectView->addSubview(currentColorLabel);
    SelectColorView = ui::View::create(ui::Rect(std::ceil(W * 0.04) + 112, 14, 16, 16));
    SelectColorView->setIdentifier("SelectColorView");
    SelectColorView->layer().borderWidth = 1;
    SelectColorView->layer().borderColor = ui::Color::whiteColor();
    SelectColorView->setUserInteractionEnabled(false);
    LightModeSelectView->addSubview(SelectColorView);
    selectColorButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(std::ceil(W * 0.04) + 136, 8, 52, 28));
    selectColorButton->setIdentifier("selectColorButton");
    selectColorButton->setTitle("选择");
    selectColorButton->setTitleColor(baseColor());
    selectColorButton->titleLabel().setFont(ui::Font::boldSystem(13));
    selectColorButton->setBackgroundImage(ui::Image::named("xuanzeanniu"));
    selectColorButton->addTarget(this, &FNDeviceVC::TouchSelectColor, ui::ControlEvent::TouchUpInside);
    LightModeSelectView->addSubview(selectColorButton);
    // Has to follow the creation of every view it moves or hides, and starts the panel in the
    // narrow, unselected look.
    customButtonLook(false);
}

// The custom button's label, swatch and "选择" lie over the button (in its panel), placed from
// the button's frame.
void FNDeviceVC::customButtonLook(bool selected)
{
    const double W = FNScreenWidth();
    ui::Rect frame = LightCustomButton->frame();
    // Widens or narrows the button in place. With W 390 it is 101 wide unselected and 215
    // selected.
    frame.size.width = std::ceil(W * (selected ? 0.5493333333333333 : 0.25866666666666666));
    LightCustomButton->setFrame(frame);
    const double x = frame.minX(), y = frame.minY(), inset = std::ceil(W * 0.04);
    customLabel->setTextColor(selected ? ui::Color::whiteColor() : colorWithHexString("787C8B"));
    customLabel->setTextAlignment(selected ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    customLabel->setFrame(selected ? ui::Rect(x + inset, y, 50, 44) : ui::Rect(x, y, frame.width(), 44));
    currentColorLabel->setFrame(ui::Rect(x + inset + 50, y, 60, 44));
    SelectColorView->setFrame(ui::Rect(x + inset + 112, y + 14, 16, 16));
    // With W 390 the inset is 16, so this button ends at x + 16 + 136 + 52 = x + 204, still inside
    // the selected width of 215.
    selectColorButton->setFrame(ui::Rect(x + inset + 136, y + 8, 52, 28));
    // The colour parts fit only on the widened button, so they are shown and hidden together with
    // its selected look.
    currentColorLabel->setHidden(!selected);
    SelectColorView->setHidden(!selected);
    selectColorButton->setHidden(!selected);
}

void FNDeviceVC::TouchLightModeButton(ui::Button& sender)
{
    // Tapping the selected mode again, or hearing it reported again, sends nothing. It also means
    // that no mode can be switched off by a tap.
    if (sender.isSelected())
        return;
    // Clearing the whole group before selecting the sender keeps at most one mode selected.
    for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton })
        (*b)->setSelected(false);
    sender.setSelected(true);
    // Holds a function rather than a string, so the frame is built only when it is sent. It stays
    // empty for the custom button, which has nothing to send until a colour is picked.
    std::optional<std::function<std::string()>> modeFrame;
    if (&sender == dynamicBtn.get())
        modeFrame = [] {
            auto user = ZKTools::shareInstance().UserInfo();
            // The user's level is looked up at sending time. "7" gives 7; a missing user or text
            // without a leading number gives 0.
            return FNHelmetFrames::levelModeFrame(user ? std::strtoll(user->levelSort.c_str(), nullptr, 10) : 0);
        };
    else if (&sender == acceptBtn.get())
        modeFrame = [] { return std::string("BEBB0102"); };
    else if (&sender == beginnerBtn.get())
        modeFrame = [] { return std::string("BEBB0101"); };
    else if (&sender == MusicalBtn.get())
        modeFrame = [] { return std::string("BEBB0103"); };
    if (modeFrame) {
        senderBLECmd(FNHelmetFrames::LightReset);
        // The reset goes at once and the mode's frame half a second later, so the two do not leave
        // together. The function is copied into the closure because modeFrame ends with this
        // method.
        afterDelay(0.5, [frame = *modeFrame](FNDeviceVC& self) { self.senderBLECmd(frame()); });
    }
    customButtonLook(&sender == LightCustomButton.get());
}

void FNDeviceVC::TouchSelectColor(ui::Button&)
{
    // The popup keeps this callback while it is open, so it holds the tab weakly and a pick made
    // after the tab has gone is ignored.
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    FNDeviceColorPickerView::initTitle("自定义灯效颜色选择", [weak](const ui::Color& colour) {
        auto self = weak.lock();
        if (!self)
            return;
        self->SelectColorView->setBackgroundColor(colour);
        self->senderBLECmd(FNHelmetFrames::LightReset);
        // Copies the colour, since the reference passed to the callback need not last until the
        // delayed send.
        self->afterDelay(0.5, [colour](FNDeviceVC& tab) { tab.senderBLECmd(FNHelmetFrames::customColourFrame(colour.red, colour.green, colour.blue)); });
    })->show();
}

void FNDeviceVC::lightStateReported(const std::string& state)
{
    // "00" means that no mode is on. The buttons are cleared here without the tap handler, so this
    // report causes no frame to be sent.
    if (state == "00") {
        for (auto* b : { &dynamicBtn, &acceptBtn, &beginnerBtn, &MusicalBtn, &LightCustomButton })
            (*b)->setSelected(false);
        customButtonLook(false);
        return;
    }
    // States 01 to 03 match the endings of the frames sent above, for example "03" and BEBB0103
    // for MusicalBtn; "04" stands for the level mode.
    const std::map<std::string, ui::Button*> modes = { { "01", beginnerBtn.get() }, { "02", acceptBtn.get() }, { "03", MusicalBtn.get() },
        { "04", dynamicBtn.get() } };
    // Goes through the tap handler, so a mode that was not selected here yet is also sent back to
    // the helmet after a reset. Unknown states are ignored.
    if (auto it = modes.find(state); it != modes.end())
        TouchLightModeButton(*it->second);
}

// --- Positioning panel

void FNDeviceVC::buildPositioningPanel()
{
    // Read once for the whole layout, so GPSModeSelectView must already have its final width.
    const double width = GPSModeSelectView->bounds().width();
    auto icon = ui::ImageView::create(ui::Rect(15, 15, 20, 20));
    icon->setImage(ui::Image::named("outline_gps"));
    GPSModeSelectView->addSubview(icon);
    auto title = ui::Label::create(ui::Rect(42, 13, 100, 24));
    title->setText("GPS定位");
    title->setTextColor(colorWithHexString("#1D253D"));
    GPSModeSelectView->addSubview(title);
    // The switch is 51 wide and starts 66 before the right edge, which leaves the same margin of
    // 15 as on the left.
    GPSSwitch = ui::Switch::create(ui::Rect(width - 66, 10, 51, 31));
    GPSSwitch->setIdentifier("GPSSwitch");
    GPSSwitch->onTintColor = baseColor();
    GPSSwitch->addTarget(this, &FNDeviceVC::switchChange, ui::ControlEvent::ValueChanged);
    GPSModeSelectView->addSubview(GPSSwitch);
    GPSStatus = ui::Label::create(ui::Rect(15, 45, width - 30, 20));
    GPSStatus->setIdentifier("GPSStatus");
    GPSStatus->setTextColor(colorWithHexString("#787C8B"));
    GPSStatus->setText("定位功能已开启");
    GPSModeSelectView->addSubview(GPSStatus);
    auto inner = ui::View::create(ui::Rect(15, 75, width - 30, 130));
    inner->setBackgroundColor(colorWithHexString("#F2F5F8"));
    inner->layer().cornerRadius = 10;
    auto last = ui::Label::create(ui::Rect(12, 10, 150, 20));
    last->setText("最近一次位置：");
    last->setTextColor(colorWithHexString("#1D253D"));
    inner->addSubview(last);
    // Positions in here are relative to the inner box. The box is width - 30 wide, and 12 on
    // either side leaves width - 54: for a panel 345 wide, a box of 315 and a text of 291.
    GPSLocationAddress = ui::Label::create(ui::Rect(12, 34, width - 54, 60));
    GPSLocationAddress->setIdentifier("GPSLocationAddress");
    GPSLocationAddress->setNumberOfLines(3);
    GPSLocationAddress->setTextColor(colorWithHexString("#1D253D"));
    inner->addSubview(GPSLocationAddress);
    GPSLocationTime = ui::Label::create(ui::Rect(12, 100, width - 54, 20));
    GPSLocationTime->setIdentifier("GPSLocationTime");
    GPSLocationTime->setText("更新时间：");
    GPSLocationTime->setTextColor(colorWithHexString("#787C8B"));
    inner->addSubview(GPSLocationTime);
    GPSModeSelectView->addSubview(inner);
}

// Switching on starts the phone's own positioning as well as the helmet's; switching off sends
// only the helmet's command and leaves locationManager as it is.
void FNDeviceVC::switchChange(ui::Switch& sender)
{
    if (sender.isOn()) {
        GPSStatus->setText("定位功能已开启");
        startLocation();
        senderBLECmd(FNHelmetFrames::PositioningOn);
    } else {
        GPSStatus->setText("定位功能已关闭");
        senderBLECmd(FNHelmetFrames::PositioningOff);
    }
    // Either way the helmet is then asked for its positioning state. The 0.2 s delay lets the on
    // or off command go first.
    afterDelay(0.2, [](FNDeviceVC& self) { self.senderBLECmd(FNHelmetFrames::PositioningQuery); });
}

// --- Heartbeat and position

std::shared_ptr<core::Timer> FNDeviceVC::timer()
{
    // Null while there is no session, so callers have to check the result.
    return session ? session->heartbeat() : nullptr;
}

void FNDeviceVC::logoutNotification()
{
    if (session)
        session->stopHeartbeat();
}

void FNDeviceVC::sendHeartBeat()
{
    if (session)
        session->sendHeartBeat();
}

// Each call builds a new listener and a new manager, and the tab drops its references to the
// earlier pair.
void FNDeviceVC::startLocation()
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    m_positionListener = std::make_shared<PositionListener>(weak);
    locationManager = maps::GeoLocationManager::create();
    locationManager->setDelegate(m_positionListener);
    locationManager->distanceFilter = 200;
    locationManager->locatingWithReGeocode = true;
    locationManager->locationTimeout = 10;
    locationManager->reGeocodeTimeout = 10;
    locationManager->desiredAccuracy = 100;
    // Started only after the delegate and the limits are set, so the first position already
    // reaches the listener under these settings.
    locationManager->startUpdatingLocation();
}

void FNDeviceVC::positionUpdated(const loc::Location& location, const std::optional<maps::ReGeocode>& address)
{
    // Positions are logged to about a kilometre only.
    core::log("location:{lat:%.2f; lon:%.2f; accuracy:%f  海拔高度:%f}", location.coordinate.latitude, location.coordinate.longitude,
        location.horizontalAccuracy, location.altitude);
    // Has to be read before the assignment below, after which myLocation is set in any case.
    bool first = !myLocation;
    myLocation = location;
    // Only the first position is looked up and uploaded; later ones just replace myLocation. The
    // upload reads myLocation, so the assignment must stay above it.
    if (first) {
        showAddressOf(location.coordinate);
        requestgetUsermodifyGpsWithParam();
    }
    // The address is optional and may be missing from an update. Only its district goes to the
    // log, not the full address.
    if (address)
        core::log("reGeocode:%s", address->district.c_str());
}

void FNDeviceVC::showAddressOf(loc::Coordinate point)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    // The answer comes through a callback, so the tab is held weakly until then.
    maps::GeoSearch::shared().reverseGeocode(point, [weak](std::optional<maps::ReGeocode> answer) {
        auto self = weak.lock();
        // Without an answer the labels stay untouched, and an address shown earlier remains
        // together with its time.
        if (!self || !answer)
            return;
        core::log("response = %s  ", answer->city.c_str());
        self->GPSLocationAddress->setText(answer->formattedAddress);
        // This is the time at which the address arrived, not the time at which the position was
        // measured.
        self->GPSLocationTime->setText("更新时间：" + DataTimeTool::stringFromDate(core::Clock::shared().now(), "yyyy-MM-dd HH:mm"));
    });
}

void FNDeviceVC::requestgetUsermodifyGpsWithParam()
{
    // Before the first fix there is no position to send: nothing goes (never 0,0).
    if (!myLocation)
        return;
    char latitude[32], longitude[32];
    // "%f" writes six decimals, so 39.9 becomes "39.900000". The longest coordinate, such as
    // "-179.123456", takes 11 characters and fits well within 32.
    std::snprintf(latitude, sizeof latitude, "%f", myLocation->coordinate.latitude);
    std::snprintf(longitude, sizeof longitude, "%f", myLocation->coordinate.longitude);
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestgetUsermodifyGpsWithParam(core::Json { { "latitude", latitude }, { "longitude", longitude } },
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            // failureMessage yields a text only when there is a problem to show, so a successful
            // upload passes without any sign to the user.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                self->showRequestProblem(*problem);
        });
}
