/*
 * Ends the sign-in by combining three steps, which the two roads run in different orders; both
 * clear the local data last, after the observers have been notified.
 */
#include "firna/account/settings/FNLogOutRoad.h"

#include "firna/common/ViewToast.h"

#include "firna/base/AppRoot.h"
#include "firna/common/ZKTools.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

void FNLogOutRoad::logOutFromSettings()
{
    showSignInEntry();
    postLoginOutEvent();
    clearLocalSignIn();
}

void FNLogOutRoad::showSignInEntry()
{
    // Without a delegate the entry is not shown, but the caller's remaining steps still run.
    if (auto* delegate = AppRoot::shared())
        delegate->showOneClickLogin();
    else
        core::logLine("log-out: no application delegate to show the sign-in entry");
}

void FNLogOutRoad::postLoginOutEvent()
{
    core::NotificationCenter::defaultCenter().post(LoginOutButtonClickEvent);
}

void FNLogOutRoad::clearLocalSignIn()
{
    ZKTools::UserDefaulatsRemove();
}

void FNLogOutRoad::endAfterPhoneChange()
{
    postLoginOutEvent();
    showLoadingMegOnKeyWindow("当前登录账号发生变化,请重新登录", 1);
    showSignInEntry();
    clearLocalSignIn();
}
