/*
 * Only sets the title after the base setup; itemId is not read here.
 */
#include "firna/coach/FNMyCertificateVC.h"

void FNMyCertificateVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的证书");
}
