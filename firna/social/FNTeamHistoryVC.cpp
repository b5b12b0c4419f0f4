#include "firna/social/FNTeamHistoryVC.h"

#include "platform/ui/NavigationController.h"

void FNTeamHistoryVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("组队历史");
}

void FNTeamHistoryVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The lobby below hides the bar; this screen has a title and a back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
