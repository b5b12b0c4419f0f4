#pragma once

#include "platform/sdk/im/IMManager.h"

#include <string>
#include <vector>

namespace testing_support {

// A fresh messaging service in place, started, with `peers` known and `user` signing in (a
// signature only needs to be there). The sign-in completes on the main loop: settle after.
inline im::IMManager& freshMessaging(const std::string& user, const std::vector<im::UserProfile>& peers = {})
{
    im::IMManager::install(nullptr);
    auto& service = im::IMManager::shared();
    service.initSDK(1400000001, im::SDKConfig {});
    service.setSecretKeyForVerification("");
    for (const auto& peer : peers)
        service.setUserProfile(peer);
    service.login(user, "sig", nullptr, nullptr);
    return service;
}

}
