#pragma once

#include "platform/core/Model.h"

#include <string>

// A skier near the user: an item of "user/annex". `invite` is the state of the user's invitation
// to that skier: "0" none yet, "1" invited, "2" joined, "3" refused.
struct FNNearbyFriendModel {
    std::string userUid;
    std::string status;
    std::string distance; // kilometres, as the server writes it
    std::string avator; // the picture's address (the server's spelling)
    std::string name;
    std::string gender; // "1" male, "2" female, "0" not said
    std::string invite;

    FN_MODEL_DECLARE(FNNearbyFriendModel)
};
