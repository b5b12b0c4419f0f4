#include "firna/account/settings/FNUseTutorialVC.h"

#include <nlohmann/json.hpp>

FNUseTutorialVC::FNUseTutorialVC()
    : FNTutorialCardList("使用教程", 1, nullptr)
{
}

void FNUseTutorialVC::refresh()
{
    page = 1;
    getUseTutorialList();
}

void FNUseTutorialVC::getUseTutorialList()
{
    ask(api_paths::useTutorialFind, core::Json { { "page", page }, { "size", 20 }, { "data", core::Json::object() } }, page);
}

void FNUseTutorialVC::arrived(const FNTutorialListModel& list, int64_t requestedPage)
{
    model = list;
    if (requestedPage == 1)
        ArrList.clear();
    ArrList.insert(ArrList.end(), model.list.begin(), model.list.end());
    if (!model.list.empty())
        page = requestedPage + 1;
    showRows(model.list.size());
}
