#pragma once

#include "platform/core/Model.h"

#include <string>

// One member of a team (a row of "helmetTeam/memberList"). All text.
struct FNTeamMemberDataModel {
    std::string userId; // sent as `userUid` by expel and transfer
    std::string isCaptain; // "1" for the captain
    std::string name;
    std::string url; // avatar address
    std::string phone;
    std::string achievement; // level title on the badge
    std::string level; // level rank; picks the badge colour
    std::string mathCode;

    FN_MODEL_DECLARE(FNTeamMemberDataModel)
};
