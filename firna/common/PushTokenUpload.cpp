// The tools' upload of the push token (ZKTools): their one request, sent through the device client.
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

void ZKTools::requestsetGpsTokenWithParam()
{
    core::Json token = LPUserDefaults::valueWithKey("deviceToken");
    core::Json body = core::Json::object();
    body["deviceToken"] = token.is_string() ? token : core::Json("");
    body["type"] = "ios";
    apiClients().device.requestsetGpsTokenWithParam(body, [](bool success, const core::Json& result) {
        core::log("setGpsToken: %s %s", success ? "ok" : "failed", core::dumpJson(result).c_str());
    });
}
