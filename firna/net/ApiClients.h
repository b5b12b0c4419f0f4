#pragma once

#include "firna/net/AccountClient.h"
#include "firna/net/Api.h"
#include "firna/net/ApiPaths.h"
#include "firna/net/CircleClient.h"
#include "firna/net/CoachClient.h"
#include "firna/net/DeviceClient.h"
#include "firna/net/MapsClient.h"
#include "firna/net/SkiingClient.h"
#include "firna/net/TeamsClient.h"
#include "firna/net/UploadClient.h"

#include <memory>

// The typed clients of the app's servers, one a domain, all made on one Api. The composition
// root makes them on the Api over HTTP and hands them to the screens (handOver, app/'s
// AppServices); a test hands over clients made on its recording fake. A screen names the request
// it makes (`apiClients().circle.requestcircleLoveWithParam(...)`) and never a path, a type or the
// Api: those are the clients'.
struct ApiClients {
    explicit ApiClients(const std::shared_ptr<Api>& api);

    std::shared_ptr<Api> api; // the one they are made on

    AccountClient account;
    CircleClient circle;
    TeamsClient teams;
    CoachClient coach; // coach and assist
    DeviceClient device;
    MapsClient maps;
    SkiingClient skiing;
    UploadClient uploads;

    // Hands the clients made on `api` to the screens.
    static void handOver(const std::shared_ptr<Api>& api);
};

// The clients the composition root handed to the screens.
const ApiClients& apiClients();
