#pragma once

#include "firna/common/FNCircleListDataModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The page of a user's own posts inside a profile.
struct FNMinePageVo {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNCircleListDataModel> list;

    FN_MODEL_DECLARE(FNMinePageVo)
};

// One user's profile for a home page: the `data` of "user/getUserInfo" (the signed-in user) and
// of "user/getTouUserInfo" (another user). Integers the server leaves out read 0, texts "".
struct FNMineInfoModel {
    std::string levelSort; // 1-based level rank; picks the level badge colour
    std::string levelName;
    std::string name;
    int64_t collection = 0; // posts in favourites
    int64_t sex = 0;
    int64_t look = 0; // posts in the viewing history
    FNMinePageVo pageVo; // the requested page of the user's posts (empty when absent)
    int64_t skill = 0; // the header's days figure
    int64_t love = 0; // posts liked
    std::string avatar;
    std::string signature;
    int64_t snowNumber = 0; // snow fields lit
    core::Json list; // a top-level list the server may send; nothing reads it
    int64_t shows = 0; // non-zero hides the signature; 1 also collapses the medal strip
    int64_t privacy = 0;
    int64_t tsan = 0; // likes received
    int64_t concern = 0; // users followed
    int64_t con = 0; // the signed-in user towards this one: 2 following, 3 mutual, else not
    int64_t fans = 0;

    FN_MODEL_DECLARE(FNMineInfoModel)
};
