#include "firna/net/NetInstance.h"
#include "platform/core/Json.h"

#include "firna/net/NetRequestEnty.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/UrlEncoding.h"

#include <nlohmann/json.hpp>

namespace {

std::string root(const char* hostSetting, const char* path)
{
    std::string server = core::Settings::value("FIRNA_SERVER_URL");
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    if (!server.empty())
        return server + path;
    return "https://" + core::Settings::value(hostSetting) + path;
}

}

NetInstance& NetInstance::shareInstance()
{
    static NetInstance instance;
    return instance;
}

std::string NetInstance::baseUrl() const
{
    return root("FIRNA_API_HOST", "/app/");
}

std::string NetInstance::uploadBaseUrl() const
{
    return root("FIRNA_UPLOAD_HOST", "/api/");
}

std::shared_ptr<NetRequestEnty> NetInstance::commonRequestEnty(int64_t type, const std::string& appendUrlString) const
{
    auto enty = std::make_shared<NetRequestEnty>();
    bool upload = type == NetRequestTypeUploadImage || type == NetRequestTypeUploadImages;
    std::string address = (upload ? uploadBaseUrl() : baseUrl()) + appendUrlString;
    enty->requestUrl = net::encodeUrlQueryAllowed(address);
    enty->requestType = type >= 1 && type <= 4 ? static_cast<int32_t>(type - 1) : 1;
    return enty;
}

core::Json NetInstance::basicParameter() const
{
    core::Json parameters = core::Json::object();
    core::log("dict == 基础参数 == %s", core::dumpJson(parameters).c_str());
    return parameters;
}
