#include "firna/account/settings/FNServiceDescriptionVC.h"

#include "firna/net/ApiClients.h"
#include "platform/core/WhileAlive.h"

FNServiceDescriptionVC::FNServiceDescriptionVC()
    : FNTutorialCardList("服务说明", 2, "ziyuan")
{
}

void FNServiceDescriptionVC::describeList(FNListKit::Spec& spec)
{
    spec.fetch = &FNServiceDescriptionVC::getEmploySerViceList;
    spec.applyRows = FNListKit::rowsInto(ArrList);
    spec.loadMore = core::whileAlive(this, [](FNServiceDescriptionVC& self) { self.m_pager->refresh(); });
}

void FNServiceDescriptionVC::getEmploySerViceList(const NetPager::PageRequest&, NetResponseHandle done)
{
    apiClients().account.send(api_paths::serveExplainFind, core::Json::object(), std::move(done));
}
