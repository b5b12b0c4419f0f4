#pragma once

#include "platform/sdk/im/IMManager.h"

#include <cstdint>
#include <string>

namespace chatkit {

// The chat kit's login entry: signs the user in to the messaging service for an application.
// A service not started yet is started for that application; one started for another
// application refuses the login (kErrorInvalidParameters) instead of signing in elsewhere.
void login(uint32_t sdkAppID, const std::string& userID, const std::string& userSig, im::IMManager::Success succ, im::IMManager::Failure fail);

}
