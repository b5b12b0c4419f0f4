#pragma once

// A sign-in the app kept from an earlier run against the embedded demo server: the signed-in
// status and the token the demo server hands out with the key kept in the data folder.

#include "firna/foundation/LPUserDefaults.h"
#include "platform/storage/AppFolders.h"
#include "tools/devserver/SignInGate.h"

namespace testing_support {

inline void storeDemoSignIn()
{
    LPUserDefaults::saveValue("1", "LoginStatus");
    const std::string key = devserver::SignInGate::keptKey(storage::AppFolders::dataDirectory() + "/demo-server.key");
    LPUserDefaults::saveValue(devserver::SignInGate::create("10001", key)->token(), "LoginToken");
}

}
