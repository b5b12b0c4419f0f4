#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// The `data` of "userLevel/findUserLevel": the level and the experience towards the next one.
struct FNUserLevelModel {
    std::string level; // the current level
    std::string levelName; // the next level's name
    std::string levelSort;
    std::string uid;
    int64_t userExp = 0; // experience points
    int64_t upTime = 0; // points the next level needs
    FN_MODEL_DECLARE(FNUserLevelModel)
};
