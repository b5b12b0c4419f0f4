#pragma once

#include "api/Paths.h"

#include <string>
#include <string_view>

namespace devserver {

// A path of the app server's API as the server routes it, named from the API's one list
// (api/Paths.h), which the app's clients name their paths from too: the demo services put their
// rules on the server by these (DevServer::respond(route, …)), never by a path's text.
struct ApiRoute {
    const char* name; // the list's name of it ("circleFind")
    const char* path; // as the list writes it, relative to the API's root ("circle/find")
    const char* method; // "GET" or "POST", as the app sends it

    // The path the server routes: the root and the path, repeated slashes read as one
    // ("/app/circle/find"; "/app/login/getCode" of "/login/getCode").
    std::string routed() const;
    // The demo folder's document of its canned reply ("app/user/userInfo.json"); `suffix` names
    // one of a method (".GET.json").
    std::string document(std::string_view suffix = ".json") const;
};

// A path as the server routes it: its repeated slashes read as one ("/app//login/getCode" is
// "/app/login/getCode").
std::string collapseSlashes(std::string_view path);

namespace api_routes {

#define FIRNA_API_ROUTE(name, path, method) inline constexpr ApiRoute name { #name, path, #method };
    FIRNA_API_PATHS(FIRNA_API_ROUTE)
#undef FIRNA_API_ROUTE

#define FIRNA_API_ROUTE(name, path, method) name,
    // Every path of the API, in the list's order.
    inline constexpr ApiRoute all[] = { FIRNA_API_PATHS(FIRNA_API_ROUTE) };
#undef FIRNA_API_ROUTE

}

}
