#pragma once

#include "platform/core/Model.h"

#include <string>
#include <vector>

// One resort of the snow-park list (all text).
struct FNSnowParkModel {
    std::string itemId; // JSON "id"
    std::string createTime;
    std::string name;
    std::string address;
    std::string lat;
    std::string lon;
    FN_MODEL_DECLARE(FNSnowParkModel)
};

// One page of the snow-park list.
struct FNSnowParkListModel {
    std::string pages;
    std::string total;
    std::vector<FNSnowParkModel> list;
    FN_MODEL_DECLARE(FNSnowParkListModel)
};
