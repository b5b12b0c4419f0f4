#pragma once

#include "platform/core/Model.h"

#include <string>

// A ski level offered as the matching filter: an item of "user/findList".
struct FNLevelListModel {
    std::string uid; // sent as `levelUid`
    std::string level;
    std::string levelSort;

    FN_MODEL_DECLARE(FNLevelListModel)
};

// The skier that "user/random" matched. Numbers come as the server wrote them.
struct FNMatchFriendsModel {
    std::string userUid;
    std::string name;
    std::string avatar;
    std::string sex; // "1" male, "2" female
    std::string levelName;
    std::string levelSort; // 1 to 20 picks the level colour
    std::string distance; // kilometres
    std::string snowResortsName;

    FN_MODEL_DECLARE(FNMatchFriendsModel)
};
