/*
 * Switches the second tab between the team page and the lobby. A missing shell, too few tabs or a
 * tab without a navigation controller leaves everything unchanged.
 */
#include "firna/social/FNTeamTabRoot.h"

#include "firna/social/FNGroupVC.h"
#include "firna/social/FNTeamMemberListVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

void FNSetTeamTabRoot(ui::TabBarController* shell, bool inTeam, bool animated)
{
    if (!shell || shell->viewControllers().size() < 2)
        return;
    auto teamTab = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[1]);
    if (!teamTab)
        return;
    std::shared_ptr<ui::ViewController> root;
    if (inTeam)
        root = std::make_shared<FNTeamMemberListVC>();
    else
        root = std::make_shared<FNGroupVC>();
    // Replaces the tab's whole stack, so screens pushed there are dropped too.
    teamTab->setViewControllers({ root }, animated);
}
