#include "firna/device/FNDeviceVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/StringCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kTrustedHelmetKey = "helmetPeripheralIdentifier";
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

FNDeviceVC::~FNDeviceVC()
{
    if (BLE)
        BLE->stopScan();
}

void FNDeviceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    returnType = 0;
    initCustomView();
    UpdateDeviceModelViewState(0);
    requestgetUserHelmetWithParam("");
    requestUserInfoWithParam();
    BLE = std::make_unique<GJLightBlueTooth>();
    setLightBlueToothWorkingFlow();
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
    const double top = DeviceUtils::StatusBarHeight() + 44;
    const double height = view()->bounds().height() - top;

    NorDeviceView = ui::View::create(ui::Rect(0, top, width, height));
    NorDeviceView->setIdentifier("NorDeviceView");
    addDeviceButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((width - 200) / 2, height / 2 - 28, 200, 55));
    addDeviceButton->setIdentifier("addDeviceButton");
    addDeviceButton->setTitle("添加设备");
    addDeviceButton->setTitleColor(ui::Color::whiteColor());
    addDeviceButton->setBackgroundColor(baseColor());
    addDeviceButton->layer().cornerRadius = 15;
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

    ConnectionState_image = ui::ImageView::create(ui::Rect(130, 50, 12, 12));
    ConnectionState_image->setIdentifier("ConnectionState_image");
    DeviceView->addSubview(ConnectionState_image);
    ConnectionState = makeLabel("ConnectionState", ui::Rect(148, 45, 80, 22), 14, "#787C8B");
    DeviceView->addSubview(ConnectionState);

    ConnectionDeviceTitileView = ui::View::create(ui::Rect(130, 72, 120, 22));
    ConnectionDeviceTitileView->setIdentifier("ConnectionDeviceTitileView");
    auto positioningTitle = makeLabel("positioningTitle", ui::Rect(0, 0, 120, 22), 14, "#787C8B");
    positioningTitle->setText("定位未开启");
    ConnectionDeviceTitileView->addSubview(positioningTitle);
    DeviceView->addSubview(ConnectionDeviceTitileView);
    ConnectionDeviceState_image = ui::ImageView::create(ui::Rect(130, 104, 12, 12));
    ConnectionDeviceState_image->setIdentifier("ConnectionDeviceState_image");
    DeviceView->addSubview(ConnectionDeviceState_image);
    ConnectionDeviceState = makeLabel("ConnectionDeviceState", ui::Rect(148, 99, 80, 22), 14, "#787C8B");
    DeviceView->addSubview(ConnectionDeviceState);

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
    CustomerService = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cardWidth - 100, 135, 100, 34));
    CustomerService->setIdentifier("CustomerService");
    CustomerService->setTitle("在线客服");
    CustomerService->setTitleColor(ui::Color::whiteColor());
    CustomerService->setBackgroundColor(baseColor());
    CustomerService->layer().cornerRadius = radius;
    CustomerService->addTarget(this, &FNDeviceVC::TouchToOnlineService, ui::ControlEvent::TouchUpInside);
    DeviceView->addSubview(CustomerService);

    switchRow = ui::View::create(ui::Rect(0, DeviceView_Height, cardWidth, std::ceil(width) - DeviceView_Height));
    switchRow->setIdentifier("switchRow");
    const double third = cardWidth / 3;
    lightBtn = makeButton("lightBtn", "灯效", ui::Rect(0, 10, third, 60));
    GPSBtn = makeButton("GPSBtn", "定位", ui::Rect(third, 10, third, 60));
    GroupBtn = makeButton("GroupBtn", "队伍", ui::Rect(2 * third, 10, third, 60));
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
    } else {
        ConnectionDeviceState->setText("未连接");
        ConnectionDeviceState_image->setImage(ui::Image::named("weilianjie"));
        ConnectionDeviceTitileView->setHidden(false);
        ConnectionState->setText("未连接");
        ConnectionState_image->setImage(ui::Image::named("weilianjie"));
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
            core::log("%s", reply.dump().c_str());
        if (auto* header = refresh::RefreshHeader::of(*self->scrollView))
            header->endRefreshing();
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self->showRequestProblem(*problem);
        self->helmetModel = FNUserHelmetModel::fromJson(NetResponseEnvelope::dataOf(reply));
        ZKTools::shareInstance().setHelmetModel(self->helmetModel);
        if (self->helmetModel.status == "0") {
            self->scrollView->setHidden(true);
            self->NorDeviceView->setHidden(false);
            return;
        }
        self->scrollView->setHidden(false);
        self->NorDeviceView->setHidden(true);
        self->UpdateDeviceConnectionState();
        self->device_image->setImageWithURL(self->helmetModel.typePic, ui::Image::named("Helmet_picture"));
        core::log("self.peripheral.state =%ld", self->helmetState());
        if (self->helmetState() == 0)
            self->searchDevice(self->helmetModel.matchCode, RFID);
        else if (self->buttonState() == 0)
            self->searchDevice("", "");
        self->DeviceName->setText(self->helmetModel.matchCode);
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

// --- Bluetooth events

void FNDeviceVC::setLightBlueToothWorkingFlow()
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    BLE->setBlockWhenCentralManagerStatusUpdate([weak](ble::CentralManager& central) {
        auto self = weak.lock();
        if (!self)
            return;
        self->UpdateDeviceConnectionState();
        self->updateSmartButtonStatus();
        self->bluetoothStatus = static_cast<long>(central.state());
        if (central.state() != ble::ManagerState::PoweredOn)
            return;
        if (self->peripheral)
            self->BLE->connectWithPeripheral(*self->peripheral);
        if (self->peripheralButton)
            self->BLE->connectWithPeripheral(*self->peripheralButton);
    });
    BLE->setBlockWhenSccuessConnectToPeriperal([](ble::CentralManager&, ble::Peripheral& p) {
        core::log("peripheral.state =%ld", static_cast<long>(p.state()));
    });
    BLE->setBlockWhenFailConnectToPeriperal([](ble::CentralManager&, ble::Peripheral& p, const auto&) {
        core::log("peripheral.state =%ld", static_cast<long>(p.state()));
    });
    BLE->setBlockWhenCancelConnectToPeriperal([weak](ble::CentralManager&, ble::Peripheral& p, const auto&) {
        auto self = weak.lock();
        if (!self)
            return;
        self->UpdateDeviceConnectionState();
        self->updateSmartButtonStatus();
        core::log("weakSelf.peripheral.state =%ld", self->helmetState());
        core::log("peripheral.state =%ld", static_cast<long>(p.state()));
        if (self->helmetState() == 0)
            LPUserDefaults::saveValue("0", "deviceConnectStatus");
    });
    BLE->setBlockWhenDiscoverServices([](ble::Peripheral& p, const auto&) { core::log("[Device] services of %s", p.name().c_str()); });
    BLE->setBlockWhenDiscoverCharacteristics([weak](ble::Peripheral& p, ble::Service& s, const auto&) {
        if (auto self = weak.lock())
            self->characteristicsFound(p, s);
    });
    BLE->setBlockWhenDidUpdateValueForCharacteritics([weak](ble::Peripheral& p, ble::Characteristic& c, const auto&) {
        if (auto self = weak.lock())
            self->valueUpdated(p, c);
    });
    BLE->setBlockWhenDidUpdateRSSI([](ble::Peripheral&, double rssi, const auto&) { core::log("[Device] RSSI %.0f", rssi); });
}

bool FNDeviceVC::isSearching() const
{
    return !m_seekHelmet.empty() || m_seekButton;
}

void FNDeviceVC::searchDevice(const std::string& name, const std::string& RFID)
{
    if (bluetoothStatus == static_cast<long>(ble::ManagerState::PoweredOff)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    if (m_searchView)
        m_searchView->dismiss();
    m_searchView = FNSearchDeviceView::initFileModelbuttonClick([weak](const std::string&) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_seekHelmet.clear();
        self->m_seekButton = false;
        self->BLE->stopScan();
    });
    std::weak_ptr<FNSearchDeviceView> shown = m_searchView;
    core::RunLoop::main().postAfter(kSearchViewSeconds, [shown] {
        if (auto popup = shown.lock())
            popup->dismiss();
    });
    if (returnType == 0)
        m_searchView->show();

    // What this search looks for: the helmet by name (not in phone mode), and a button unless
    // one is connected already.
    m_seekHelmet = returnType == 1 ? std::string() : name;
    m_seekButton = buttonState() != 2;
    m_searchCode = RFID;
    if (!isSearching()) {
        m_searchView->dismiss();
        return;
    }
    BLE->setBlockWhenDiscoverPeriperals([weak](ble::CentralManager&, ble::Peripheral& p, const std::map<std::string, std::string>& advertisement, double) {
        if (auto self = weak.lock())
            self->discovered(p, advertisement);
    });
    BLE->scan();
}

void FNDeviceVC::discovered(ble::Peripheral& device, const std::map<std::string, std::string>& advertisement)
{
    const std::string name = device.name().empty() ? "no name" : device.name();
    auto it = advertisement.find("kCBAdvDataLocalName");
    const std::string localName = it == advertisement.end() ? std::string() : it->second;
    if (name.find("KV-") != std::string::npos) {
        core::log("localName = %s", localName.c_str());
        core::log("deviceName = %s", name.c_str());
    }
    if (!m_seekHelmet.empty() && m_seekHelmet == localName && !isButton(device)) {
        // A binding code connects at once, unless another device than the one confirmed before
        // advertises this name: then the user decides.
        std::string trusted = trustedHelmetIdentifier();
        bool known = trusted.empty() || trusted == device.identifier();
        m_seekHelmet.clear();
        foundHelmet(device, name, !m_searchCode.empty() && known);
        return searchMatched();
    }
    if (m_seekButton && name.find("KBL-") != std::string::npos && !isHelmet(device)) {
        m_seekButton = false;
        foundButton(device, name, returnType == 1 || !m_searchCode.empty());
        return searchMatched();
    }
}

void FNDeviceVC::searchMatched()
{
    if (m_searchView)
        m_searchView->dismiss();
    m_searchView.reset();
    if (!isSearching())
        BLE->stopScan();
}

void FNDeviceVC::foundHelmet(ble::Peripheral& device, const std::string& name, bool connectAtOnce)
{
    peripheral = device.shared_from_this();
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    std::weak_ptr<ble::Peripheral> found = peripheral;
    std::string code = m_searchCode;
    auto connect = [weak, found, code](const std::string&) {
        auto self = weak.lock();
        auto p = found.lock();
        if (self && p)
            self->connectDevice(*p, code);
    };
    if (connectAtOnce)
        return connect("");
    FNDeviceFoundView::initFileModelbutton(name, 0, connect)->show();
}

void FNDeviceVC::foundButton(ble::Peripheral& device, const std::string& name, bool connectAtOnce)
{
    peripheralButton = device.shared_from_this();
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    std::weak_ptr<ble::Peripheral> found = peripheralButton;
    std::string code = m_searchCode;
    auto connect = [weak, found, code, name](const std::string&) {
        auto self = weak.lock();
        auto p = found.lock();
        if (!self || !p)
            return;
        self->connectDevice(*p, code);
        self->smartDeviceName = name;
    };
    if (connectAtOnce)
        return connect("");
    FNDeviceFoundView::initFileModelbutton(name, 1, connect)->show();
}

void FNDeviceVC::connectDevice(ble::Peripheral& device, const std::string&)
{
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    BLE->setBlockWhenSccuessConnectToPeriperal([weak](ble::CentralManager&, ble::Peripheral& p) {
        if (auto self = weak.lock())
            self->connected(p);
    });
    BLE->setBlockWhenFailConnectToPeriperal([weak](ble::CentralManager&, ble::Peripheral&, const auto&) {
        auto self = weak.lock();
        if (!self)
            return;
        FNAlertMessageView::initFileModelbuttonClick("提示", "蓝牙设备连接失败，请重试。", "知道了", [](const std::string&) {})->show();
        if (self->returnType > 0 && self->smartBottonVC)
            self->smartBottonVC->updateConnectStatus(false, "");
        if (self->helmetState() == 0)
            LPUserDefaults::saveValue("0", "deviceConnectStatus");
    });
    BLE->setBlockWhenCancelConnectToPeriperal([weak](ble::CentralManager&, ble::Peripheral&, const auto&) {
        auto self = weak.lock();
        if (!self)
            return;
        core::log("setBlockWhenCancelConnectToPeriperal");
        self->updateSmartButtonStatus();
        self->UpdateDeviceConnectionState();
        if (self->helmetState() == 0)
            LPUserDefaults::saveValue("0", "deviceConnectStatus");
    });
    BLE->connectWithPeripheral(device);
}

void FNDeviceVC::connected(ble::Peripheral& device)
{
    BLE->addReconnectPeriphearal(device);
    if (isButton(device)) {
        core::log(" 智能按钮连接成功 weakSelf.peripheral.state =%ld", buttonState());
        // The button's characteristics are found again on every connection.
        writeCharacterButton.reset();
        readCharacterButton.reset();
        if (smartBottonVC)
            smartBottonVC->updateConnectStatus(true, smartDeviceName);
        updateSmartButtonStatus();
    }
    if (isHelmet(device)) {
        core::log(" 智能头盔连接成功 weakSelf.peripheral.state =%ld", helmetState());
        LPUserDefaults::saveValue("1", "deviceConnectStatus");
        trustHelmet(device);
        // The on-connect frames go once the write characteristic of this connection is known.
        writeCharacter.reset();
        readCharacter.reset();
        m_onConnectPending = true;
        UpdateDeviceConnectionState();
    }
}

void FNDeviceVC::characteristicsFound(ble::Peripheral& device, ble::Service& service)
{
    for (auto& c : service.characteristics())
        core::log("properties:%lu----UUIDString:%s----uuid:%s---------service:%s", 0ul, c->UUID().c_str(), c->UUID().c_str(),
            service.UUID().c_str());
    const bool helmet = isHelmet(device), button = isButton(device);
    if (!helmet && !button)
        return;
    for (auto& c : service.characteristics()) {
        if (c->UUID() == "AE01")
            (helmet ? writeCharacter : writeCharacterButton) = c;
        if (c->UUID() == "AE02") {
            (helmet ? readCharacter : readCharacterButton) = c;
            device.setNotifyValue(true, *c);
        }
    }
    if (helmet) {
        UpdateDeviceConnectionState();
        if (m_onConnectPending && writeCharacter) {
            m_onConnectPending = false;
            auto phone = LPUserDefaults::valueWithKey("userPhone");
            for (const auto& frame : FNHelmetFrames::onConnectFrames(phone.is_string() ? phone.get<std::string>() : std::string()))
                senderBLECmd(frame);
        }
    } else {
        updateSmartButtonStatus();
    }
}

void FNDeviceVC::valueUpdated(ble::Peripheral& device, ble::Characteristic& characteristic)
{
    const auto& value = characteristic.value();
    auto report = FNHelmetFrames::receive(value, isButton(device));
    if (report.logged)
        core::log("接收到的蓝牙数据:%s", FNHelmetFrames::loggable(convertDataToHexStr(value)).c_str());
    if (report.battery)
        BatteryLevel->setText(*report.battery);
    if (report.positioning) {
        ConnectionDeviceState->setText(*report.positioning ? "已连接" : "未连接");
        ConnectionDeviceState_image->setImage(ui::Image::named(*report.positioning ? "yilianjiefuhao" : "weilianjie"));
        ConnectionDeviceTitileView->setHidden(*report.positioning);
    }
    if (report.mac) {
        deviceMacAddress = *report.mac;
        exchangeToDeviceButtonClickEvent();
    }
    if (report.lightState)
        core::log("查询灯效状态 = %s", report.lightState->c_str());
    if (report.buttonDown)
        BLEButtonDown = true;
    if (report.buttonUp)
        BLEButtonDown = false;
}

bool FNDeviceVC::senderBLECmd(const std::string& frame)
{
    return BLE && BLE->sendIfConnected(peripheral, writeCharacter, frame);
}

bool FNDeviceVC::smartButtonSenderBLECmd(const std::string& frame)
{
    return BLE && BLE->sendIfConnected(peripheralButton, writeCharacterButton, frame);
}

void FNDeviceVC::exchangeToDeviceButtonClickEvent()
{
    // Success is reported only when the pairing command really went to the button.
    bool sent = smartButtonSenderBLECmd(FNHelmetFrames::pairingCommand(deviceMacAddress));
    if (smartBottonVC && returnType == 2)
        smartBottonVC->updateConnectStatus(sent, "");
}

void FNDeviceVC::forgetDevice(std::shared_ptr<ble::Peripheral>& device, std::shared_ptr<ble::Characteristic>& write,
    std::shared_ptr<ble::Characteristic>& read)
{
    if (device) {
        BLE->cancelConnectWithPeripheral(*device);
        BLE->deleteReconnectPeriphearal(*device);
    }
    device.reset();
    write.reset();
    read.reset();
}

void FNDeviceVC::deleteDeviceBlueConnect()
{
    forgetDevice(peripheral, writeCharacter, readCharacter);
    UpdateDeviceConnectionState();
}

void FNDeviceVC::deleteSmartButtonConnect()
{
    forgetDevice(peripheralButton, writeCharacterButton, readCharacterButton);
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
    smartBottonVC->titleStr = smartDeviceName;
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

// --- The helmet confirmed before

std::string FNDeviceVC::trustedHelmetIdentifier() const
{
    auto kept = LPUserDefaults::valueWithKey(kTrustedHelmetKey);
    if (!kept.is_object())
        return {};
    if (core::textAt(kept, "matchCode") != helmetModel.matchCode)
        return {};
    return core::textAt(kept, "identifier");
}

void FNDeviceVC::trustHelmet(const ble::Peripheral& device)
{
    LPUserDefaults::saveValue(core::Json { { "matchCode", helmetModel.matchCode }, { "identifier", device.identifier() } }, kTrustedHelmetKey);
}
