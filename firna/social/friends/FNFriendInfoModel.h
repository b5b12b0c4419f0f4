#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One friend relation of the signed-in user (a row of "userFriend/find"). `select` is not sent:
// the circle's friend picker keeps its selection on the record.
struct FNFriendInfoModel {
    int64_t itemId = 0;
    int64_t block = 0;
    std::string deviceToken;
    std::string friendAvatar;
    std::string friendName;
    std::string friendUid;
    std::string phone;
    int64_t status = 0;
    std::string userUid;
    int64_t select = 0;

    FN_MODEL_DECLARE(FNFriendInfoModel)
};
