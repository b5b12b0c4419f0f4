#include "app/AppClassRegistry.h"

#include "account/FNMineScreens.h"
#include "account/FNMyMineVC.h"
#include "circle/FNCircleVC.h"
#include "device/FNDeviceVC.h"
#include "skiing/FNHelmetVC.h"
#include "social/FNGroupVC.h"
#include "ui/ClassRegistry.h"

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
