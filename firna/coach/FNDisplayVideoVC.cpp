/*
 * Sets the title once the base class has done its setup.
 */
#include "firna/coach/FNDisplayVideoVC.h"

void FNDisplayVideoVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("展示视频");
}
