#pragma once

#include "firna/base/FNBaseViewController.h"

// "预约设置": nothing more yet than its title.
class FNReservationSettingVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
