/*
 * Joins a listed API path to the root and reduces repeated slashes to one, then derives the canned
 * reply's relative document name from that result.
 */
#include "tools/devserver/ApiRoutes.h"

namespace devserver {

std::string collapseSlashes(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (const char c : path)
        if (c != '/' || out.empty() || out.back() != '/')
            out.push_back(c);
    return out;
}

std::string ApiRoute::routed() const { return collapseSlashes(std::string(api::kRoot) + path); }

std::string ApiRoute::document(std::string_view suffix) const { return routed().substr(1) + std::string(suffix); }

}
