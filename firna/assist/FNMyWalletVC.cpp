#include "firna/assist/FNMyWalletVC.h"

void FNMyWalletVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的钱包");
}
