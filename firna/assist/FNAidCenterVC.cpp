#include "firna/assist/FNAidCenterVC.h"

void FNAidCenterVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("助滑");
}
