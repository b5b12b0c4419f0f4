#pragma once

#include "firna/app/FNBaseViewController.h"

// Random teammate matching. This first form is the screen the lobby opens; the matching comes
// with the matching work.
class FNOneToOneGroupVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
