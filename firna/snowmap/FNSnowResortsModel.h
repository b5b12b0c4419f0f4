#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One resort of the server's resort list.
struct FNSnowResortsInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string name;
    std::string address;
    double lat = 0;
    double lon = 0;
    int64_t number = 0;
    std::string createTime;
    FN_MODEL_DECLARE(FNSnowResortsInfoModel)
};

// One page of the resort list ("snowResorts/find").
struct FNSnowResortsModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNSnowResortsInfoModel> list;
    FN_MODEL_DECLARE(FNSnowResortsModel)
};
