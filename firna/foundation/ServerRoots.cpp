/*
 * Joins a server address and a fixed path into a root, the override setting winning over the host
 * setting.
 */
#include "firna/foundation/ServerRoots.h"

#include "api/Paths.h"
#include "platform/core/Settings.h"

namespace {

std::string root(const char* hostSetting, const char* path)
{
    std::string server = core::Settings::value("FIRNA_SERVER_URL");
    // Trailing slashes go because the path brings its own; a value of slashes alone counts as
    // unset.
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    if (!server.empty())
        return server + path;
    return "https://" + core::Settings::value(hostSetting) + path;
}

}

namespace server_roots {

std::string api() { return root("FIRNA_API_HOST", api::kRoot); }

std::string upload() { return root("FIRNA_UPLOAD_HOST", "/api/"); }

}
