#pragma once

#include "firna/app/FNBaseViewController.h"

// The team page, root of the team tab while the user is in a team. This first form is the screen
// the device tab puts there; the member list and the team chat come with the team features.
class FNTeamMemberListVC : public FNBaseViewController {
};
