#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// The smart-button page: the button's device number, whether it is joined to the phone or to
// the helmet, and the choice between the two. It never talks to Bluetooth: the chosen mode goes
// to the device tab through `selectConnectModel` (1 phone, 2 helmet), the loading indicator shows
// while the tab works (10 s at most), and the tab reports back through updateConnectStatus.
class FNSmartButtonVC : public FNBaseViewController {
public:
    // Set by the device tab before the page is pushed; never refreshed.
    std::string titleStr;
    long smartButtonStatus = 0;
    long deviceStatus = 0;
    std::function<void(long)> selectConnectModel;

    // The device tab's report: hides the indicator, then "连接成功" with the panels of the chosen
    // mode, or "连接失败".
    void updateConnectStatus(bool success, const std::string& title);

protected:
    void viewDidLoad() override;

private:
    // The mode chosen here: 0 none, 1 phone, 2 helmet.
    long buttonType = 0;

    std::shared_ptr<ui::Label> smartNameLabel;
    std::shared_ptr<ui::View> norJoinView, joinView, joinHelmetView;
    std::shared_ptr<ui::Button> norJoinButton, joinButton, joinHelmetButton;
    std::shared_ptr<ui::Button> appConnectButton, deviceConnectButton, sureButton, changeButton;

    void connectModelSelectEvent(ui::Button& sender);
    void sureButtonClickEvent(ui::Button&);
    void changeToDeviceButtonClickEvent(ui::Button&);
    void TouchToBack(ui::Button&);
    // The 10 s time-out after which the loading indicator is hidden once.
    void startTimer();

    void showPanels(bool notJoined, bool joined, bool joinedHelmet);
    void showToast(const std::string& text);
    void confirmHelmetMode();
};
