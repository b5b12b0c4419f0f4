/*
 * Turns the smart button's key into the press and release of the team chat's voice button, and
 * runs the page that joins the button to the phone or the helmet. A key-down closes popups, then
 * presses the button of a chat on top or else leads the user through the team tab to the chat. On
 * the page, mode 1 starts a search, while mode 2 sends the helmet's MAC address to the button,
 * asking the helmet for it first if it is unknown. The outcome reaches the page through m_page.
 */
#include "firna/device/FNDeviceSmartButton.h"

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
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

FNDeviceSmartButton::FNDeviceSmartButton(Links links)
    : m_links(std::move(links))
{
}

FNDeviceSmartButton::~FNDeviceSmartButton() = default;

void FNDeviceSmartButton::afterDelay(double seconds, std::function<void(FNDeviceSmartButton&)> work)
{
    // The work gets the live object as its argument, so callers need not capture this: once the
    // object is gone the timer does nothing.
    core::RunLoop::main().postAfter(seconds, core::whileAlive(this, [work = std::move(work)](FNDeviceSmartButton& self) { work(self); }));
}

void FNDeviceSmartButton::keyWentDown()
{
    m_keyDown = true;
    ui::ViewController* top = ui::visibleViewController();
    if (auto* window = ui::Application::shared().keyWindow()) {
        // Walks a copy of the list, because dismissing a popup can take it out of the window's own
        // list during the loop.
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
    top->dismissViewController(false, core::whileAlive(this, [](FNDeviceSmartButton& self) {
        // What is visible is looked up afresh after the wait, since top has been dismissed and can
        // no longer be used.
        self.afterDelay(0.2, [](FNDeviceSmartButton& button) {
            if (auto* chat = chatOnTop()) {
                core::log("智能按钮 按下,在组队聊天页面 = %s", chat->className().c_str());
                chat->touchDownVoiceButton(true);
                return;
            }
            if (auto* screen = ui::visibleViewController())
                button.pushToTalkOn(screen);
        });
    }));
}

void FNDeviceSmartButton::pushToTalkOn(ui::ViewController* top)
{
    if (auto* chat = dynamic_cast<FNGroupChatController*>(top)) {
        chat->touchDownVoiceButton(true);
        return;
    }
    core::log("智能按钮 按下,当前不在聊天页面 = %s", top->className().c_str());
    // Taken before the tab is switched and the stack popped, as the pop can release top.
    auto* navigation = top->navigationController();
    if (auto* shell = top->tabBarController())
        shell->setSelectedIndex(1);
    if (navigation)
        navigation->popToRootViewController(false);
    // This path only opens the chat and does not press its voice button. If the member list is not
    // what shows after half a second, nothing happens.
    afterDelay(0.5, [](FNDeviceSmartButton&) {
        if (auto* team = dynamic_cast<FNTeamMemberListVC*>(ui::visibleViewController()))
            team->jumpToChatVCButton();
    });
}

void FNDeviceSmartButton::keyWentUp()
{
    core::log("智能按钮 松开");
    if (!m_keyDown)
        return;
    m_keyDown = false;
    // The chat is looked up again rather than remembered from the key-down, so one that has been
    // left or closed meanwhile is not touched.
    if (auto* chat = chatOnTop())
        chat->touchDownVoiceButton(false);
}

// --- The smart-button page

void FNDeviceSmartButton::open()
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return m_links.signIn();
    const Devices devices = m_links.devices();
    if (!devices.buttonShownConnected)
        return m_links.search("", "");
    m_page = std::make_shared<FNSmartButtonVC>();
    m_page->titleStr = devices.buttonName;
    m_page->smartButtonStatus = devices.buttonState;
    m_page->deviceStatus = devices.helmetState;
    m_page->selectConnectModel = core::whileAlive(this, [](FNDeviceSmartButton& self, long mode) {
        // Set before the search below starts: the tab's search reads mode() to decide whether to
        // show its own popup.
        self.m_mode = mode;
        if (mode == 2) {
            if (!self.m_helmetMac.empty())
                self.exchangeToDeviceButtonClickEvent();
            else
                self.m_links.sendToHelmet(FNHelmetFrames::MacQuery);
        } else if (mode == 1) {
            self.m_links.search("", "1");
        }
    });
    m_page->hidesBottomBarWhenPushed = true;
    m_links.push(m_page);
}

void FNDeviceSmartButton::buttonConnected(const std::string& name)
{
    if (m_page)
        m_page->updateConnectStatus(true, name);
}

void FNDeviceSmartButton::connectFailed()
{
    // In mode 0 the attempt did not come from the page, so the page is not told.
    if (m_mode > 0 && m_page)
        m_page->updateConnectStatus(false, "");
}

void FNDeviceSmartButton::macReported(const std::string& mac)
{
    // Also the second half of mode 2 when the address was unknown: the page's choice sent the
    // query, and this report carries on with the pairing.
    m_helmetMac = mac;
    exchangeToDeviceButtonClickEvent();
}

void FNDeviceSmartButton::exchangeToDeviceButtonClickEvent()
{
    // Success is reported only when the pairing command really went to the button.
    bool sent = m_links.sendToButton(FNHelmetFrames::pairingCommand(m_helmetMac));
    if (m_page && m_mode == 2)
        m_page->updateConnectStatus(sent, "");
}
