/*
 * Supplies the request layer with addresses, type codes and shared parameters. Roots are read from
 * server_roots on each call, not cached.
 */
#include "firna/net/NetInstance.h"
#include "platform/core/Json.h"

#include "firna/foundation/ServerRoots.h"
#include "firna/net/ApiRequest.h"
#include "platform/core/Log.h"
#include "platform/net/UrlEncoding.h"

#include <nlohmann/json.hpp>

NetInstance& NetInstance::shareInstance()
{
    static NetInstance instance;
    return instance;
}

std::string NetInstance::baseUrl() const
{
    return server_roots::api();
}

std::string NetInstance::uploadBaseUrl() const
{
    return server_roots::upload();
}

std::string NetInstance::commonRequestUrl(int64_t type, const std::string& appendUrlString) const
{
    bool upload = type == NetRequestTypeUploadImage || type == NetRequestTypeUploadImages;
    // Root and path are joined as they stand, with no slash added, and then encoded as one string.
    return net::encodeUrlQueryAllowed((upload ? uploadBaseUrl() : baseUrl()) + appendUrlString);
}

int32_t NetInstance::entityType(int64_t type)
{
    // Shifts 1 to 4 down to 0 to 3, so 3 gives 2. Anything outside, such as 0 or 9, falls back to
    // 1, the same result as type 2.
    return type >= 1 && type <= 4 ? static_cast<int32_t>(type - 1) : 1;
}

core::Json NetInstance::basicParameter() const
{
    core::Json parameters = core::Json::object();
    core::log("dict == 基础参数 == %s", core::dumpJson(parameters).c_str());
    return parameters;
}
