/*
 * Runs the base screen's setup first, then puts its own title on top.
 */
#include "firna/account/FNMaskListVC.h"

void FNMaskListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("拉黑列表");
}
