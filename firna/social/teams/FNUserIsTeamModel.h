#pragma once

#include "platform/core/Model.h"

#include <string>

// The user's current team: the `data` of "user/getUserTeam". All fields are text; any may be
// absent (then "").
struct FNUserIsTeamModel {
    std::string status; // "1" when the user is in a team, "0" when not
    std::string teamName; // the team code (the number members type to join)
    std::string number; // head count
    std::string captain; // "1" for the captain
    std::string type; // "0" a group team; anything else a one-to-one team from random matching
    std::string imCode; // the team's chat group

    // Membership as every reader takes it: `status` "1".
    bool inTeam() const { return status == "1"; }
    FN_MODEL_DECLARE(FNUserIsTeamModel)
};
