#include "firna/social/friends/FNPostLike.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/net/NetApiManager.h"

void FNLikePostThenReload(FNBaseViewController& screen, const std::string& itemId, bool signInFirst, std::function<void()> reload)
{
    if (signInFirst && !core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return screen.showLoginAlertView();
    if (itemId.empty())
        return;
    std::weak_ptr<FNBaseViewController> weak = std::static_pointer_cast<FNBaseViewController>(screen.shared_from_this());
    NetApiManager::requestcircleLoveWithParam(core::Json { { "id", itemId } }, [weak, reload = std::move(reload)](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self || self->toastRequestProblem(success, reply))
            return;
        if (reload)
            reload();
    });
}
