#include "firna/device/FNDeviceVC.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/StringCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/device/FNBluetoothGuideView.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/device/FNUnbindDeviceView.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "vistrel/CBVistrelVC.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr double kSearchViewSeconds = 10;

std::shared_ptr<ui::Label> makeLabel(const std::string& identifier, ui::Rect frame, double fontSize, const char* color)
{
    auto label = ui::Label::create(frame);
    label->setIdentifier(identifier);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(colorWithHexString(color));
    return label;
}

std::shared_ptr<ui::Button> makeButton(const std::string& identifier, const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#787C8B"));
    button->setTitleColor(colorWithHexString("#1D253D"), ui::ControlState::Selected);
    return button;
}

std::shared_ptr<ui::View> makePanel(const std::string& identifier, ui::Rect frame)
{
    auto panel = ui::View::create(frame);
    panel->setIdentifier(identifier);
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->layer().cornerRadius = 15;
    return panel;
}

// A team `status` read as a number: not 0 means in a team.
bool inTeam(const FNUserIsTeamModel& team)
{
    return std::strtoll(team.status.c_str(), nullptr, 10) != 0;
}

}

// Hands what the Bluetooth session reports to the device tab.
class FNDeviceVC::SessionListener : public DeviceSession::Observer {
public:
    explicit SessionListener(std::weak_ptr<FNDeviceVC> tab)
        : m_tab(std::move(tab))
    {
    }
    void sessionLinksChanged() override
    {
        if (auto tab = m_tab.lock()) {
            tab->UpdateDeviceConnectionState();
            tab->updateSmartButtonStatus();
        }
    }
    void sessionFound(DeviceSession::Device which, ble::Peripheral& device, const std::string& name) override
    {
        if (auto tab = m_tab.lock())
            tab->deviceFound(which, device, name);
    }
    void sessionSearchMatched() override
    {
        if (auto tab = m_tab.lock())
            tab->searchMatched();
    }
    void sessionConnected(DeviceSession::Device which) override
    {
        if (auto tab = m_tab.lock())
            tab->deviceConnected(which);
    }
    void sessionConnectFailed(DeviceSession::Device, bool asked) override
    {
        if (auto tab = m_tab.lock())
            tab->connectFailed(asked);
    }
    void sessionReport(DeviceSession::Device, const FNHelmetFrames::Report& report) override
    {
        if (auto tab = m_tab.lock())
            tab->reportHeard(report);
    }
    void sessionHeartbeat() override
    {
        if (auto tab = m_tab.lock())
            tab->requestgetUsermodifyGpsWithParam();
    }

private:
    std::weak_ptr<FNDeviceVC> m_tab;
};

FNDeviceVC::~FNDeviceVC() = default;

void FNDeviceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    returnType = 0;
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    m_groupUpdate = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate", [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->requestgetUserTeamWithParam();
    });
    m_logout = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent", [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->logoutNotification();
    });
    startLocation();
    initCustomView();
    UpdateDeviceModelViewState(0);
    requestgetUserHelmetWithParam("");
    requestUserInfoWithParam();
    m_sessionListener = std::make_shared<SessionListener>(weak);
    session = DeviceSession::create(m_sessionListener);
    session->setMatchCode(helmetModel.matchCode);
}

void FNDeviceVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    returnType = 0;
}

// --- The card and the panels

void FNDeviceVC::initCustomView()
{
    const double width = FNScreenWidth();
    // A tab root without a navigation bar: the content starts under the status bar.
    const double top = DeviceUtils::StatusBarHeight();
    const double height = view()->bounds().height() - top;

    NorDeviceView = ui::View::create(ui::Rect(0, top, width, height));
    NorDeviceView->setIdentifier("NorDeviceView");
    addDeviceButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((width - 200) / 2, height / 2 - 28, 200, 55));
    addDeviceButton->setIdentifier("addDeviceButton");
    addDeviceButton->setTitle("添加设备");
    addDeviceButton->setTitleColor(ui::Color::whiteColor());
    addDeviceButton->setBackgroundColor(baseColor());
    addDeviceButton->layer().cornerRadius = 15;
    addDeviceButton->addTarget(this, &FNDeviceVC::ToouchAddDeviceButton, ui::ControlEvent::TouchUpInside);
    NorDeviceView->addSubview(addDeviceButton);
    view()->addSubview(NorDeviceView);

    scrollView = ui::ScrollView::create(ui::Rect(0, top, width, height));
    scrollView->setIdentifier("scrollView");
    scrollView->setHidden(true);
    view()->addSubview(scrollView);
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    auto header = refresh::RefreshHeader::create([weak] {
        if (auto self = weak.lock())
            self->requestgetUserHelmetWithParam("");
    });
    refresh::RefreshHeader::attach(*scrollView, header);

    const double cardWidth = width - 30;
    DeviceView_Height = std::ceil(width * 275 / 375);
    DeviceView = makePanel("DeviceView", ui::Rect(15, 10, cardWidth, DeviceView_Height));
    scrollView->addSubview(DeviceView);

    device_image = ui::ImageView::create(ui::Rect(15, 15, 100, 100));
    device_image->setIdentifier("device_image");
    device_image->setImage(ui::Image::named("Helmet_picture"));
    DeviceView->addSubview(device_image);
    DeviceName = makeLabel("DeviceName", ui::Rect(130, 15, cardWidth - 145, 24), FNScaledFontSize(17), "#1D253D");
    DeviceView->addSubview(DeviceName);

    // Two state rows, each named by its caption: the helmet's link and its positioning.
    auto linkCaption = makeLabel("linkCaption", ui::Rect(130, 45, 32, 22), 14, "#1D253D");
    linkCaption->setText("连接");
    DeviceView->addSubview(linkCaption);
    ConnectionState_image = ui::ImageView::create(ui::Rect(166, 50, 12, 12));
    ConnectionState_image->setIdentifier("ConnectionState_image");
    DeviceView->addSubview(ConnectionState_image);
    ConnectionState = makeLabel("ConnectionState", ui::Rect(184, 45, 70, 22), 14, "#787C8B");
    DeviceView->addSubview(ConnectionState);

    auto positioningCaption = makeLabel("positioningCaption", ui::Rect(130, 72, 32, 22), 14, "#1D253D");
    positioningCaption->setText("定位");
    DeviceView->addSubview(positioningCaption);
    ConnectionDeviceState_image = ui::ImageView::create(ui::Rect(166, 77, 12, 12));
    ConnectionDeviceState_image->setIdentifier("ConnectionDeviceState_image");
    DeviceView->addSubview(ConnectionDeviceState_image);
    ConnectionDeviceState = makeLabel("ConnectionDeviceState", ui::Rect(184, 72, 70, 22), 14, "#787C8B");
    DeviceView->addSubview(ConnectionDeviceState);
    ConnectionDeviceTitileView = ui::View::create(ui::Rect(130, 99, cardWidth - 145, 22));
    ConnectionDeviceTitileView->setIdentifier("ConnectionDeviceTitileView");
    auto positioningTitle = makeLabel("positioningTitle", ui::Rect(0, 0, cardWidth - 145, 22), 12, "#787C8B");
    positioningTitle->setText("定位未开启，可在定位面板打开");
    ConnectionDeviceTitileView->addSubview(positioningTitle);
    DeviceView->addSubview(ConnectionDeviceTitileView);

    auto batteryTitle = makeLabel("batteryTitle", ui::Rect(cardWidth - 110, 45, 50, 22), 14, "#787C8B");
    batteryTitle->setText("电量");
    DeviceView->addSubview(batteryTitle);
    BatteryLevel = makeLabel("BatteryLevel", ui::Rect(cardWidth - 60, 45, 45, 22), 14, "#1D253D");
    DeviceView->addSubview(BatteryLevel);

    smartButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 130, 44, 44));
    smartButton->setIdentifier("smartButton");
    smartButton->setImage(ui::Image::named("zhineng1"));
    smartButton->setImage(ui::Image::named("zhineng2"), ui::ControlState::Selected);
    smartButton->addTarget(this, &FNDeviceVC::ToouchToSmartButton, ui::ControlEvent::TouchUpInside);
    DeviceView->addSubview(smartButton);
    smartBtnLabel = makeLabel("smartBtnLabel", ui::Rect(65, 130, 100, 44), 13, "#1D253D");
    smartBtnLabel->setNumberOfLines(2);
    DeviceView->addSubview(smartBtnLabel);

    const double radius = std::ceil(width * 16 / 375);
    CustomerService = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cardWidth - 115, 135, 100, 34));
    CustomerService->setIdentifier("CustomerService");
    CustomerService->setTitle("在线客服");
    CustomerService->setTitleColor(ui::Color::whiteColor());
    CustomerService->setBackgroundColor(baseColor());
    // The button keeps the card's 15-point margin on its right, all its corners rounded.
    auto serviceShape = ui::Layer::create();
    serviceShape->pathRect = CustomerService->bounds();
    serviceShape->pathCornerRadius = radius;
    serviceShape->pathCorners = 0xF;
    CustomerService->layer().mask = serviceShape;
    CustomerService->addTarget(this, &FNDeviceVC::TouchToOnlineService, ui::ControlEvent::TouchUpInside);
    DeviceView->addSubview(CustomerService);

    unbindButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cardWidth - 100, 185, 100, 30));
    unbindButton->setIdentifier("unbindButton");
    unbindButton->setTitle("解除绑定");
    unbindButton->setTitleColor(colorWithHexString("#787C8B"));
    unbindButton->addTarget(this, &FNDeviceVC::ToouchUnbindButton, ui::ControlEvent::TouchUpInside);
    DeviceView->addSubview(unbindButton);
    bluetoothGuideButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 185, 120, 30));
    bluetoothGuideButton->setIdentifier("bluetoothGuideButton");
    bluetoothGuideButton->setTitle("蓝牙音频配对");
    bluetoothGuideButton->setTitleColor(colorWithHexString("#2E6BE5"));
    bluetoothGuideButton->addTarget(this, &FNDeviceVC::TouchBluetoothGuide, ui::ControlEvent::TouchUpInside);
    DeviceView->addSubview(bluetoothGuideButton);

    // The switch row fills the card under its last row of controls (the card grows to the
    // screen's width while the helmet is connected), its buttons at its top, close under the
    // controls above them.
    const double rowTop = bluetoothGuideButton->frame().maxY() + 10;
    switchRow = ui::View::create(ui::Rect(0, rowTop, cardWidth, std::ceil(width) - rowTop));
    switchRow->setIdentifier("switchRow");
    const double third = cardWidth / 3;
    const double buttonTop = 0;
    lightBtn = makeButton("lightBtn", "灯效", ui::Rect(0, buttonTop, third, 60));
    GPSBtn = makeButton("GPSBtn", "定位", ui::Rect(third, buttonTop, third, 60));
    GroupBtn = makeButton("GroupBtn", "队伍", ui::Rect(2 * third, buttonTop, third, 60));
    const std::pair<ui::Button*, const char*> pictures[] = { { lightBtn.get(), "device_light" }, { GPSBtn.get(), "device_gps" },
        { GroupBtn.get(), "device_team" } };
    for (const auto& [button, picture] : pictures) {
        // The picture above the title, 10 points apart.
        button->setImage(ui::Image::named(picture));
        button->setImage(ui::Image::named(std::string(picture) + "_sel"), ui::ControlState::Selected);
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 3, 10);
    }
    for (auto* b : { &lightBtn, &GPSBtn, &GroupBtn }) {
        (*b)->addTarget(this, &FNDeviceVC::ToouchDeviceModelViewToggleButton, ui::ControlEvent::TouchUpInside);
        switchRow->addSubview(*b);
    }
    lightBtn->setSelected(true);
    switchRow->setHidden(true);
    DeviceView->addSubview(switchRow);

    // The panels below the card; their contents come with the light, positioning and team
    // features.
    const double panelTop = 10 + std::ceil(width) + 10;
    for (auto* p : { &LightModeSelectView, &GPSModeSelectView, &notTeamView, &yetTeamView }) {
        static const char* names[] = { "LightModeSelectView", "GPSModeSelectView", "notTeamView", "yetTeamView" };
        *p = makePanel(names[p - &LightModeSelectView], ui::Rect(15, panelTop, cardWidth, 220));
        scrollView->addSubview(*p);
    }
    buildTeamPanels();
    buildLightPanel();
    buildPositioningPanel();
    NotConnectedView = makePanel("NotConnectedView", ui::Rect(15, 10 + DeviceView_Height + 10, cardWidth, 220));
    auto notConnectedImage = ui::ImageView::create(ui::Image::named("weilianjie15x"));
    notConnectedImage->setFrame(ui::Rect((cardWidth - 60) / 2, 40, 60, 60));
    NotConnectedView->addSubview(notConnectedImage);
    auto notConnectedText = makeLabel("notConnectedText", ui::Rect(15, 115, cardWidth - 30, 60), FNScaledFontSize(15), "#1D253D");
    notConnectedText->setNumberOfLines(2);
    notConnectedText->setTextAlignment(ui::TextAlignment::Center);
    notConnectedText->setText("设备未连接\n请将头盔放于手机蓝牙可连接范围内");
    NotConnectedView->addSubview(notConnectedText);
    scrollView->addSubview(NotConnectedView);
    scrollView->setContentSize(ui::Size { width, panelTop + 220 + 20 });

    UpdateDeviceConnectionState();
    updateSmartButtonStatus();
}

void FNDeviceVC::UpdateDeviceModelViewState(long state)
{
    if (state < 0 || state > 3)
        return;
    LightModeSelectView->setHidden(state != 0);
    GPSModeSelectView->setHidden(state != 1);
    notTeamView->setHidden(state != 2);
    yetTeamView->setHidden(state != 3);
}

void FNDeviceVC::ToouchDeviceModelViewToggleButton(ui::Button& sender)
{
    if (sender.isSelected())
        return;
    for (auto* b : { &lightBtn, &GPSBtn, &GroupBtn })
        (*b)->setSelected(false);
    sender.setSelected(true);
    if (&sender == lightBtn.get()) {
        UpdateDeviceModelViewState(0);
        senderBLECmd(FNHelmetFrames::LightStateQuery);
    } else if (&sender == GPSBtn.get()) {
        UpdateDeviceModelViewState(1);
        senderBLECmd(FNHelmetFrames::PositioningQuery);
    } else {
        UpdateDeviceModelViewState(inTeam(teamModel) ? 3 : 2);
    }
}

void FNDeviceVC::UpdateDeviceConnectionState()
{
    const long state = helmetState();
    core::log("self.peripheral.state = %ld", state);
    const double width = FNScreenWidth();
    if (state == 2) {
        ConnectionState->setText("已连接");
        ConnectionState_image->setImage(ui::Image::named("yilianjiefuhao"));
        switchRow->setHidden(false);
        DeviceView_Height = std::ceil(width);
        if (lightBtn->isSelected())
            UpdateDeviceModelViewState(0);
        else if (GPSBtn->isSelected())
            UpdateDeviceModelViewState(1);
        else if (GroupBtn->isSelected())
            UpdateDeviceModelViewState(inTeam(teamModel) ? 3 : 2);
        NotConnectedView->setHidden(true);
        timer();
    } else {
        if (session)
            session->stopHeartbeat();
        ConnectionDeviceState->setText("未连接");
        ConnectionDeviceState_image->setImage(ui::Image::named("weilianjie"));
        ConnectionDeviceTitileView->setHidden(false);
        ConnectionState->setText("未连接");
        ConnectionState_image->setImage(ui::Image::named("weilianjie"));
        BatteryLevel->setText("--"); // no helmet, no level
        switchRow->setHidden(true);
        DeviceView_Height = std::ceil(width * 275 / 375);
        for (auto* p : { &LightModeSelectView, &GPSModeSelectView, &notTeamView, &yetTeamView })
            (*p)->setHidden(true);
        NotConnectedView->setHidden(false);
    }
    ui::Rect frame = DeviceView->frame();
    frame.size.height = DeviceView_Height;
    DeviceView->setFrame(frame);
}

void FNDeviceVC::updateSmartButtonStatus()
{
    const bool connected = buttonState() == 2;
    smartButton->setSelected(connected);
    smartBtnLabel->setText(connected ? "智能按钮\n已连接" : "智能按钮\n未连接");
}

// --- Requests

void FNDeviceVC::showRequestProblem(const std::string& text)
{
    showLoadingMeg(*view(), text, 1);
}

void FNDeviceVC::requestgetUserHelmetWithParam(const std::string& RFID)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestgetUserHelmetWithParam(core::Json::object(), [weak, RFID](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (success)
            core::log("%s", core::dumpJson(reply).c_str());
        if (auto* header = refresh::RefreshHeader::of(*self->scrollView))
            header->endRefreshing();
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        self->helmetModel = FNUserHelmetModel::fromJson(NetResponseEnvelope::dataOf(reply));
        if (self->session)
            self->session->setMatchCode(self->helmetModel.matchCode);
        ZKTools::shareInstance().setHelmetModel(self->helmetModel);
        if (self->helmetModel.status == "0") {
            self->scrollView->setHidden(true);
            self->NorDeviceView->setHidden(false);
            return;
        }
        self->scrollView->setHidden(false);
        self->NorDeviceView->setHidden(true);
        self->UpdateDeviceConnectionState();
        self->requestgetUserTeamWithParam();
        self->device_image->setImageWithURL(self->helmetModel.typePic, ui::Image::named("Helmet_picture"));
        core::log("self.peripheral.state =%ld", self->helmetState());
        if (self->helmetState() == 0)
            self->searchDevice(self->helmetModel.matchCode, RFID);
        else if (self->buttonState() == 0)
            self->searchDevice("", "");
        self->DeviceName->setText(self->helmetModel.matchCode);
        self->showAddressOf(loc::Coordinate { static_cast<double>(std::strtof(self->helmetModel.lat.c_str(), nullptr)),
            static_cast<double>(std::strtof(self->helmetModel.lon.c_str(), nullptr)) });
    });
}

void FNDeviceVC::requestUserInfoWithParam()
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestUserInfoWithParam(core::Json::object(), [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        auto profile = FNUserInfoModel::fromJson(NetResponseEnvelope::dataOf(reply));
        ZKTools::shareInstance().setUserInfo(profile);
        LPUserDefaults::saveValue(profile.phone, "userPhone");
    });
}

// --- Bluetooth: what the session reports

bool FNDeviceVC::isSearching() const
{
    return session && session->isSearching();
}

void FNDeviceVC::searchDevice(const std::string& name, const std::string& RFID)
{
    if (bluetoothStatus() == static_cast<long>(ble::ManagerState::PoweredOff)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    if (m_searchView)
        m_searchView->dismiss();
    m_searchView = FNSearchDeviceView::initFileModelbuttonClick([weak](const std::string&) {
        if (auto self = weak.lock(); self && self->session)
            self->session->stopSearch();
    });
    std::weak_ptr<FNSearchDeviceView> shown = m_searchView;
    core::RunLoop::main().postAfter(kSearchViewSeconds, [shown] {
        if (auto popup = shown.lock())
            popup->dismiss();
    });
    if (returnType == 0)
        m_searchView->show();
    if (!session || !session->search(name, RFID, returnType == 1))
        m_searchView->dismiss();
}

void FNDeviceVC::deviceFound(DeviceSession::Device which, ble::Peripheral& device, const std::string& name)
{
    std::weak_ptr<DeviceSession> weakSession = session;
    std::weak_ptr<ble::Peripheral> found = device.weak_from_this();
    const bool button = which == DeviceSession::Device::Button;
    FNDeviceFoundView::initFileModelbutton(name, button ? 1 : 0, [weakSession, found, button, name](const std::string&) {
        auto s = weakSession.lock();
        auto p = found.lock();
        if (!s || !p)
            return;
        if (button)
            s->connectButton(*p, name);
        else
            s->connect(*p);
    })->show();
}

void FNDeviceVC::searchMatched()
{
    if (m_searchView)
        m_searchView->dismiss();
    m_searchView.reset();
}

void FNDeviceVC::connectDevice(ble::Peripheral& device, const std::string&)
{
    if (session)
        session->connect(device);
}

void FNDeviceVC::deviceConnected(DeviceSession::Device which)
{
    if (which == DeviceSession::Device::Button) {
        if (smartBottonVC)
            smartBottonVC->updateConnectStatus(true, smartDeviceName());
        updateSmartButtonStatus();
    } else {
        UpdateDeviceConnectionState();
    }
}

void FNDeviceVC::connectFailed(bool asked)
{
    // Only an attempt the user asked for alerts: a reconnection fails silently.
    if (asked)
        FNAlertMessageView::initFileModelbuttonClick("提示", "蓝牙设备连接失败，请重试。", "知道了", [](const std::string&) {})->show();
    if (returnType > 0 && smartBottonVC)
        smartBottonVC->updateConnectStatus(false, "");
}

void FNDeviceVC::reportHeard(const FNHelmetFrames::Report& report)
{
    if (report.battery)
        BatteryLevel->setText(*report.battery); // the byte's two hex digits as they came ("64", "0A")
    if (report.positioning) {
        ConnectionDeviceState->setText(*report.positioning ? "已连接" : "未连接");
        ConnectionDeviceState_image->setImage(ui::Image::named(*report.positioning ? "yilianjiefuhao" : "weilianjie"));
        ConnectionDeviceTitileView->setHidden(*report.positioning);
    }
    if (report.mac) {
        deviceMacAddress = *report.mac;
        exchangeToDeviceButtonClickEvent();
    }
    if (report.lightState) {
        core::log("查询灯效状态 = %s", report.lightState->c_str());
        lightStateReported(*report.lightState);
    }
    // Presses count only from the chosen smart button (the receiver reads FC and 00 only there).
    if (report.buttonDown)
        smartButtonDown();
    if (report.buttonUp)
        smartButtonUp();
}

bool FNDeviceVC::senderBLECmd(const std::string& frame)
{
    return session && session->send(DeviceSession::Device::Helmet, frame);
}

bool FNDeviceVC::smartButtonSenderBLECmd(const std::string& frame)
{
    return session && session->send(DeviceSession::Device::Button, frame);
}

void FNDeviceVC::exchangeToDeviceButtonClickEvent()
{
    // Success is reported only when the pairing command really went to the button.
    bool sent = smartButtonSenderBLECmd(FNHelmetFrames::pairingCommand(deviceMacAddress));
    if (smartBottonVC && returnType == 2)
        smartBottonVC->updateConnectStatus(sent, "");
}

void FNDeviceVC::deleteDeviceBlueConnect()
{
    if (session)
        session->forget(DeviceSession::Device::Helmet);
    UpdateDeviceConnectionState();
}

void FNDeviceVC::deleteSmartButtonConnect()
{
    if (session)
        session->forget(DeviceSession::Device::Button);
    updateSmartButtonStatus();
}

// --- The smart-button entry and the service page

void FNDeviceVC::ToouchToSmartButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (!smartButton->isSelected())
        return searchDevice("", "");
    smartBottonVC = std::make_shared<FNSmartButtonVC>();
    smartBottonVC->titleStr = smartDeviceName();
    smartBottonVC->smartButtonStatus = buttonState();
    smartBottonVC->deviceStatus = helmetState();
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    smartBottonVC->selectConnectModel = [weak](long mode) {
        auto self = weak.lock();
        if (!self)
            return;
        self->returnType = mode;
        if (mode == 2) {
            if (!self->deviceMacAddress.empty())
                self->exchangeToDeviceButtonClickEvent();
            else
                self->senderBLECmd(FNHelmetFrames::MacQuery);
        } else if (mode == 1) {
            self->searchDevice("", "1");
        }
    };
    smartBottonVC->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(smartBottonVC, true);
}

void FNDeviceVC::TouchToOnlineService(ui::Button&)
{
    auto page = std::make_shared<FNOnlineServiceVC>();
    page->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

// --- Binding and unbinding

std::optional<std::pair<std::string, std::string>> FNDeviceVC::bindingCode(const std::string& text)
{
    auto url = net::parseUrl(text);
    if (!url || url->query.empty())
        return std::nullopt;
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start <= url->query.size()) {
        size_t end = url->query.find('&', start);
        std::string piece = url->query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (size_t eq = piece.find('='); eq != std::string::npos)
            values[piece.substr(0, eq)] = piece.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string& rfid = values["rfid"];
    const std::string& blueName = values["blue_name"];
    if (rfid.empty() || blueName.find("KV-") == std::string::npos)
        return std::nullopt;
    return std::make_pair(rfid, blueName);
}

void FNDeviceVC::ToouchAddDeviceButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (helmetModel.status != "0") {
        FNDropOutLineView::initTitle("提示", "检测已经绑定设备，请解除绑定后再添加新的设备。", "知道了", [](const std::string&) {})->show();
        return;
    }
    if (bluetoothStatus() == static_cast<long>(ble::ManagerState::Unauthorized)) {
        FNDropOutLineView::initTitle("提示", "检测到app没有获取蓝牙权限，请前往设置开启。", "前往", [](const std::string&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        })->show();
        return;
    }
    if (bluetoothStatus() != static_cast<long>(ble::ManagerState::PoweredOn)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    auto scanner = std::make_shared<CBVistrelVC>();
    scanner->hiddenAlbumBtn(true);
    scanner->view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    scanner->setComp([weak](CBVistrelVC* reader, const std::optional<std::string>&, const std::string& text) {
        auto self = weak.lock();
        if (!self || !reader)
            return;
        // The binding code is not logged: only how long the text was.
        core::log("content = (%zu characters)", text.size());
        reader->dismissViewController(true, [weak, text] {
            if (auto screen = weak.lock())
                screen->scanned(text);
        });
    });
    scanner->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    presentViewController(scanner, true);
}

void FNDeviceVC::scanned(const std::string& text)
{
    auto code = bindingCode(text);
    if (!code) {
        FNAlertMessageView::initFileModelbuttonClick("无效二维码", "应用需要获取蓝牙权限连接和配置头盔。", "知道了", [](const std::string&) {})->show();
        return;
    }
    requestHelmetbindWithParam(code->first, code->second);
}

void FNDeviceVC::requestHelmetbindWithParam(const std::string& rfid, const std::string& blueName)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestHelmetbindWithParam(core::Json { { "uid", rfid } }, [weak, rfid, blueName](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        if (self->session)
            self->session->setBoundBlueName(blueName);
        self->requestgetUserHelmetWithParam(rfid);
    });
}

void FNDeviceVC::ToouchUnbindButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    FNUnbindDeviceView::initFileModel(helmetModel.matchCode, [weak](const std::string&) {
        if (auto self = weak.lock())
            self->requestHelmetRelieveWithParam();
    })->show();
}

void FNDeviceVC::requestHelmetRelieveWithParam()
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestHelmetRelieveWithParam(core::Json::object(), [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        self->requestgetUserHelmetWithParam("");
        self->teamRequest(core::truthyOf(self->teamModel.captain));
        // Both devices are released: an unbound button no longer drives anything.
        if (self->session) {
            self->session->forget(DeviceSession::Device::Helmet);
            self->session->forget(DeviceSession::Device::Button);
        }
        DeviceSession::forgetTrustedHelmet();
        self->UpdateDeviceConnectionState();
        self->updateSmartButtonStatus();
    });
}

void FNDeviceVC::TouchBluetoothGuide(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    FNBluetoothGuideView::initFileModelbutton(helmetModel.matchCode, 0, [](const std::string&) {})->show();
}

// --- The team panels

void FNDeviceVC::buildTeamPanels()
{
    const double width = notTeamView->bounds().width();
    auto none = makeLabel("notTeamLabel", ui::Rect(0, 50, width, 24), 15, "#1D253D");
    none->setTextAlignment(ui::TextAlignment::Center);
    none->setText("当前未加入任何队伍");
    notTeamView->addSubview(none);
    goTeamButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((width - 160) / 2, 110, 160, 44));
    goTeamButton->setIdentifier("goTeamButton");
    goTeamButton->setTitle("去组队");
    goTeamButton->setTitleColor(ui::Color::whiteColor());
    goTeamButton->setBackgroundColor(baseColor());
    goTeamButton->layer().cornerRadius = std::ceil(FNScreenWidth() * 22 / 375);
    goTeamButton->addTarget(this, &FNDeviceVC::ToouchToGroupTab, ui::ControlEvent::TouchUpInside);
    notTeamView->addSubview(goTeamButton);

    auto icon = ui::ImageView::create(ui::Rect(15, 15, 20, 20));
    icon->setImage(ui::Image::named("qunzu_myduiwu"));
    yetTeamView->addSubview(icon);
    auto title = makeLabel("teamTitle", ui::Rect(42, 13, 120, 24), 15, "#1D253D");
    title->setText("当前队伍");
    yetTeamView->addSubview(title);
    teamName = makeLabel("teamName", ui::Rect(15, 50, width - 30, 22), 14, "#1D253D");
    teamName->setText("队伍编号：996699");
    yetTeamView->addSubview(teamName);
    TeamNumber = makeLabel("TeamNumber", ui::Rect(15, 78, width - 30, 22), 14, "#1D253D");
    TeamNumber->setText("当前队内人数：6");
    yetTeamView->addSubview(TeamNumber);
    auto teamButton = [&](const char* id, const char* text, ui::Color colour, double x, void (FNDeviceVC::*action)(ui::Button&)) {
        auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, 140, (width - 45) / 2, 44));
        b->setIdentifier(id);
        b->setTitle(text);
        b->setTitleColor(ui::Color::whiteColor());
        b->titleLabel().setFont(ui::Font::boldSystem(15));
        b->setBackgroundColor(colour);
        b->layer().cornerRadius = 15;
        b->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        yetTeamView->addSubview(b);
        return b;
    };
    outTeamBtn = teamButton("outTeamBtn", "退出队伍", baseColor(), 15, &FNDeviceVC::TouchOutDropButton);
    teamControlsBtn = teamButton("teamControlsBtn", "队伍操作", baseColor(), 15, &FNDeviceVC::TouchTeamOperationButton);
    teamLightBtn = teamButton("teamLightBtn", "队伍灯光", colorWithHexString("#FF8940"), 30 + (width - 45) / 2, &FNDeviceVC::TouchDisbandButton);
}

void FNDeviceVC::requestgetUserTeamWithParam()
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestgetUserTeamWithParam(core::Json::object(), [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        self->setTeamModel(FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    });
}

void FNDeviceVC::setTeamModel(const FNUserIsTeamModel& team)
{
    teamModel = team;
    teamName->setText("队伍编号：" + team.teamName);
    TeamNumber->setText("当前队内人数：" + team.number);
    if (team.inTeam()) {
        const bool captain = core::truthyOf(team.captain);
        outTeamBtn->setHidden(captain);
        teamControlsBtn->setHidden(!captain);
        teamLightBtn->setHidden(!captain);
    }
    FNSetTeamTabRoot(tabBarController(), team.inTeam(), false);
    UpdateDeviceConnectionState();
}

void FNDeviceVC::TouchOutDropButton(ui::Button&)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    FNDropOutLineView::initTitle("退出队伍", "确定要退出当前的队伍吗？", "确定退出", [weak](const std::string&) {
        if (auto self = weak.lock())
            self->requestleaveHelmetTeamWithParam();
    })->show();
}

void FNDeviceVC::requestleaveHelmetTeamWithParam()
{
    teamRequest(false);
}

void FNDeviceVC::requestdisbandHelmetTeamWithParam()
{
    teamRequest(true);
}

void FNDeviceVC::teamRequest(bool disband)
{
    if (teamModel.teamName.empty())
        return;
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    const std::string group = teamModel.imCode;
    auto handle = [weak, disband, group](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        core::NotificationCenter::defaultCenter().post("centralManagerCreateGroupUpdate", std::string());
        if (disband)
            im::IMManager::shared().dismissGroup(group, {}, {});
        else
            im::IMManager::shared().quitGroup(
                group, [] { core::log("1"); }, [](const im::Error&) { core::log("1"); });
    };
    core::Json params { { "uid", teamModel.teamName } };
    if (disband)
        NetApiManager::requestdisbandHelmetTeamWithParam(params, handle);
    else
        NetApiManager::requestleaveHelmetTeamWithParam(params, handle);
}

std::string FNDeviceVC::lampColorText(const ui::Color& colour)
{
    return ::lampColorText(colour);
}

void FNDeviceVC::TouchDisbandButton(ui::Button&)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    FNDeviceColorPickerView::initTitle("选择队伍的灯效", [weak](const ui::Color& colour) {
        auto self = weak.lock();
        if (!self)
            return;
        std::string text = lampColorText(colour);
        core::log("Red: %s", text.substr(0, 3).c_str());
        core::log("Green: %s", text.substr(3, 3).c_str());
        core::log("Blue: %s", text.substr(6, 3).c_str());
        self->requestsetTeamlampColorWithParam(text);
    })->show();
}

void FNDeviceVC::requestsetTeamlampColorWithParam(const std::string& color)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    NetApiManager::requestsetTeamlampColorWithParam(core::Json { { "uid", teamModel.teamName }, { "color", color } },
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            self->showRequestProblem(success ? NetResponseEnvelope::msgOf(reply) : FNRequestErrorModel::failureText(reply));
        });
}

void FNDeviceVC::TouchTeamOperationButton(ui::Button&)
{
    if (auto* shell = tabBarController())
        shell->setSelectedIndex(1);
}

void FNDeviceVC::ToouchToGroupTab(ui::Button&)
{
    if (auto* shell = tabBarController())
        shell->setSelectedIndex(1);
}
