#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNUserHelmetModel.h"
#include "firna/device/DeviceSession.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/bluetooth/Bluetooth.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/location/Location.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FNSearchDeviceView;
class FNSmartButtonVC;

// The device tab: the one owner of the Bluetooth session (DeviceSession, made when the screen
// first loads). It loads the bound-helmet record and the user's profile, has the session search
// for the helmet by its match code and for the smart button, shows the search and found popups
// and the alerts, and shows the link, the battery and the positioning state on the device card
// as the session reports them.
class FNDeviceVC : public FNBaseViewController {
public:
    ~FNDeviceVC() override;

    // The card and the panels.
    std::shared_ptr<ui::View> NorDeviceView, DeviceView;
    std::shared_ptr<ui::ScrollView> scrollView;
    double DeviceView_Height = 0;
    std::shared_ptr<ui::Button> lightBtn, GPSBtn, GroupBtn, CustomerService, smartButton, addDeviceButton;
    std::shared_ptr<ui::Label> DeviceName, ConnectionState, ConnectionDeviceState, BatteryLevel, smartBtnLabel;
    std::shared_ptr<ui::ImageView> ConnectionState_image, ConnectionDeviceState_image, device_image;
    std::shared_ptr<ui::View> ConnectionDeviceTitileView, switchRow;
    std::shared_ptr<ui::View> NotConnectedView, LightModeSelectView, GPSModeSelectView, notTeamView, yetTeamView;

    // The Bluetooth session (null until the screen first loads).
    std::shared_ptr<DeviceSession> session;
    // The last central state the session heard; 0 before.
    long bluetoothStatus() const { return session ? session->bluetoothStatus() : 0; }
    // The advertised name of the smart button last connected through a search.
    std::string smartDeviceName() const { return session ? session->smartDeviceName() : std::string(); }
    bool BLEButtonDown = false;
    FNUserHelmetModel helmetModel;
    FNUserIsTeamModel teamModel;
    std::shared_ptr<FNSmartButtonVC> smartBottonVC;
    long returnType = 0;
    std::string deviceMacAddress;

    void searchDevice(const std::string& name, const std::string& RFID);
    void connectDevice(ble::Peripheral& device, const std::string& RFID);
    void UpdateDeviceConnectionState();
    void updateSmartButtonStatus();
    void UpdateDeviceModelViewState(long state);
    void exchangeToDeviceButtonClickEvent();
    // The two senders: a frame goes only to a connected device whose write characteristic is
    // known; true when it was queued.
    bool senderBLECmd(const std::string& frame);
    bool smartButtonSenderBLECmd(const std::string& frame);
    void deleteDeviceBlueConnect();
    void deleteSmartButtonConnect();
    void requestgetUserHelmetWithParam(const std::string& RFID);
    void requestUserInfoWithParam();

    // Actions.
    void ToouchDeviceModelViewToggleButton(ui::Button& sender);
    void ToouchToSmartButton(ui::Button&);
    void TouchToOnlineService(ui::Button&);

    // Binding and unbinding (the helmet's QR code, the unbind sheet).
    std::shared_ptr<ui::Button> unbindButton, bluetoothGuideButton;
    void ToouchAddDeviceButton(ui::Button&);
    void ToouchUnbindButton(ui::Button&);
    void TouchBluetoothGuide(ui::Button&);
    // The scanned text: a binding code is a URL whose query carries `rfid` and `blue_name` (with
    // "KV-"); anything else is refused with "无效二维码".
    void scanned(const std::string& text);
    void requestHelmetbindWithParam(const std::string& rfid, const std::string& blueName);
    void requestHelmetRelieveWithParam();
    // The binding code and helmet name of a scanned text, or nothing.
    static std::optional<std::pair<std::string, std::string>> bindingCode(const std::string& text);

    // The team panels.
    std::shared_ptr<ui::Label> TeamNumber, teamName;
    std::shared_ptr<ui::Button> outTeamBtn, teamLightBtn, teamControlsBtn, goTeamButton;
    void requestgetUserTeamWithParam();
    void setTeamModel(const FNUserIsTeamModel& team);
    void TouchOutDropButton(ui::Button&);
    void TouchTeamOperationButton(ui::Button&);
    void TouchDisbandButton(ui::Button&);
    void ToouchToGroupTab(ui::Button&);
    void requestleaveHelmetTeamWithParam();
    void requestdisbandHelmetTeamWithParam();
    void requestsetTeamlampColorWithParam(const std::string& color);
    // "%.3d%.3d%.3d" of the colour's components times 255, cut to whole numbers.
    static std::string lampColorText(const ui::Color& colour);

    // The light and positioning panels.
    std::shared_ptr<ui::Button> dynamicBtn, acceptBtn, beginnerBtn, MusicalBtn, LightCustomButton, selectColorButton;
    std::shared_ptr<ui::Label> customLabel, currentColorLabel, GPSStatus, GPSLocationAddress, GPSLocationTime;
    std::shared_ptr<ui::View> SelectColorView;
    std::shared_ptr<ui::Switch> GPSSwitch;
    void TouchLightModeButton(ui::Button& sender);
    void TouchSelectColor(ui::Button&);
    void switchChange(ui::Switch& sender);
    // The helmet's report of its light: "01"–"04" choose that mode, "00" none.
    void lightStateReported(const std::string& state);

    // The heartbeat (every 6 s while the helmet is shown connected) and the phone's position.
    // The heartbeat timer, made when absent.
    std::shared_ptr<core::Timer> timer();
    bool heartbeatRunning() const { return session && session->heartbeatRunning(); }
    void sendHeartBeat();
    void logoutNotification();
    void startLocation();
    void requestgetUsermodifyGpsWithParam();
    std::shared_ptr<maps::GeoLocationManager> locationManager;
    std::optional<loc::Location> myLocation;
    void positionUpdated(const loc::Location& location, const std::optional<maps::ReGeocode>& address);

    // Push-to-talk: the smart button's key went down or came up.
    void smartButtonDown();
    void smartButtonUp();

    // What the search looks for now (tests, the runner).
    bool isSearching() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    class SessionListener;
    friend class SessionListener;
    void initCustomView();
    // What the session reports.
    void deviceFound(DeviceSession::Device which, ble::Peripheral& device, const std::string& name);
    void searchMatched();
    void deviceConnected(DeviceSession::Device which);
    void connectFailed(bool asked);
    void reportHeard(const FNHelmetFrames::Report& report);
    long helmetState() const { return session ? session->helmetState() : 0; }
    long buttonState() const { return session ? session->buttonState() : 0; }
    void showRequestProblem(const std::string& text);

    std::shared_ptr<DeviceSession::Observer> m_sessionListener;
    std::shared_ptr<FNSearchDeviceView> m_searchView;
    void buildTeamPanels();
    void buildLightPanel();
    void buildPositioningPanel();
    void customButtonLook(bool selected);
    void showAddressOf(loc::Coordinate point);
    void afterDelay(double seconds, std::function<void(FNDeviceVC&)> work);
    void pushToTalkOn(ui::ViewController* top);
    std::shared_ptr<maps::GeoLocationManagerDelegate> m_positionListener;
    core::ObserverToken m_logout;
    void teamRequest(bool disband);
    core::ObserverToken m_groupUpdate;
};
