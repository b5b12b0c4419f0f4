#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One follow relation (a row of "userPublicity/findList"): the user the row stands for is
// `publicityUid`. All text.
struct FNFollowInfoModel {
    std::string itemId;
    std::string createTime;
    std::string publicityUid;
    std::string publicityName;
    std::string publicityUrl;
    std::string userUid;
    std::string type;

    FN_MODEL_DECLARE(FNFollowInfoModel)
};
