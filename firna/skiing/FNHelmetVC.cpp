#include "firna/skiing/FNHelmetVC.h"

#include "firna/common/LPUserDefaults.h"

#include <nlohmann/json.hpp>

void FNHelmetVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    auto status = LPUserDefaults::valueWithKey("deviceConnectStatus");
    m_helmetConnected = status.is_string() && status.get<std::string>() == "1";
}
