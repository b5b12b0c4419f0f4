#pragma once

#include "firna/app/FNBaseViewController.h"

// Create a team or join one by its team number and password. This first form is the screen the
// lobby opens; its forms come with the create-and-join work.
class FNFriendGroupVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
