#pragma once

#include "platform/core/Model.h"

#include <string>

// The user's current team: the `data` of "user/getUserTeam". All fields are text.
struct FNUserIsTeamModel {
    std::string status;   // "1" when the user is in a team
    std::string teamName; // the team code
    std::string number;   // head count
    std::string captain;  // "1" for the captain
    std::string imCode;   // the team's chat group
    FN_MODEL_DECLARE(FNUserIsTeamModel)
};
