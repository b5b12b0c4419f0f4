#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The push switches of one user ("user/getSwitch"); saved whole, in this key-value form, with
// "user/setSwitch". 0 means off and any other value on; the app writes 1 and 0.
struct FNNotificateStatusModel {
    std::string itemId; // "id"
    std::string userUid;
    int64_t thumbs = 0; // likes
    int64_t comments = 0; // comments
    int64_t notice = 0; // notices
    int64_t friends = 0; // friends
    int64_t concern = 0; // follows
    int64_t privates = 0; // private messages
    FN_MODEL_DECLARE(FNNotificateStatusModel)
};
