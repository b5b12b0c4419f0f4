#pragma once

#include "firna/app/FNBaseViewController.h"

// The display videos. This first form is the screen the centre opens; the list comes with the
// display-video work.
class FNDisplayVideoVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
