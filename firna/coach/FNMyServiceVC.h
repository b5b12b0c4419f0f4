#pragma once

#include "firna/app/FNBaseViewController.h"

// The coach's services and orders. This first form is the screen the centre opens; the lists
// come with the services work.
class FNMyServiceVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
