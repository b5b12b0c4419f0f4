#include "account/FNMineScreens.h"

#include "account/FNAccountSecurityVC.h"
#include "account/FNBgImageModificationVC.h"
#include "account/FNEmergencyContactVC.h"
#include "account/FNMyLevelController.h"
#include "account/FNMyMedalVC.h"
#include "account/FNMyPrivateMsgVC.h"
#include "account/FNPersonalDataVC.h"
#include "account/FNPersonalHomeVC.h"
#include "ui/ClassRegistry.h"

#include <mutex>

void FNMineScreens::registerClasses()
{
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
