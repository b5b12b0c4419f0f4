#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/device/DeviceSession.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

class FNDeviceBinding;
class FNDeviceCardView;
class FNDeviceLightPanel;
class FNDeviceNoTeamPanel;
class FNDeviceNotConnectedPanel;
class FNDevicePositioningPanel;
class FNDeviceSmartButton;
class FNDeviceTeamPanel;
class FNSearchDeviceView;

// The device tab: the one owner of the Bluetooth session (DeviceSession, made when the screen
// first loads). It assembles the device card and the panels below it (light, positioning, no
// team, team, not connected), the bound helmet's part (FNDeviceBinding: the record, binding and
// unbinding) and the smart button's (FNDeviceSmartButton: its page and push-to-talk), routes what
// the session reports to them, has the session search for the helmet by its match code and for
// the smart button, and shows the search and found popups and the alerts.
class FNDeviceVC : public FNBaseViewController {
public:
    ~FNDeviceVC() override;

    // "%.3d%.3d%.3d" of the colour's components times 255, cut to whole numbers.
    static std::string lampColorText(const ui::Color& colour);

    // For tests: the Bluetooth session (null until the screen first loads) and what the tab
    // keeps of the smart button that no view shows.
    struct TestView {
        DeviceSession* session;
        bool buttonDown; // the smart button's key is down
        long returnType; // the smart-button page's mode: 0 none, 1 phone, 2 helmet
        const std::string& deviceMacAddress;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    class SessionListener;
    friend class SessionListener;

    // The Bluetooth session (null until the screen first loads).
    std::shared_ptr<DeviceSession> session;
    // The last central state the session heard; 0 before.
    long bluetoothStatus() const { return session ? session->bluetoothStatus() : 0; }
    // The advertised name of the smart button last connected through a search.
    std::string smartDeviceName() const { return session ? session->smartDeviceName() : std::string(); }

    void searchDevice(const std::string& name, const std::string& RFID);
    void UpdateDeviceConnectionState();
    void updateSmartButtonStatus();
    void UpdateDeviceModelViewState(long state);
    // The two senders: a frame goes only to a connected device whose write characteristic is
    // known; true when it was queued.
    bool senderBLECmd(const std::string& frame);
    bool smartButtonSenderBLECmd(const std::string& frame);

    // Actions.
    void ToouchDeviceModelViewToggleButton(ui::Button& sender);
    void TouchToOnlineService(ui::Button&);

    // The bound helmet's part and the smart button's, and what follows their replies here.
    void makeParts();
    void helmetUnbound();

    // The team panels (FNDeviceTeamPanel holds the team and its requests).
    const FNUserIsTeamModel& teamModel() const;
    void requestgetUserTeamWithParam();
    void ToouchToGroupTab(ui::Button&);
    void requestleaveHelmetTeamWithParam();
    void requestdisbandHelmetTeamWithParam();

    // The light and positioning panels (FNDeviceLightPanel, FNDevicePositioningPanel).
    // The helmet's report of its light: "01"–"04" choose that mode, "00" none.
    void lightStateReported(const std::string& state);

    // The heartbeat (every 6 s while the helmet is shown connected) and the phone's position.
    // The heartbeat timer, made when absent.
    std::shared_ptr<core::Timer> timer();
    void logoutNotification();
    void startLocation();
    void requestgetUsermodifyGpsWithParam();

    void initCustomView();
    void buildNoDeviceView(double top, double height);
    // What the session reports.
    void deviceFound(DeviceSession::Device which, ble::Peripheral& device, const std::string& name);
    void searchMatched();
    void deviceConnected(DeviceSession::Device which);
    void connectFailed(bool asked);
    void reportHeard(const FNHelmetFrames::Report& report);
    long helmetState() const { return session ? session->helmetState() : 0; }
    long buttonState() const { return session ? session->buttonState() : 0; }
    void showRequestProblem(const std::string& text);
    void helmetRecordArrived(const std::string& RFID);

    // The screen without a bound helmet, and the card with its panels.
    std::shared_ptr<ui::View> NorDeviceView;
    std::shared_ptr<ui::Button> addDeviceButton;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<FNDeviceCardView> DeviceView;
    double DeviceView_Height = 0;
    std::shared_ptr<FNDeviceNotConnectedPanel> NotConnectedView;
    std::shared_ptr<FNDeviceLightPanel> LightModeSelectView;
    std::shared_ptr<FNDevicePositioningPanel> GPSModeSelectView;
    std::shared_ptr<FNDeviceNoTeamPanel> notTeamView;
    std::shared_ptr<FNDeviceTeamPanel> yetTeamView;

    std::shared_ptr<FNDeviceBinding> m_binding;
    std::shared_ptr<FNDeviceSmartButton> m_smartButton;
    std::shared_ptr<DeviceSession::Observer> m_sessionListener;
    std::shared_ptr<FNSearchDeviceView> m_searchView;
    core::ObserverToken m_logout;
    core::ObserverToken m_groupUpdate;
};
