#include "firna/social/FNOneToOneGroupVC.h"

#include "platform/ui/NavigationController.h"

void FNOneToOneGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("随机组队");
}

void FNOneToOneGroupVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The lobby below hides the bar; this screen has a title and a back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
