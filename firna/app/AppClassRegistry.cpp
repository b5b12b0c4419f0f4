#include "firna/app/AppClassRegistry.h"

#include "firna/account/mine/FNMineScreens.h"
#include "firna/account/mine/FNMyMineVC.h"
#include "firna/circle/FNCircleVC.h"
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
    });
}
