/*
 * Opens the team chat on this page's navigation stack, with its options set before the push.
 * Without a navigation controller nothing opens.
 */
#include "firna/social/FNTeamMemberListVC.h"

#include "firna/social/FNGroupChatController.h"
#include "platform/ui/NavigationController.h"

void FNTeamMemberListVC::jumpToChatVCButton()
{
    auto chat = std::make_shared<FNGroupChatController>();
    chat->pushToTalk = true;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}
