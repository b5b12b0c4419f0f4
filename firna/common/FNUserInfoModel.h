#pragma once

#include "platform/core/Model.h"

#include <string>

// The signed-in user's profile: the `data` of "user/userInfo". All fields are text.
struct FNUserInfoModel {
    std::string userUid;
    std::string levelName;
    std::string gender; // "1" male, "2" female, anything else not given
    std::string avatar;
    std::string levelSort; // level position from 1; selects the level colour
    std::string name;
    std::string skill; // "1" single board, "2" double board, "3" both
    std::string signature;
    std::string sex;
    std::string phone;
    FN_MODEL_DECLARE(FNUserInfoModel)
};
