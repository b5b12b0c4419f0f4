/*
 * Keeps the one signature provider the app uses and falls back to the phone's generator when none
 * is installed.
 */
#include "firna/foundation/UserSigProvider.h"

#include "firna/social/chat/GenerateTestUserSig.h"

namespace {

class PhoneGenerator : public UserSigProvider {
public:
    std::string userSigFor(const std::string& identifier) override { return GenerateTestUserSig::genTestUserSig(identifier); }
};

// Created on first use and returned by reference, so that install can replace the pointer itself.
std::shared_ptr<UserSigProvider>& slot()
{
    static std::shared_ptr<UserSigProvider> provider = std::make_shared<PhoneGenerator>();
    return provider;
}

}

UserSigProvider& UserSigProvider::shared() { return *slot(); }

uint32_t UserSigProvider::sdkAppId() { return GenerateTestUserSig::currentSDKAppid(); }

void UserSigProvider::install(std::shared_ptr<UserSigProvider> provider)
{
    // The old provider may be destroyed here, so a reference from shared() should not be kept
    // across this call.
    slot() = provider ? std::move(provider) : std::make_shared<PhoneGenerator>();
}
