/*
 * Enters the mine tab's screens in the view controller registry, so that they can be found by a
 * string. Each string equals the class name, but the two are separate: renaming a class leaves its
 * key unchanged, and a new screen needs its own line here.
 */
#include "firna/account/FNMineScreens.h"

#include "firna/account/FNAccountSecurityVC.h"
#include "firna/account/FNBgImageModificationVC.h"
#include "firna/account/FNEmergencyContactVC.h"
#include "firna/account/FNMyLevelController.h"
#include "firna/account/FNMyMedalVC.h"
#include "firna/account/FNMyPrivateMsgVC.h"
#include "firna/account/FNPersonalDataVC.h"
#include "firna/account/FNPersonalHomeVC.h"
#include "platform/ui/ClassRegistry.h"

#include <mutex>

void FNMineScreens::registerClasses()
{
    // The flag is shared by all callers, so repeated calls add nothing twice, and a caller that
    // arrives during the first run waits until the registry is filled.
    static std::once_flag once;
    std::call_once(once, [] {
        using Registry = ui::ClassRegistry<ui::ViewController>;
        Registry::add<FNAccountSecurityVC>("FNAccountSecurityVC");
        Registry::add<FNBgImageModificationVC>("FNBgImageModificationVC");
        Registry::add<FNPersonalDataVC>("FNPersonalDataVC");
        Registry::add<FNEmergencyContactVC>("FNEmergencyContactVC");
        Registry::add<FNMyMedalVC>("FNMyMedalVC");
        Registry::add<FNMyLevelController>("FNMyLevelController");
        Registry::add<FNPersonalHomeVC>("FNPersonalHomeVC");
        Registry::add<FNMyPrivateMsgVC>("FNMyPrivateMsgVC");
    });
}
