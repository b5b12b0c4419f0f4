#include "firna/app/AppServices.h"

#include "firna/common/FNUserFeedback.h"
#include "firna/net/HttpApi.h"
#include "firna/net/NetApiManager.h"

#include <memory>

namespace app_services {

void install()
{
    static const auto api = std::make_shared<HttpApi>();
    static const auto feedback = std::make_shared<FNUserFeedback>();
    NetApiManager::install(api);
    UserFeedback::install(feedback);
}

}
