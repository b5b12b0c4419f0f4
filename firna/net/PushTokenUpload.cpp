// The tools' upload of the push token (ZKTools, common/): the tools sit below the request layer,
// so their one request is sent from here.
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ZKTools.h"
#include "firna/net/NetApiManager.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

void ZKTools::requestsetGpsTokenWithParam()
{
    core::Json token = LPUserDefaults::valueWithKey("deviceToken");
    core::Json body = core::Json::object();
    body["deviceToken"] = token.is_string() ? token : core::Json("");
    body["type"] = "ios";
    NetApiManager::requestsetGpsTokenWithParam(body, [](bool success, const core::Json& result) {
        core::log("setGpsToken: %s %s", success ? "ok" : "failed", core::dumpJson(result).c_str());
    });
}
