#pragma once

#include "firna/app/FNBaseViewController.h"
#include "platform/location/Location.h"

#include <optional>

// Nearby skiers to invite. This first form is the screen the team page opens with the page's
// last position; the list comes with the nearby skiers work.
class FNNearbyFriendVC : public FNBaseViewController {
public:
    std::optional<loc::Location> myLocation;

protected:
    void viewDidLoad() override;
};
