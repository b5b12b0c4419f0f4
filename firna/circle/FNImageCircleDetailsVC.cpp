#include "firna/circle/FNImageCircleDetailsVC.h"

#include "firna/circle/FNCircleDetailsLoader.h"

void FNImageCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
