#include "account/FNVIideoCircleDetailsVC.h"

#include "account/FNCircleDetailsLoader.h"

void FNVIideoCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
