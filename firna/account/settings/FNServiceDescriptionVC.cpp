/*
 * Fills in the shared card list for one endpoint: a title, detail type 2, an icon and a fetch that
 * ignores the page asked for.
 */
#include "firna/account/settings/FNServiceDescriptionVC.h"

#include "firna/net/ApiClients.h"
#include "platform/core/WhileAlive.h"

FNServiceDescriptionVC::FNServiceDescriptionVC()
    : FNTutorialCardList("服务说明", 2, "ziyuan")
{
}

void FNServiceDescriptionVC::describeList(FNListKit::Wiring& wiring)
{
    wiring.fetch = &FNServiceDescriptionVC::getEmploySerViceList;
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // A refresh replaces the rows, whereas appending would repeat the whole list.
    wiring.loadMore = core::whileAlive(this, [](FNServiceDescriptionVC& self) { self.m_pager->refresh(); });
}

void FNServiceDescriptionVC::getEmploySerViceList(const NetPager::PageRequest&, NetResponseHandle done)
{
    apiClients().account.send(api_paths::serveExplainFind, core::Json::object(), std::move(done));
}
