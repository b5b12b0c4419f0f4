// The device tab's smart button (the rest of FNDeviceVC is in FNDeviceVC.cpp): the entry to its
// page with the two modes, and the button as the team chat's push-to-talk key: key-down presses
// the chat's voice button, or brings the user to the team chat; key-up releases it.
#include "firna/device/FNDeviceVC.h"

#include "firna/common/LPUserDefaults.h"
#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/device/FNDeviceCardView.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

namespace {

FNGroupChatController* chatOnTop()
{
    return dynamic_cast<FNGroupChatController*>(ui::visibleViewController());
}

}

void FNDeviceVC::smartButtonDown()
{
    BLEButtonDown = true;
    ui::ViewController* top = ui::visibleViewController();
    if (auto* window = ui::Application::shared().keyWindow()) {
        for (auto& subview : std::vector(window->subviews())) {
            core::log("keywindow View= %s", subview->className().c_str());
            if (auto* popup = dynamic_cast<FNBasePopupView*>(subview.get())) {
                core::log("UIView实现了setNeedsLayout方法");
                popup->dismiss();
            }
        }
    }
    if (!top)
        return;
    if (top->navigationController()) {
        pushToTalkOn(top);
        return;
    }
    // A presented screen: it goes first, then the same on what is under it.
    top->dismissViewController(false, core::whileAlive(this, [](FNDeviceVC& self) {
        self.afterDelay(0.2, [](FNDeviceVC& tab) {
            if (auto* chat = chatOnTop()) {
                core::log("智能按钮 按下,在组队聊天页面 = %s", chat->className().c_str());
                chat->touchDownVoiceButton(true);
                return;
            }
            if (auto* screen = ui::visibleViewController())
                tab.pushToTalkOn(screen);
        });
    }));
}

void FNDeviceVC::pushToTalkOn(ui::ViewController* top)
{
    if (auto* chat = dynamic_cast<FNGroupChatController*>(top)) {
        chat->touchDownVoiceButton(true);
        return;
    }
    core::log("智能按钮 按下,当前不在聊天页面 = %s", top->className().c_str());
    auto* navigation = top->navigationController();
    if (auto* shell = top->tabBarController())
        shell->setSelectedIndex(1);
    if (navigation)
        navigation->popToRootViewController(false);
    afterDelay(0.5, [](FNDeviceVC&) {
        if (auto* team = dynamic_cast<FNTeamMemberListVC*>(ui::visibleViewController()))
            team->jumpToChatVCButton();
    });
}

void FNDeviceVC::smartButtonUp()
{
    core::log("智能按钮 松开");
    if (!BLEButtonDown)
        return;
    BLEButtonDown = false;
    if (auto* chat = chatOnTop())
        chat->touchDownVoiceButton(false);
}

// --- The smart-button entry and the service page

void FNDeviceVC::ToouchToSmartButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (!DeviceView->smartButtonConnected())
        return searchDevice("", "");
    smartBottonVC = std::make_shared<FNSmartButtonVC>();
    smartBottonVC->titleStr = smartDeviceName();
    smartBottonVC->smartButtonStatus = buttonState();
    smartBottonVC->deviceStatus = helmetState();
    smartBottonVC->selectConnectModel = core::whileAlive(this, [](FNDeviceVC& self, long mode) {
        self.returnType = mode;
        if (mode == 2) {
            if (!self.deviceMacAddress.empty())
                self.exchangeToDeviceButtonClickEvent();
            else
                self.senderBLECmd(FNHelmetFrames::MacQuery);
        } else if (mode == 1) {
            self.searchDevice("", "1");
        }
    });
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

void FNDeviceVC::exchangeToDeviceButtonClickEvent()
{
    // Success is reported only when the pairing command really went to the button.
    bool sent = smartButtonSenderBLECmd(FNHelmetFrames::pairingCommand(deviceMacAddress));
    if (smartBottonVC && returnType == 2)
        smartBottonVC->updateConnectStatus(sent, "");
}
