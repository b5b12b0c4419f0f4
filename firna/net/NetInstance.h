#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <string>

// Builds request entities on the app server's roots (server_roots, foundation/ServerRoots.h: the API
// root "https://" FIRNA_API_HOST "/app/", the upload root "https://" FIRNA_UPLOAD_HOST "/api/",
// or FIRNA_SERVER_URL in place of the scheme and host when it is set).
class NetInstance {
public:
    static NetInstance& shareInstance();

    // The API root, read from the settings at each call.
    std::string baseUrl() const;
    std::string uploadBaseUrl() const;

    // The address of a request of the type code and relative path: its root (the upload root for
    // the uploads) and path, percent-encoded with the characters allowed in a URL query.
    std::string commonRequestUrl(int64_t type, const std::string& appendUrlString) const;
    // How a type code is sent: 0 GET, 1 POST JSON, 2 multipart single picture, 3 multipart
    // picture list (code − 1 for the codes 1 to 4, POST JSON for any other).
    static int32_t entityType(int64_t type);

    // The parameters every request carries: none, an empty dictionary.
    core::Json basicParameter() const;

private:
    NetInstance() = default;
};
