#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One blocked friend (a row of "userFriend/find" with `block` 1).
struct FNMaskInfoModel {
    std::string itemId;
    std::string block;
    std::string deviceToken;
    std::string friendAvatar;
    std::string friendName;
    std::string friendUid;
    std::string phone;
    int64_t status = 0;
    std::string userUid;

    FN_MODEL_DECLARE(FNMaskInfoModel)
};
