// The device tab's assembly: its load, the card, the panels and the parts, the link as the
// session reports it and the search.
#include "firna/device/FNDeviceVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/device/FNDeviceBinding.h"
#include "firna/device/FNDeviceCardView.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNDeviceLightPanel.h"
#include "firna/device/FNDeviceNoTeamPanel.h"
#include "firna/device/FNDeviceNotConnectedPanel.h"
#include "firna/device/FNDevicePositioningPanel.h"
#include "firna/device/FNDeviceSmartButton.h"
#include "firna/device/FNDeviceTeamPanel.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kSearchViewSeconds = 10;

// A team `status` read as a number: not 0 means in a team.
bool inTeamByStatus(const FNUserIsTeamModel& team)
{
    // Text that does not start with a number, the empty string included, reads as 0 and so as no
    // team.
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
        // The call does not say which device changed, so the views of both are brought up to date.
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
    // Weak because the tab holds this listener in m_sessionListener; a report that comes after the
    // tab's end is dropped by the lock.
    std::weak_ptr<FNDeviceVC> m_tab;
};

FNDeviceVC::~FNDeviceVC() = default;

void FNDeviceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The order matters: the views' actions and the requests below use the parts made here, and
    // following the phone needs the positioning panel that initCustomView builds.
    makeParts();
    // Posted by the team panel after a successful leave or disband, so the tab then shows the new
    // state.
    m_groupUpdate = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate",
        core::whileAlive(this, [](FNDeviceVC& self, const core::Notification&) { self.requestgetUserTeamWithParam(); }));
    m_logout = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent",
        core::whileAlive(this, [](FNDeviceVC& self, const core::Notification&) { self.logoutNotification(); }));
    initCustomView();
    startLocation();
    // Unhides the light panel although no helmet is connected yet. The scroll view around it is
    // still hidden, and helmetRecordArrived sets the panels anew when it shows that view.
    UpdateDeviceModelViewState(0);
    m_binding->requestgetUserHelmetWithParam("");
    m_binding->requestUserInfoWithParam();
    m_sessionListener = std::make_shared<SessionListener>(core::weakOf(this));
    session = DeviceSession::create(m_sessionListener);
    // The binding's requests start before the session exists, and their callbacks skip a null
    // session. Setting the code here covers a record that is already there by now.
    session->setMatchCode(m_binding->helmet().matchCode);
}

void FNDeviceVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Back on the tab, the mode chosen on the smart-button page no longer applies: searches show
    // their popup again, and failed connections are not passed to the page.
    m_smartButton->resetMode();
}

// --- The parts

void FNDeviceVC::makeParts()
{
    auto signIn = core::whileAlive(this, [](FNDeviceVC& self) { self.showLoginAlertView(); });
    // Links that return a value capture this directly, as the tab owns the part; they must not be
    // called after the tab is gone. The others are bound to the tab's lifetime and then do
    // nothing.
    m_binding = std::make_shared<FNDeviceBinding>(FNDeviceBinding::Links {
        .bluetoothStatus = [this] { return bluetoothStatus(); },
        .problem = core::whileAlive(this, &FNDeviceVC::showRequestProblem),
        .recordAnswered = core::whileAlive(this, [](FNDeviceVC& self) {
            if (auto* header = refresh::RefreshHeader::of(*self.scrollView))
                header->endRefreshing();
        }),
        .recordArrived = core::whileAlive(this, [](FNDeviceVC& self, const std::string& RFID) {
            // The session gets the new match code first, since helmetRecordArrived may start a
            // search at once.
            if (self.session)
                self.session->setMatchCode(self.m_binding->helmet().matchCode);
            self.helmetRecordArrived(RFID);
        }),
        .bound = core::whileAlive(this, [](FNDeviceVC& self, const std::string& blueName) {
            if (self.session)
                self.session->setBoundBlueName(blueName);
        }),
        .unbound = core::whileAlive(this, &FNDeviceVC::helmetUnbound),
        .present = core::whileAlive(this, [](FNDeviceVC& self, std::shared_ptr<ui::ViewController> screen) { self.presentViewController(screen, true); }),
        .signIn = signIn,
    });
    // The devices link fills its struct by position: name, button state, helmet state, shown
    // connected. The two states have the same type, so swapping them would compile unnoticed.
    m_smartButton = std::make_shared<FNDeviceSmartButton>(FNDeviceSmartButton::Links {
        .search = core::whileAlive(this, &FNDeviceVC::searchDevice),
        .sendToHelmet = [this](const std::string& frame) { return senderBLECmd(frame); },
        .sendToButton = [this](const std::string& frame) { return smartButtonSenderBLECmd(frame); },
        .devices = [this] { return FNDeviceSmartButton::Devices { smartDeviceName(), buttonState(), helmetState(), DeviceView->smartButtonConnected() }; },
        .push = core::whileAlive(this, [](FNDeviceVC& self, std::shared_ptr<ui::ViewController> screen) {
            if (auto* navigation = self.navigationController())
                navigation->pushViewController(screen, true);
        }),
        .signIn = signIn,
    });
}

// A bound helmet shows the card, loads the team and searches for what is not connected yet.
void FNDeviceVC::helmetRecordArrived(const std::string& RFID)
{
    const FNUserHelmetModel& helmetModel = m_binding->helmet();
    // Only the exact text "0" means unbound; any other status shows the card.
    const bool bound = helmetModel.status != "0";
    scrollView->setHidden(!bound);
    NorDeviceView->setHidden(bound);
    if (!bound)
        return;
    UpdateDeviceConnectionState();
    requestgetUserTeamWithParam();
    DeviceView->showHelmet(helmetModel.matchCode, helmetModel.typePic);
    core::log("self.peripheral.state =%ld", helmetState());
    // One search at a time, as a new one replaces the popup of the last. The helmet goes first;
    // the button is searched for only when the helmet's state is not 0.
    if (helmetState() == 0)
        searchDevice(helmetModel.matchCode, RFID);
    else if (buttonState() == 0)
        searchDevice("", "");
    // Shows where the record last placed the user, until the phone's first fix brings its own
    // address. A float holds about seven digits: 121.473701 is kept to within 0.000004 degrees,
    // less than half a metre.
    GPSModeSelectView->showAddressOf(loc::Coordinate { static_cast<double>(std::strtof(helmetModel.lat.c_str(), nullptr)),
        static_cast<double>(std::strtof(helmetModel.lon.c_str(), nullptr)) });
}

void FNDeviceVC::helmetUnbound()
{
    // The captain's unbinding disbands the team, a member's leaves it.
    if (core::truthyOf(teamModel().captain))
        requestdisbandHelmetTeamWithParam();
    else
        requestleaveHelmetTeamWithParam();
    // Both devices are released: an unbound button no longer drives anything.
    if (session) {
        session->forget(DeviceSession::Device::Helmet);
        session->forget(DeviceSession::Device::Button);
    }
    // Static and outside the test above, so the remembered helmet is dropped even when there is no
    // session.
    DeviceSession::forgetTrustedHelmet();
    UpdateDeviceConnectionState();
    updateSmartButtonStatus();
}

void FNDeviceVC::TouchToOnlineService(ui::Button&)
{
    auto page = std::make_shared<FNOnlineServiceVC>();
    page->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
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
    addDeviceButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { m_binding->addDevice(); });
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
    // Starts hidden over the same area as NorDeviceView: until a record of a bound helmet arrives,
    // the user sees the button for adding a device.
    scrollView->setHidden(true);
    view()->addSubview(scrollView);
    // Pulling down only starts the request; the binding's recordAnswered link ends the spinner.
    auto header = refresh::RefreshHeader::create(core::whileAlive(this, [](FNDeviceVC& self) { self.m_binding->requestgetUserHelmetWithParam(""); }));
    refresh::RefreshHeader::attach(*scrollView, header);

    // The card's buttons run the tab's actions (the card lives as long as the tab).
    const double cardWidth = width - 30;
    // The low card of the unconnected state, scaled from 275 on a screen 375 wide: a width of 414
    // gives 303.6, rounded up to 304.
    DeviceView_Height = std::ceil(width * 275 / 375);
    DeviceView = ui::make<FNDeviceCardView>(ui::Rect(15, 10, cardWidth, DeviceView_Height),
        FNDeviceCardView::Actions {
            .panelSwitch = [this](ui::Button& b) { ToouchDeviceModelViewToggleButton(b); },
            .smartButton = [this](ui::Button&) { m_smartButton->open(); },
            .onlineService = [this](ui::Button& b) { TouchToOnlineService(b); },
            .unbind = [this](ui::Button&) { m_binding->unbind(); },
            .bluetoothGuide = [this](ui::Button&) { m_binding->bluetoothGuide(); },
        });
    scrollView->addSubview(DeviceView);

    // The four mode panels share one place below the card; the not-connected panel lies right
    // under the card.
    const double panelTop = 10 + std::ceil(width) + 10;
    // The top matches the card at its connected height, which is the screen's width: at 375 it is
    // 10 + 375 + 10 = 395. Changing that height in UpdateDeviceConnectionState means changing it
    // here too, or the card would overlap the panels.
    const ui::Rect panel(15, panelTop, cardWidth, 220);
    auto send = core::whileAlive(this, &FNDeviceVC::senderBLECmd); // false once the tab is gone
    auto problem = core::whileAlive(this, &FNDeviceVC::showRequestProblem);
    LightModeSelectView = ui::make<FNDeviceLightPanel>(panel, send);
    GPSModeSelectView = ui::make<FNDevicePositioningPanel>(panel, FNDevicePositioningPanel::Links { send, problem });
    notTeamView = ui::make<FNDeviceNoTeamPanel>(panel, [this](ui::Button& b) { ToouchToGroupTab(b); });
    yetTeamView = ui::make<FNDeviceTeamPanel>(panel,
        FNDeviceTeamPanel::Links {
            .problem = problem,
            .teamChanged = core::whileAlive(this, [](FNDeviceVC& self, const FNUserIsTeamModel& team) {
                FNSetTeamTabRoot(self.tabBarController(), team.inTeam(), false);
                // Runs after the team panel has stored the record, so a selected team panel
                // switches between its "no team" and "team" forms at once.
                self.UpdateDeviceConnectionState();
            }),
            .openTeamTab = core::whileAlive(this, [](FNDeviceVC& self) {
                if (self.tabBarController())
                    self.tabBarController()->setSelectedIndex(1);
            }),
        });
    // The casts give the list one element type. shared_from_this hands over shared ownership of
    // the panel, which requires that it was created as a shared object.
    for (ui::View* p : { static_cast<ui::View*>(LightModeSelectView.get()), static_cast<ui::View*>(GPSModeSelectView.get()),
             static_cast<ui::View*>(notTeamView.get()), static_cast<ui::View*>(yetTeamView.get()) })
        scrollView->addSubview(p->shared_from_this());
    // Placed under the low card: at a width of 375 it starts at 10 + 275 + 10 = 295, higher than
    // the mode panels, which are hidden while it shows.
    NotConnectedView = ui::make<FNDeviceNotConnectedPanel>(ui::Rect(15, 10 + DeviceView_Height + 10, cardWidth, 220));
    scrollView->addSubview(NotConnectedView);
    // Sized for the taller, connected layout: at a width of 375 this is 395 + 220 + 20 = 635.
    scrollView->setContentSize(ui::Size { width, panelTop + 220 + 20 });

    UpdateDeviceConnectionState();
    updateSmartButtonStatus();
}

void FNDeviceVC::UpdateDeviceModelViewState(long state)
{
    // 0 is light, 1 positioning, 2 no team and 3 team. Any other number changes nothing; a valid
    // one leaves exactly one of the four visible.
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
    // No panel chosen: what is shown stays and nothing is sent.
    if (!chosen)
        return;
    if (*chosen == FNDeviceCardView::Panel::Light) {
        UpdateDeviceModelViewState(0);
        // Asks the helmet for its present state, which comes back later through reportHeard.
        // Without a session the send returns false and the panel simply opens with what it had.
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
    // The layout is derived from the state read here and not from what changed, so this can be
    // called after any event, and repeatedly. State 2 counts as connected, every other value as
    // not.
    const long state = helmetState();
    core::log("self.peripheral.state = %ld", state);
    const double width = FNScreenWidth();
    const bool connected = state == 2;
    DeviceView->showLink(connected);
    if (connected) {
        DeviceView_Height = std::ceil(width);
        // The panels were hidden while there was no link, so the one selected on the card is
        // brought back. The team choice is worked out again, as the team may have changed
        // meanwhile.
        if (auto panel = DeviceView->selectedPanel()) {
            if (*panel == FNDeviceCardView::Panel::Light)
                UpdateDeviceModelViewState(0);
            else if (*panel == FNDeviceCardView::Panel::Positioning)
                UpdateDeviceModelViewState(1);
            else
                UpdateDeviceModelViewState(inTeamByStatus(teamModel()) ? 3 : 2);
        }
        NotConnectedView->setHidden(true);
        // Reached on every refresh while connected, not just when the link comes up, so it has to
        // bear repeated calls.
        timer();
    } else {
        // The first call comes from initCustomView, before the session is created.
        if (session)
            session->stopHeartbeat();
        DeviceView_Height = std::ceil(width * 275 / 375);
        for (ui::View* p : { static_cast<ui::View*>(LightModeSelectView.get()), static_cast<ui::View*>(GPSModeSelectView.get()),
                 static_cast<ui::View*>(notTeamView.get()), static_cast<ui::View*>(yetTeamView.get()) })
            p->setHidden(true);
        NotConnectedView->setHidden(false);
    }
    // Only the height changes; position and width stay as built.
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
    // Returns before the current popup or search is touched. Other unready Bluetooth states go on
    // to the session, and a search it refuses ends in the dismissal at the bottom.
    if (bluetoothStatus() == static_cast<long>(ble::ManagerState::PoweredOff)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    if (m_searchView)
        m_searchView->dismiss();
    // The popup's callback stops the search, so a user who closes the popup also ends the scan.
    m_searchView = FNSearchDeviceView::initFileModelbuttonClick(core::whileAlive(this, [](FNDeviceVC& self, const std::string&) {
        if (self.session)
            self.session->stopSearch();
    }));
    // The timer keeps a weak pointer to this very popup. Going through m_searchView instead, the
    // timer of an earlier search could close the popup of a later one.
    std::weak_ptr<FNSearchDeviceView> shown = m_searchView;
    core::RunLoop::main().postAfter(kSearchViewSeconds, [shown] {
        if (auto popup = shown.lock())
            popup->dismiss();
    });
    // In modes 1 and 2 the smart-button page is in front and shows the progress itself. The popup
    // is still created, so dismissing it must also work when it was never shown.
    if (m_smartButton->mode() == 0)
        m_searchView->show();
    if (!session || !session->search(name, RFID, m_smartButton->mode() == 1))
        m_searchView->dismiss();
}

void FNDeviceVC::deviceFound(DeviceSession::Device which, ble::Peripheral& device, const std::string& name)
{
    // The dialog can stay open for long, so it holds neither the session nor the peripheral: if
    // either is gone when the user confirms, nothing is connected.
    std::weak_ptr<DeviceSession> weakSession = session;
    std::weak_ptr<ble::Peripheral> found = device.weak_from_this();
    const bool button = which == DeviceSession::Device::Button;
    FNDeviceFoundView::initFileModelbutton(name, button ? 1 : 0, [weakSession, found, button, name](const std::string&) {
        auto s = weakSession.lock();
        auto p = found.lock();
        if (!s || !p)
            return;
        // The button is connected together with its advertised name, which the card and the
        // smart-button page need later; the helmet needs none.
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
    // Let go as well as dismissed, so that the next search does not dismiss the same popup a
    // second time.
    m_searchView.reset();
}

void FNDeviceVC::deviceConnected(DeviceSession::Device which)
{
    if (which == DeviceSession::Device::Button) {
        // The page is told as well as the card, since the connection may be the result of the
        // phone mode chosen there.
        m_smartButton->buttonConnected(smartDeviceName());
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
    // Also told of failures without an alert: a page waiting in mode 1 or 2 has to learn that the
    // attempt ended.
    m_smartButton->connectFailed();
}

void FNDeviceVC::reportHeard(const FNHelmetFrames::Report& report)
{
    // The fields of a report are optional and tested one by one, so a single report can update
    // several things.
    DeviceView->showReport(report);
    if (report.mac)
        m_smartButton->macReported(*report.mac);
    if (report.lightState) {
        core::log("查询灯效状态 = %s", report.lightState->c_str());
        lightStateReported(*report.lightState);
    }
    // Presses count only from the chosen smart button (the receiver reads FC and 00 only there).
    if (report.buttonDown)
        m_smartButton->keyWentDown();
    // Tested after the key-down: if one report held both, a release handled first would find no
    // press and be ignored, and the key would then count as held.
    if (report.buttonUp)
        m_smartButton->keyWentUp();
}

bool FNDeviceVC::senderBLECmd(const std::string& frame)
{
    // False without a session, otherwise what the session says. True means the frame was queued,
    // not that the helmet has received it.
    return session && session->send(DeviceSession::Device::Helmet, frame);
}

bool FNDeviceVC::smartButtonSenderBLECmd(const std::string& frame)
{
    return session && session->send(DeviceSession::Device::Button, frame);
}
