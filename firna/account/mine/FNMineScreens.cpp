/*
 * Ties class names to view controller types, so that a screen can be made from a string by code
 * that does not include its header.
 */
#include "firna/account/mine/FNMineScreens.h"

#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/account/mine/FNBgImageModificationVC.h"
#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/skiing/FNMyLevelController.h"
#include "firna/skiing/FNMyMedalVC.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "firna/social/friends/FNPersonalHomeVC.h"
#include "platform/ui/ClassRegistry.h"

#include <mutex>

void FNMineScreens::registerClasses()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the whole list is registered, so none returns with
    // half of it.
    std::call_once(once, [] {
        using Registry = ui::ClassRegistry<ui::ViewController>;
        // The string is the lookup key: it must match what the opening screen asks for, and
        // renaming the class alone does not change it.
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
