#pragma once

#include "firna/base/TabBadges.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <memory>
#include <string>
#include <vector>

// The main screen while a user is signed in or looks around: five tabs, each with its own
// navigation stack, whose roots are made by class name: 0 "圈子" (FNCircleVC), 1 "组队"
// (FNGroupVC), 2 the centre logo (FNHelmetVC), 3 "设备" (FNDeviceVC), 4 "我的" (FNMyMineVC).
// The roots show no navigation bar; screens pushed on them show their own. The shell is its own
// delegate and selects no tab itself.
class FNTabBarViewController : public ui::TabBarController, public ui::TabBarControllerDelegate, public TabBadges {
public:
    static const std::vector<std::string>& tabClassNames();
    static const std::vector<std::string>& tabTitles();

    std::vector<std::shared_ptr<ui::NavigationController>> barViewControllers;
    std::vector<ui::ImagePtr> normalImages;
    std::vector<ui::ImagePtr> selectedImages;

    void createTabControllers();

    void tabBarDidSelectItem(ui::TabBar& tabBar, ui::TabBarItem& item) override;

    // The red dot on a tab item (see TabBarBadge.h).
    void showBadgeOnItemIndex(int index);
    void hideBadgeOnItemIndex(int index) override;
    void removeBadgeOnItemIndex(int index);

protected:
    void viewDidLoad() override;
};
