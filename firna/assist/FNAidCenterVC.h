#pragma once

#include "firna/app/FNBaseViewController.h"

// The ski-assist centre. This first form is the screen the role hub opens; the coaches, talents
// and bookings come with the ski-assist work.
class FNAidCenterVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
