#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// One message of the message list.
struct FNNotificationInfoModel {
    std::string itemId; // JSON "id": sent back when a friend request is answered
    std::string content; // the row's description
    std::string createTime; // UTC "yyyy-MM-dd'T'HH:mm:ss.SSSZ"
    std::string friendUid;
    std::string name; // the other user's name; the chat's title
    int64_t type = 0; // 1 system notice, 2 comment, 3 like, 4 friend request, 5 friend notice
    int64_t status = 0; // a friend request's state: 0 open, 1 refused, 2 agreed
    std::string userUid;
    std::string url; // avatar address of the other user
    std::string sendUid;
    std::string phone;

    FN_MODEL_DECLARE(FNNotificationInfoModel)
};
