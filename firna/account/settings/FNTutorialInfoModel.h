#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One help text of the tutorial or service-description list: its title and id (the text itself
// is fetched by the detail screen).
struct FNTutorialInfoModel {
    std::string itemId; // "id"
    std::string name; // the row title and the detail screen's title
    std::string createTime;
    FN_MODEL_DECLARE(FNTutorialInfoModel)
};
