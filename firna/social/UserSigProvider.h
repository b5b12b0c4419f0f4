#pragma once

#include <memory>
#include <string>

// Where the app gets the messaging service's user signatures. Every caller (the circle tab's
// login, the account import) asks this one interface, so a signature the app server issues can
// take the place of the phone's generator without touching a screen. By default it is the
// phone's generator (GenerateTestUserSig).
class UserSigProvider {
public:
    virtual ~UserSigProvider() = default;
    // The signature for `identifier`, or "" when none can be had.
    virtual std::string userSigFor(const std::string& identifier) = 0;

    static UserSigProvider& shared();
    // Replaces the provider (nullptr: back to the phone's generator).
    static void install(std::shared_ptr<UserSigProvider> provider);
};
