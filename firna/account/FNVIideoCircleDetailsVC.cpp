/*
 * Hands itself and `itemId` to the shared loader, so the id must be set before the view loads.
 */
#include "firna/account/FNVIideoCircleDetailsVC.h"

#include "firna/account/FNCircleDetailsLoader.h"

void FNVIideoCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
