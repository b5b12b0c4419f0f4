#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One ranked skier (all text): mileage in kilometres, drop in metres.
struct FNSkiingRankInfoModel {
    std::string userId;
    std::string name;
    std::string url;
    std::string km;
    std::string slope;
    FN_MODEL_DECLARE(FNSkiingRankInfoModel)
};

// A leaderboard: the ranked rows (best first) and the signed-in user's own figures.
struct FNSkiingRankModel {
    std::vector<FNSkiingRankInfoModel> list;
    std::string name;
    std::string km;
    std::string slope;
    std::string url;
    std::string userUid;
    int64_t index = 0;
    FN_MODEL_DECLARE(FNSkiingRankModel)
};
