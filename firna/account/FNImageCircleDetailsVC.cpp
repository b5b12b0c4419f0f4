#include "account/FNImageCircleDetailsVC.h"

#include "account/FNCircleDetailsLoader.h"

void FNImageCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    FNCircleDetailsLoader::load(*this, itemId);
}
