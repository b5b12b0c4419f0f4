/*
 * Holds the one set of typed clients the screens share: handOver replaces it, or empties it when
 * given a null Api, and apiClients reads it.
 */
#include "firna/net/ApiClients.h"

#include "platform/core/Log.h"

#include <cstdlib>

namespace {

std::unique_ptr<ApiClients>& handed()
{
    // Built on first use, so a hand-over before main does not depend on the order in which source
    // files initialise their statics.
    static std::unique_ptr<ApiClients> clients;
    return clients;
}

}

ApiClients::ApiClients(const std::shared_ptr<Api>& api)
    : api(api)
    , account(api)
    , circle(api)
    , teams(api)
    , coach(api)
    , device(api)
    , maps(api)
    , skiing(api)
    , uploads(api)
{
}

void ApiClients::handOver(const std::shared_ptr<Api>& api)
{
    // The old set is destroyed here, so a reference obtained from apiClients() must not be kept
    // across a hand-over.
    handed() = api ? std::make_unique<ApiClients>(api) : nullptr;
}

const ApiClients& apiClients()
{
    auto& clients = handed();
    if (!clients) {
        // The composition root hands them over before main (AppServices): none is a broken build.
        core::logLine("no API clients were handed over");
        std::abort();
    }
    return *clients;
}
