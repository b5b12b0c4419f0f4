/*
 * Holds one page of blocked friends, with both counts kept as text, unlike those of
 * FNFriendsModel.
 */
#pragma once

#include "firna/social/friends/FNMaskInfoModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One page of blocked friends.
struct FNMaskListModel {
    std::string pages;
    std::string total;
    std::vector<FNMaskInfoModel> list;

    FN_MODEL_DECLARE(FNMaskListModel)
};
