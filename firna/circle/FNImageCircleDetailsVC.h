#pragma once

#include "firna/app/FNBaseViewController.h"

#include <string>

// The image post detail screen: the opener sets the post id and pushes it; the screen loads the
// post itself.
//
// For now it loads the post and shows its title; the details come with the circle's screens.
class FNImageCircleDetailsVC : public FNBaseViewController {
public:
    std::string itemId;

protected:
    void viewDidLoad() override;
};
