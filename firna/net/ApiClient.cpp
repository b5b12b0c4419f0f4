#include "firna/net/ApiClient.h"

#include "firna/net/ApiPaths.h"
#include "firna/net/NetInstance.h"

#include <nlohmann/json.hpp>

namespace {

// The parameters every request carries, with the caller's: a dictionary's entries added to them,
// an array in their place, anything else leaves them as they are.
core::Json paramsFor(const core::Json& param)
{
    core::Json params = NetInstance::shareInstance().basicParameter();
    if (param.is_object()) {
        for (auto it = param.begin(); it != param.end(); ++it)
            params[it.key()] = it.value();
    } else if (param.is_array()) {
        params = param;
    }
    return params;
}

}

ApiClient::ApiClient(std::shared_ptr<Api> api)
    : m_api(std::move(api))
{
}

ApiRequest ApiClient::requestOf(const ApiPath& path, const core::Json& param, bool showsActivity)
{
    ApiRequest request;
    request.path = path.path;
    request.type = path.type;
    request.params = std::make_shared<core::Json>(paramsFor(param));
    request.showsActivity = showsActivity;
    return request;
}

void ApiClient::send(const ApiPath& path, const core::Json& param, NetResponseHandle handle, bool showsActivity) const
{
    m_api->request(requestOf(path, param, showsActivity), std::move(handle));
}
