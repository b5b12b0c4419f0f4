#include "firna/circle/FNVIideoCircleDetailsVC.h"

#include "firna/circle/FNCircleDetailsLoader.h"

void FNVIideoCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
