#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One display video of a coach: its name, description, video and cover addresses.
struct FNUserVideoInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string name;
    std::string url;
    std::string cover;
    std::string info;
    FN_MODEL_DECLARE(FNUserVideoInfoModel)
};

struct FNUserVideoListModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNUserVideoInfoModel> list;
    FN_MODEL_DECLARE(FNUserVideoListModel)
};
