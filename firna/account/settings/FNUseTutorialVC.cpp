/*
 * Sets up the shared card list for usage tutorials: the constructor passes its title, detail type
 * and icon choice, and describeList connects the page request to the rows.
 */
#include "firna/account/settings/FNUseTutorialVC.h"

#include "firna/net/ApiClients.h"

FNUseTutorialVC::FNUseTutorialVC()
    : FNTutorialCardList("使用教程", 1, nullptr)
{
}

void FNUseTutorialVC::describeList(FNListKit::Wiring& wiring)
{
    wiring.fetch = &FNUseTutorialVC::getUseTutorialList;
    wiring.applyRows = FNListKit::rowsInto(ArrList);
}

void FNUseTutorialVC::getUseTutorialList(const NetPager::PageRequest& request, NetResponseHandle done)
{
    apiClients().account.send(api_paths::useTutorialFind, request.params(), std::move(done));
}
