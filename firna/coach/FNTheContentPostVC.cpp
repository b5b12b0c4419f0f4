/*
 * Sets the screen's title once the base class has loaded.
 */
#include "firna/coach/FNTheContentPostVC.h"

void FNTheContentPostVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的发布");
}
