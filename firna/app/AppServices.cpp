/*
 * Makes one HttpApi and one feedback object on the first call and hands over the same two on later
 * calls.
 */
#include "firna/app/AppServices.h"

#include "firna/common/FNUserFeedback.h"
#include "firna/net/ApiClients.h"
#include "firna/net/HttpApi.h"

#include <memory>

namespace app_services {

void install()
{
    static const auto api = std::make_shared<HttpApi>();
    static const auto feedback = std::make_shared<FNUserFeedback>();
    ApiClients::handOver(api);
    UserFeedback::install(feedback);
}

}
