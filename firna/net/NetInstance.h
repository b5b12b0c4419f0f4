#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <string>

class NetRequestEnty;

// Builds request entities on the app server's roots (server_roots, foundation/ServerRoots.h: the API
// root "https://" FIRNA_API_HOST "/app/", the upload root "https://" FIRNA_UPLOAD_HOST "/api/",
// or FIRNA_SERVER_URL in place of the scheme and host when it is set).
class NetInstance {
public:
    static NetInstance& shareInstance();

    // The API root, read from the settings at each call.
    std::string baseUrl() const;
    std::string uploadBaseUrl() const;

    // A new entity for the relative path and type code: the address (root and path, percent-
    // encoded with the characters allowed in a URL query) and the entity type (code − 1 for the
    // codes 1 to 4, POST JSON for any other).
    std::shared_ptr<NetRequestEnty> commonRequestEnty(int64_t type, const std::string& appendUrlString) const;

    // The parameters every request carries: none, an empty dictionary.
    core::Json basicParameter() const;

private:
    NetInstance() = default;
};
