/*
 * Sends a like in three steps: the optional sign-in check, the id check, then the request, whose
 * reply leads to either a toast or the reload.
 */
#include "firna/social/friends/FNPostLike.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "platform/core/WhileAlive.h"

void FNLikePostThenReload(FNBaseViewController& screen, const std::string& itemId, bool signInFirst, std::function<void()> reload)
{
    // Checked before the id, so a guest gets the prompt even for a post without one.
    if (signInFirst && !core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return screen.showLoginAlertView();
    if (itemId.empty())
        return;
    apiClients().circle.requestcircleLoveWithParam(core::Json { { "id", itemId } },
        core::whileAlive(&screen, [reload = std::move(reload)](FNBaseViewController& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            if (reload)
                reload();
        }));
}
