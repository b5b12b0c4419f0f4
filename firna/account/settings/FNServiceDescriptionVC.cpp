#include "firna/account/settings/FNServiceDescriptionVC.h"

#include <nlohmann/json.hpp>

FNServiceDescriptionVC::FNServiceDescriptionVC()
    : FNTutorialCardList("服务说明", 2, "ziyuan")
{
}

void FNServiceDescriptionVC::getEmploySerViceList() { ask(api_paths::serveExplainFind, core::Json::object(), 1); }

void FNServiceDescriptionVC::arrived(const FNTutorialListModel& list, int64_t)
{
    model = list;
    ArrList = model.list;
    showRows(model.list.size());
}
