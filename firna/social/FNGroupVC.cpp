/*
 * Shows or folds away the invitation strip according to what is stored under the notification key.
 * The stored value is read again at each appearance, so an invitation that came in meanwhile shows
 * up on return to the lobby.
 */
#include "firna/social/FNGroupVC.h"

#include "firna/app/FNTabBarViewController.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ToolUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

const core::Json& FNGroupVC::inviteDict() const
{
    static const core::Json empty = core::Json::object();
    return m_inviteDict ? *m_inviteDict : empty;
}

void FNGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    const double width = ui::Screen::bounds().width();
    // Starts with zero height and clipping on, so nothing shows until viewWillAppear finds an
    // invitation.
    inviteTeamButton = ui::Button::create(ui::ButtonType::Custom, { 0, 0, width, 0 });
    inviteTeamButton->setIdentifier("inviteTeamButton");
    inviteTeamButton->setClipsToBounds(true);
    inviteTeamButton->addTarget(this, &FNGroupVC::TouchInviteTeamButton, ui::ControlEvent::TouchUpInside);
    view()->addSubview(inviteTeamButton);
}

void FNGroupVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // A new object replaces the last one, so references taken earlier from inviteDict() end here.
    m_inviteDict = std::make_shared<core::Json>(core::Json::object());
    core::Json stored = LPUserDefaults::valueWithKey(LPUserDefaults::notificationKey());
    const double width = ui::Screen::bounds().width();
    ui::Rect frame = inviteTeamButton->frame();
    if (stored.is_string()) {
        // At width 390 this is ceil(62.4) = 63.
        frame.size.height = std::ceil(0.16 * width);
        auto parsed = ToolUtils::dictionaryOrArrayWithJsonString(stored.get<std::string>());
        // Text that does not parse to an object still shows the strip, but with empty fields.
        if (parsed && parsed->is_object())
            *m_inviteDict = *parsed;
    } else {
        frame.size.height = 0;
    }
    inviteTeamButton->setFrame(frame);
}

void FNGroupVC::TouchInviteTeamButton()
{
    // The strip keeps its height for now; the next appearance folds it.
    LPUserDefaults::removeValueWithKey(LPUserDefaults::notificationKey());
    if (auto* shell = dynamic_cast<FNTabBarViewController*>(tabBarController()))
        shell->hideBadgeOnItemIndex(1);
}
