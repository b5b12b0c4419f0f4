#pragma once

#include "firna/social/teams/FNTeamMemberDataModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// A team and its members: the `data` of "helmetTeam/memberList".
struct FNTeamMemberModel {
    std::string status;
    std::string msg;
    std::string name; // shown as "%@的队伍"
    std::string number; // head count
    std::string time; // creation time, as it comes
    std::vector<FNTeamMemberDataModel> list;

    FN_MODEL_DECLARE(FNTeamMemberModel)
};
