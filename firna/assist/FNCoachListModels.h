#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One professional coach of the lobby list and of the matching results.
struct FNCoachLInfoModel {
    std::string avatar;
    std::string createTime;
    std::string itemId; // JSON "id"
    std::string ids;
    std::string name;
    int64_t number = 0; // the coach's certificates
    std::string phone;
    std::string sex; // "1" male, "2" female
    std::string signature;
    std::string skill; // "1" 单板, "2" 双板, "3" both
    std::string snowResortsId;
    std::string userUid;
    FN_MODEL_DECLARE(FNCoachLInfoModel)
};

// One page of coaches.
struct FNCoachListModel {
    std::string pages;
    std::string total;
    std::vector<FNCoachLInfoModel> list;
    FN_MODEL_DECLARE(FNCoachListModel)
};
