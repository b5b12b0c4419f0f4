/*
 * Sets the page's title and hides the inherited background layer when there is one.
 */
#include "firna/coach/courses/FNReservationSettingVC.h"

void FNReservationSettingVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("预约设置");
    if (layer_Bg)
        layer_Bg->hidden = true;
}
