#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One snow field of the lit-field query.
struct FNSnowParkLightInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string name;
    std::string address;
    std::string date; // when it was lit, as the server sends it
    int64_t type = 0; // 1 lit, 2 not lit
    FN_MODEL_DECLARE(FNSnowParkLightInfoModel)
};

// One page of the lit-field query ("userSnow/find").
struct FNSnowParkLightListModel {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNSnowParkLightInfoModel> list;
    FN_MODEL_DECLARE(FNSnowParkLightListModel)
};
