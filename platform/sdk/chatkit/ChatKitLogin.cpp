/*
 * Signs a user in through the shared messaging service, first making sure that the service runs
 * for the requested application.
 */
#include "platform/sdk/chatkit/ChatKitLogin.h"

#include "platform/core/RunLoop.h"

namespace chatkit {

void login(uint32_t sdkAppID, const std::string& userID, const std::string& userSig, im::IMManager::Success succ, im::IMManager::Failure fail)
{
    auto& service = im::IMManager::shared();
    if (!service.isInitialised())
        service.initSDK(sdkAppID, im::SDKConfig {});
    if (service.sdkAppID() != sdkAppID) {
        const im::Error error { im::kErrorInvalidParameters, "the messaging service runs for another application" };
        // Posted rather than called here, so the caller sees login() return before its failure
        // handler runs.
        if (fail)
            core::RunLoop::main().post([fail, error] { fail(error); });
        return;
    }
    service.login(userID, userSig, std::move(succ), std::move(fail));
}

}
