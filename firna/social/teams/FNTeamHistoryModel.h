#pragma once

#include "firna/social/teams/FNTeamHistoryDataModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of the team history.
struct FNTeamHistoryModel {
    std::string pages;
    std::string total;
    std::vector<FNTeamHistoryDataModel> list;

    FN_MODEL_DECLARE(FNTeamHistoryModel)
};
