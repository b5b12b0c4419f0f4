#include "firna/app/AppClassRegistry.h"

#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/account/mine/FNMineScreens.h"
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
#include "firna/social/teams/FNGroupVC.h"
#include "platform/ui/ClassRegistry.h"

#include <mutex>

void AppClassRegistry::registerAll()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using Registry = ui::ClassRegistry<ui::ViewController>;
        Registry::add<FNCircleVC>("FNCircleVC");
        Registry::add<FNGroupVC>("FNGroupVC");
        Registry::add<FNHelmetVC>("FNHelmetVC");
        Registry::add<FNDeviceVC>("FNDeviceVC");
        Registry::add<FNMyMineVC>("FNMyMineVC");
        // Screens that other screens open by class name (settings, lists), tab or no tab.
        FNMineScreens::registerClasses();

        // What rooms open in the rooms above them.
        auto& links = ScreenLinks::shared();
        links.favoriteList = [](int type) {
            auto list = std::make_shared<FNFavoriteListController>();
            list->setType(type);
            return std::static_pointer_cast<ui::ViewController>(list);
        };
        links.personalData = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNPersonalDataVC>()); };
        links.courseDetails = [](const FNUserServiceInfoModel& course) {
            auto details = std::make_shared<FNCourseDetailsVC>();
            details->setSModel(course);
            return std::static_pointer_cast<ui::ViewController>(details);
        };
        links.aidCenter = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNAidCenterVC>()); };
        links.postScreen = [](const std::string& type, const std::string& itemId) { return FNPostScreenFor(type, itemId); };
        links.myWallet = [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<FNMyWalletVC>()); };
        links.showColorPicker = [](const std::string& title, std::function<void(const ui::Color&)> chosen) {
            FNDeviceColorPickerView::initTitle(title, std::move(chosen))->show();
        };
    });
}
