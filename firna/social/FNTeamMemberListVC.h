#pragma once

#include "firna/app/FNBaseViewController.h"

// The team page, root of the team tab while the user is in a team. This first form is the screen
// the device tab puts there and the way into the team chat; the member list comes with the team
// features.
class FNTeamMemberListVC : public FNBaseViewController {
public:
    // Opens the team chat in push-to-talk mode (tab bar hidden) for the team of the device tab's
    // last team record.
    void jumpToChatVCButton();
};
