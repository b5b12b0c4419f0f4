/*
 * Moves the user between lobby and team page and carries out the server and chat steps behind it.
 * Joining asks the team server first, then swaps the tab's root, then enters the chat group whose
 * id came with the reply. Forming runs the other way round: the chat group is made first, its id
 * is stored with the team, and only then does the root change. The shared formation carries
 * progress from one attempt to the next.
 */
#include "firna/social/teams/FNTeamTabRoot.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNUserHelmetModel.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "platform/core/NotificationCenter.h"

#include "firna/common/ViewToast.h"
#include "firna/social/teams/FNGroupVC.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

void FNSetTeamTabRoot(ui::TabBarController* shell, bool inTeam, bool animated)
{
    if (!shell || shell->viewControllers().size() < 2)
        return;
    auto teamTab = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[1]);
    // The cast gives null when tab 1 holds something other than a navigation controller; the tab
    // then stays as it is.
    if (!teamTab)
        return;
    std::shared_ptr<ui::ViewController> root;
    if (inTeam)
        root = std::make_shared<FNTeamMemberListVC>();
    else
        root = std::make_shared<FNGroupVC>();
    teamTab->setViewControllers({ root }, animated);
}

void FNJoinTeamChat(const std::string& groupId)
{
    im::IMManager::shared().joinGroup(
        groupId, [groupId] { core::logLine("joined the team chat " + groupId); },
        [groupId](const im::Error& error) {
            core::log("joining the team chat %s failed: %d %s", groupId.c_str(), error.code, error.desc.c_str());
            // Shown on the key window because FNJoinTeam has already replaced its screen when it
            // starts this join.
            showLoadingMegOnKeyWindow("加入队伍聊天失败", 1);
        });
}

std::string FNBoundHelmetNumber()
{
    auto helmet = ZKTools::shareInstance().helmetModel();
    return helmet ? helmet->helmetNo : std::string();
}

void FNJoinTeam(const std::shared_ptr<FNBaseViewController>& screen, const std::string& code, const std::string& password,
    std::function<void()> joined)
{
    core::Json body = { { "troopUid", code }, { "password", password }, { "helmetNo", FNBoundHelmetNumber() } };
    apiClients().teams.requestjoinTeamTroopWithParam(body,
        core::whileAlive(std::weak_ptr<FNBaseViewController>(screen), [joined = std::move(joined)](FNBaseViewController& self, bool success, const core::Json& reply) {
            if (!success) {
                FNFailJoinTeamView::initFileModelbuttonClick()->show();
                return;
            }
            // `success` covers only the transport; the server's own refusal arrives as a status
            // other than 200 inside the reply.
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return showLoadingMeg(*self.view(), NetResponseEnvelope::msgOf(reply), 1);
            if (joined)
                joined();
            core::NotificationCenter::defaultCenter().post("centralManagerCreateGroupUpdate", std::string());
            FNSetTeamTabRoot(self.tabBarController(), true, true);
            // The reply's `data` is itself the chat group's id, not an object holding it.
            FNJoinTeamChat(core::textOf(NetResponseEnvelope::dataOf(reply)));
        }));
}

namespace {

// Both callers make sure the group id is set before calling. On a refusal the formation keeps that
// id, so the next FNFormTeamChat call comes straight here.
void storeTeamChat(const std::weak_ptr<FNBaseViewController>& weak, const std::shared_ptr<FNTeamFormation>& formation,
    std::function<void()> formed)
{
    apiClients().teams.requestsetTeamImWithParam(core::Json { { "teamCode", formation->teamCode }, { "imCode", formation->groupId.value_or("") } },
        core::whileAlive(weak, [formed = std::move(formed)](FNBaseViewController& screen, bool success, const core::Json& reply) {
            if (screen.toastRequestProblem(success, reply))
                return;
            if (formed)
                formed();
            core::NotificationCenter::defaultCenter().post("centralManagerCreateGroupUpdate", std::string());
            FNSetTeamTabRoot(screen.tabBarController(), true, true);
        }));
}

}

void FNFormTeamChat(const std::shared_ptr<FNBaseViewController>& screen, const std::shared_ptr<FNTeamFormation>& formation,
    const std::string& retryText, std::function<void()> formed)
{
    std::weak_ptr<FNBaseViewController> weak = screen;
    if (formation->groupId)
        return storeTeamChat(weak, formation, std::move(formed));
    im::IMManager::shared().createGroup(
        "Meeting", "", formation->teamCode + "的队伍", {},
        [weak, formation, formed](const std::string& groupId) mutable {
            // Written before the screen is checked, so the id is kept for any holder of the
            // formation even if the screen has gone; without it a later call would create a second
            // group.
            formation->groupId = groupId;
            if (!weak.expired())
                storeTeamChat(weak, formation, std::move(formed));
        },
        [retry = core::whileAlive(weak, [retryText](FNBaseViewController& screen) { showLoadingMeg(*screen.view(), retryText, 1); })](const im::Error& error) {
            core::log("creating the team chat failed: %d %s", error.code, error.desc.c_str());
            // Despite its name this repeats no request: it only shows `retryText`, and `groupId`
            // stays empty, so the next call creates the group again.
            retry();
        });
}
