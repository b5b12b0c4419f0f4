// The device tab's assembly: its load, the card and the panels, the link as the session reports
// it and the search (binding and the helmet record are in FNDeviceBinding.cpp, the smart button's
// page and push-to-talk in FNDeviceSmartButton.cpp).
#include "firna/device/FNDeviceVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/device/FNDeviceCardView.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNDeviceLightPanel.h"
#include "firna/device/FNDeviceNoTeamPanel.h"
#include "firna/device/FNDeviceNotConnectedPanel.h"
#include "firna/device/FNDevicePositioningPanel.h"
#include "firna/device/FNDeviceTeamPanel.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TabBarController.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kSearchViewSeconds = 10;

// A team `status` read as a number: not 0 means in a team.
bool inTeamByStatus(const FNUserIsTeamModel& team)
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
    m_groupUpdate = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate",
        core::whileAlive(this, [](FNDeviceVC& self, const core::Notification&) { self.requestgetUserTeamWithParam(); }));
    m_logout = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent",
        core::whileAlive(this, [](FNDeviceVC& self, const core::Notification&) { self.logoutNotification(); }));
    initCustomView();
    startLocation();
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

void FNDeviceVC::afterDelay(double seconds, std::function<void(FNDeviceVC&)> work)
{
    core::RunLoop::main().postAfter(seconds, core::whileAlive(this, [work = std::move(work)](FNDeviceVC& self) { work(self); }));
}

// --- The card and the panels

void FNDeviceVC::buildNoDeviceView(double top, double height)
{
    const double width = FNScreenWidth();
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
}

void FNDeviceVC::initCustomView()
{
    const double width = FNScreenWidth();
    // A tab root without a navigation bar: the content starts under the status bar.
    const double top = DeviceUtils::StatusBarHeight();
    const double height = view()->bounds().height() - top;
    buildNoDeviceView(top, height);

    scrollView = ui::ScrollView::create(ui::Rect(0, top, width, height));
    scrollView->setIdentifier("scrollView");
    scrollView->setHidden(true);
    view()->addSubview(scrollView);
    std::weak_ptr<FNDeviceVC> weak = weakSelf(this);
    auto header = refresh::RefreshHeader::create(core::whileAlive(this, [](FNDeviceVC& self) { self.requestgetUserHelmetWithParam(""); }));
    refresh::RefreshHeader::attach(*scrollView, header);

    // The card's buttons run the tab's actions (the card lives as long as the tab).
    const double cardWidth = width - 30;
    DeviceView_Height = std::ceil(width * 275 / 375);
    DeviceView = ui::make<FNDeviceCardView>(ui::Rect(15, 10, cardWidth, DeviceView_Height),
        FNDeviceCardView::Actions {
            .panelSwitch = [this](ui::Button& b) { ToouchDeviceModelViewToggleButton(b); },
            .smartButton = [this](ui::Button& b) { ToouchToSmartButton(b); },
            .onlineService = [this](ui::Button& b) { TouchToOnlineService(b); },
            .unbind = [this](ui::Button& b) { ToouchUnbindButton(b); },
            .bluetoothGuide = [this](ui::Button& b) { TouchBluetoothGuide(b); },
        });
    scrollView->addSubview(DeviceView);

    // The four mode panels share one place below the card; the not-connected panel lies right
    // under the card.
    const double panelTop = 10 + std::ceil(width) + 10;
    const ui::Rect panel(15, panelTop, cardWidth, 220);
    auto send = [weak](const std::string& frame) {
        auto self = weak.lock();
        return self && self->senderBLECmd(frame);
    };
    auto problem = core::whileAlive(this, &FNDeviceVC::showRequestProblem);
    LightModeSelectView = ui::make<FNDeviceLightPanel>(panel, send);
    GPSModeSelectView = ui::make<FNDevicePositioningPanel>(panel, FNDevicePositioningPanel::Links { send, problem });
    notTeamView = ui::make<FNDeviceNoTeamPanel>(panel, [this](ui::Button& b) { ToouchToGroupTab(b); });
    yetTeamView = ui::make<FNDeviceTeamPanel>(panel,
        FNDeviceTeamPanel::Links {
            .problem = problem,
            .teamChanged = core::whileAlive(this, [](FNDeviceVC& self, const FNUserIsTeamModel& team) {
                FNSetTeamTabRoot(self.tabBarController(), team.inTeam(), false);
                self.UpdateDeviceConnectionState();
            }),
            .openTeamTab = core::whileAlive(this, [](FNDeviceVC& self) {
                if (self.tabBarController())
                    self.tabBarController()->setSelectedIndex(1);
            }),
        });
    for (ui::View* p : { static_cast<ui::View*>(LightModeSelectView.get()), static_cast<ui::View*>(GPSModeSelectView.get()),
             static_cast<ui::View*>(notTeamView.get()), static_cast<ui::View*>(yetTeamView.get()) })
        scrollView->addSubview(p->shared_from_this());
    NotConnectedView = ui::make<FNDeviceNotConnectedPanel>(ui::Rect(15, 10 + DeviceView_Height + 10, cardWidth, 220));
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
    auto chosen = DeviceView->choose(sender);
    if (!chosen)
        return;
    if (*chosen == FNDeviceCardView::Panel::Light) {
        UpdateDeviceModelViewState(0);
        senderBLECmd(FNHelmetFrames::LightStateQuery);
    } else if (*chosen == FNDeviceCardView::Panel::Positioning) {
        UpdateDeviceModelViewState(1);
        senderBLECmd(FNHelmetFrames::PositioningQuery);
    } else {
        UpdateDeviceModelViewState(inTeamByStatus(teamModel()) ? 3 : 2);
    }
}

void FNDeviceVC::UpdateDeviceConnectionState()
{
    const long state = helmetState();
    core::log("self.peripheral.state = %ld", state);
    const double width = FNScreenWidth();
    const bool connected = state == 2;
    DeviceView->showLink(connected);
    if (connected) {
        DeviceView_Height = std::ceil(width);
        if (auto panel = DeviceView->selectedPanel()) {
            if (*panel == FNDeviceCardView::Panel::Light)
                UpdateDeviceModelViewState(0);
            else if (*panel == FNDeviceCardView::Panel::Positioning)
                UpdateDeviceModelViewState(1);
            else
                UpdateDeviceModelViewState(inTeamByStatus(teamModel()) ? 3 : 2);
        }
        NotConnectedView->setHidden(true);
        timer();
    } else {
        if (session)
            session->stopHeartbeat();
        DeviceView_Height = std::ceil(width * 275 / 375);
        for (ui::View* p : { static_cast<ui::View*>(LightModeSelectView.get()), static_cast<ui::View*>(GPSModeSelectView.get()),
                 static_cast<ui::View*>(notTeamView.get()), static_cast<ui::View*>(yetTeamView.get()) })
            p->setHidden(true);
        NotConnectedView->setHidden(false);
    }
    ui::Rect frame = DeviceView->frame();
    frame.size.height = DeviceView_Height;
    DeviceView->setFrame(frame);
}

void FNDeviceVC::updateSmartButtonStatus()
{
    DeviceView->showSmartButton(buttonState() == 2);
}

void FNDeviceVC::showRequestProblem(const std::string& text)
{
    showLoadingMeg(*view(), text, 1);
}

// --- Bluetooth: what the session reports

void FNDeviceVC::searchDevice(const std::string& name, const std::string& RFID)
{
    if (bluetoothStatus() == static_cast<long>(ble::ManagerState::PoweredOff)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    if (m_searchView)
        m_searchView->dismiss();
    m_searchView = FNSearchDeviceView::initFileModelbuttonClick(core::whileAlive(this, [](FNDeviceVC& self, const std::string&) {
        if (self.session)
            self.session->stopSearch();
    }));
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
    DeviceView->showReport(report);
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
