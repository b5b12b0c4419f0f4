/*
 * Holds one page of friends, with integer counts that read 0 until a page is decoded.
 */
#pragma once

#include "firna/social/friends/FNFriendInfoModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One page of friends.
struct FNFriendsModel {
    int64_t total = 0;
    int64_t pages = 0;
    std::vector<FNFriendInfoModel> list;

    FN_MODEL_DECLARE(FNFriendsModel)
};
