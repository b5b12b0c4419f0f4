#pragma once

#include "firna/social/friends/FNFollowInfoModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One page of follows or fans; `total` counts the whole list.
struct FNFollowListModel {
    std::string pages;
    std::string total;
    std::vector<FNFollowInfoModel> list;

    FN_MODEL_DECLARE(FNFollowListModel)
};
