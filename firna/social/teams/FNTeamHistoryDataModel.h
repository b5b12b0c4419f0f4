#pragma once

#include "platform/core/Model.h"

#include <string>

// A team the user was in (a row of "userInviteTeam/find"). All text.
struct FNTeamHistoryDataModel {
    std::string teamCode;
    std::string imCode; // the team's chat group
    std::string userUid;
    std::string createTime;

    FN_MODEL_DECLARE(FNTeamHistoryDataModel)
};
