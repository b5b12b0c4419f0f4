#pragma once

#include "firna/app/FNBaseViewController.h"

// The talent's own service posts. This first form is the screen the centre opens; the list comes
// with the service-post work.
class FNTheContentPostVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
