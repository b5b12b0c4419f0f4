/*
 * Runs the base screen's setup first, then sets its own title.
 */
#include "firna/account/FNMyPrivateMsgVC.h"

void FNMyPrivateMsgVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的私信");
}
