/*
 * Fills two shared tables at launch: the class registry, from which the tab roots are made by
 * name, and ScreenLinks, whose functions let code open a screen without including its header.
 * registerAll has to run before the tab shell is built or a link is used. Nothing is constructed
 * at registration; a screen comes into being only when its name or link is used.
 */
#include "firna/app/AppClassRegistry.h"

#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/account/mine/FNBgImageModificationVC.h"
#include "firna/account/mine/FNMyMineVC.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNCourseDetailsVC.h"
#include "firna/assist/FNMyWalletVC.h"
#include "firna/base/ScreenLinks.h"
#include "firna/circle/FNCircleVC.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNDeviceVC.h"
#include "firna/skiing/FNHelmetVC.h"
#include "firna/social/friends/FNMaskListVC.h"
#include "firna/social/teams/FNGroupVC.h"
#include "platform/ui/ClassRegistry.h"

#include <mutex>

void AppClassRegistry::registerAll()
{
    // The flag lives as long as the process, so a second call leaves the tables as they are, and a
    // call from another thread waits until the first has filled them.
    static std::once_flag once;
    std::call_once(once, [] {
        // The tab shell's roots, made by name.
        using Registry = ui::ClassRegistry<ui::ViewController>;
        // The compiler does not check these strings against the names the tab shell asks for, so a
        // renamed class needs both sides changed.
        Registry::add<FNCircleVC>("FNCircleVC");
        Registry::add<FNGroupVC>("FNGroupVC");
        Registry::add<FNHelmetVC>("FNHelmetVC");
        Registry::add<FNDeviceVC>("FNDeviceVC");
        Registry::add<FNMyMineVC>("FNMyMineVC");

        // What rooms open in the rooms above them.
        auto& links = ScreenLinks::shared();
        // The type is set before the list is handed out, so the caller gets it ready to show.
        links.favoriteList = [](int type) {
            auto list = std::make_shared<FNFavoriteListController>();
            list->setType(type);
            return std::static_pointer_cast<ui::ViewController>(list);
        };
        links.personalData = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNPersonalDataVC>()); };
        // `course` is a reference, valid only during the call; it is passed on at once and not
        // kept by this function.
        links.courseDetails = [](const FNUserServiceInfoModel& course) {
            auto details = std::make_shared<FNCourseDetailsVC>();
            details->setSModel(course);
            return std::static_pointer_cast<ui::ViewController>(details);
        };
        links.aidCenter = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNAidCenterVC>()); };
        links.postScreen = [](const std::string& type, const std::string& itemId) { return FNPostScreenFor(type, itemId); };
        links.myWallet = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNMyWalletVC>()); };
        links.accountSecurity = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNAccountSecurityVC>()); };
        links.backgroundPicture = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNBgImageModificationVC>()); };
        links.blockList = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNMaskListVC>()); };
        // Unlike the other links this one returns no screen: the picker shows itself and takes
        // over the `chosen` callback.
        links.showColorPicker = [](const std::string& title, std::function<void(const ui::Color&)> chosen) {
            FNDeviceColorPickerView::initTitle(title, std::move(chosen))->show();
        };
    });
}
