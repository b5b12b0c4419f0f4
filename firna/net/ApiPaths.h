#pragma once

#include "api/Paths.h"
#include "firna/net/ApiRequest.h"

#include <cstdint>

// A path of the app server's API (relative to the API root) with the type it is sent as.
struct ApiPath {
    const char* path;
    int64_t type;
};

// Every path of the app server's API the app asks for, as the domain clients name them: the
// entries of the API's one list (api/Paths.h), which the demo server's routes name too, each with
// the type it is sent as (GET: parameters in the query; POST: a JSON body).
namespace api_paths {

#define FIRNA_API_PATH_DECLARE(name, text, kind) inline constexpr ApiPath name { text, NetRequestType##kind };
FIRNA_API_PATHS(FIRNA_API_PATH_DECLARE)
#undef FIRNA_API_PATH_DECLARE

#define FIRNA_API_PATH_ENTRY(name, text, kind) name,
inline constexpr ApiPath all[] = { FIRNA_API_PATHS(FIRNA_API_PATH_ENTRY) };
#undef FIRNA_API_PATH_ENTRY

}
