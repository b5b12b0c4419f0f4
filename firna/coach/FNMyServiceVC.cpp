#include "firna/coach/FNMyServiceVC.h"

void FNMyServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的服务");
}
