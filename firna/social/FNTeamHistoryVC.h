#pragma once

#include "firna/app/FNBaseViewController.h"

// The teams the user was in. This first form is the screen the lobby opens; the list comes with
// the team history work.
class FNTeamHistoryVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
