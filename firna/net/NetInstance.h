#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <string>

class NetRequestEnty;

// Builds request entities. The API root is "https://", the app server's host (setting
// FIRNA_API_HOST) and "/app/"; the upload root is "https://", the upload host (FIRNA_UPLOAD_HOST)
// and "/api/". When the run-time setting FIRNA_SERVER_URL is set (a scheme, host and port such as
// "http://127.0.0.1:8080", for tests and the runner), it takes the place of "https://" and the
// host in both roots; the paths stay.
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
