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

    // A request to a path of the list that its screen chooses (a paged list's, a form's), with or
    // without the loading indicator.
    void send(const ApiPath& path, const core::Json& param, NetResponseHandle handle, bool showsActivity = true) const;

protected:
    static ApiRequest requestOf(const ApiPath& path, const core::Json& param, bool showsActivity);
    Api& api() const { return *m_api; }

private:
    std::shared_ptr<Api> m_api;
};
