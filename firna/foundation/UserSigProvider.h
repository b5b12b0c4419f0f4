#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Where the app gets the messaging service's user signatures. Every caller (the circle tab's
// login, the account import) asks this one interface, so a signature the app server issues can
// take the place of the phone's generator without touching a screen. By default it is the
// phone's generator (GenerateTestUserSig). The interface sits here, below the request layer and
// the screens; the messaging rooms (social/chat) implement it.
class UserSigProvider {
public:
    virtual ~UserSigProvider() = default;
    // The signature for `identifier`, or "" when none can be had.
    virtual std::string userSigFor(const std::string& identifier) = 0;

    static UserSigProvider& shared();
    // The messaging service's application id that the signatures are made for.
    static uint32_t sdkAppId();
    // Replaces the provider (nullptr: back to the phone's generator).
    static void install(std::shared_ptr<UserSigProvider> provider);
};
