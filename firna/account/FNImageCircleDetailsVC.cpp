/*
 * Hands itself and its itemId to the shared details loader on load.
 */
#include "firna/account/FNImageCircleDetailsVC.h"

#include "firna/account/FNCircleDetailsLoader.h"

void FNImageCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
