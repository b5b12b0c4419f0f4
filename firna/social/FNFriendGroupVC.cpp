#include "firna/social/FNFriendGroupVC.h"

#include "platform/ui/NavigationController.h"

void FNFriendGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("好友组队");
}

void FNFriendGroupVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The lobby below hides the bar; this screen has a title and a back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
