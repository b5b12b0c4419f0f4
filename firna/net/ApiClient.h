#pragma once

#include "firna/net/Api.h"
#include "firna/net/ApiRequest.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>

struct ApiPath;

// What every domain client shares: the Api it was made with and the making of a request value.
// Parameters are a dictionary (its entries are sent), an array (sent as it stands) or anything
// else (an empty dictionary is sent). Handlers follow the contract of NetResponseHandle.
// A request with the loading indicator shows it (queued on the main loop, so it runs before the
// request's hide) and hides it once, right before the handler.
class ApiClient {
public:
    explicit ApiClient(std::shared_ptr<Api> api);

    // A request to a path of the list whose screen names it (a paged list's, a form's), with or
    // without the loading indicator.
    void send(const ApiPath& path, const core::Json& param, NetResponseHandle handle, bool showsActivity = true) const;
    // The same for a path its screen holds as text (a list screen's, chosen by its kind), with the
    // loading indicator: the path must be one of the list (api_paths::all), which gives its type.
    // Any other path is sent nowhere: the handler gets (NO, null) on the main loop.
    void sendListed(const std::string& path, const core::Json& param, NetResponseHandle handle) const;

protected:
    static ApiRequest requestOf(const ApiPath& path, const core::Json& param, bool showsActivity);
    Api& api() const { return *m_api; }

private:
    std::shared_ptr<Api> m_api;
};
