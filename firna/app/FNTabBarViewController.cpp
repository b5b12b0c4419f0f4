/*
 * Builds the tab shell from parallel lists of class names, titles and pictures, in which one index
 * stands for one tab. When the view loads, createTabControllers() makes a root screen for each
 * name, wraps it in a navigation controller with its tab item and hands the finished set to the
 * tab bar controller. The badge methods pass the shell's own bar to the free functions of the same
 * names.
 */
#include "firna/app/FNTabBarViewController.h"

#include "firna/app/AppClassRegistry.h"
#include "firna/app/TabBarBadge.h"
#include "firna/common/ColorCategory.h"
#include "platform/core/Log.h"
#include "platform/ui/ClassRegistry.h"

const std::vector<std::string>& FNTabBarViewController::tabClassNames()
{
    static const std::vector<std::string> names = { "FNCircleVC", "FNGroupVC", "FNHelmetVC", "FNDeviceVC", "FNMyMineVC" };
    return names;
}

const std::vector<std::string>& FNTabBarViewController::tabTitles()
{
    static const std::vector<std::string> titles = { "圈子", "组队", "", "设备", "我的" };
    return titles;
}

void FNTabBarViewController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    createTabControllers();
    tabBar().setBackgroundImage(ui::Image::withColor(colorWithHexString("#FFFFFF")));
    tabBar().shadowImage = ui::Image::empty();
    setDelegate(this);
}

void FNTabBarViewController::createTabControllers()
{
    // The class registry has to be filled before make() below looks the screens up by name.
    AppClassRegistry::registerAll();
    static const char* const kImages[] = { "tabBar04_icon", "tabBar02_icon", "logo", "tabBar01_icon", "tabBar05_icon" };
    static const char* const kSelectedImages[] = { "tabBar04_icon_sel", "tabBar02_icon_sel", "logo", "tabBar01_icon_sel", "tabBar05_icon_sel" };
    const auto& names = tabClassNames();
    const auto& titles = tabTitles();

    // Emptied first, so that calling this again replaces the tabs instead of adding five more.
    barViewControllers.clear();
    normalImages.clear();
    selectedImages.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        // AlwaysOriginal keeps the pictures' own colours; the bar's tint would otherwise recolour
        // them.
        auto image = ui::Image::named(kImages[i])->withRenderingMode(ui::ImageRenderingMode::AlwaysOriginal);
        auto selected = ui::Image::named(kSelectedImages[i])->withRenderingMode(ui::ImageRenderingMode::AlwaysOriginal);
        normalImages.push_back(image);
        selectedImages.push_back(selected);

        auto root = ui::ClassRegistry<ui::ViewController>::make(names[i]);
        // An unknown name still gets an empty screen, so the later tabs keep their indexes.
        if (!root) {
            core::log("no screen class named %s", names[i].c_str());
            root = ui::ViewController::create();
        }
        auto navigation = ui::NavigationController::create(root);
        navigation->setNavigationBarHidden(true);

        auto item = std::make_shared<ui::TabBarItem>(titles[i], image, selected);
        item->setTitlePositionAdjustment({ 0, -4 });
        // Opposite insets move the centre logo by 10 without changing its size.
        if (i == 2)
            item->setImageInsets({ -10, 0, 10, 0 });
        tabBar().setTintColor(baseColor());
        // The tag is the tab's index, which tabBarDidSelectItem() logs.
        item->setTag(static_cast<int>(i));
        navigation->setTabBarItem(item);
        barViewControllers.push_back(navigation);
    }
    setViewControllers({ barViewControllers.begin(), barViewControllers.end() });
}

void FNTabBarViewController::tabBarDidSelectItem(ui::TabBar&, ui::TabBarItem& item)
{
    core::log("%ld", static_cast<long>(item.tag()));
}

void FNTabBarViewController::showBadgeOnItemIndex(int index)
{
    ::showBadgeOnItemIndex(tabBar(), index);
}

void FNTabBarViewController::hideBadgeOnItemIndex(int index)
{
    ::hideBadgeOnItemIndex(tabBar(), index);
}

void FNTabBarViewController::removeBadgeOnItemIndex(int index)
{
    ::removeBadgeOnItemIndex(tabBar(), index);
}
