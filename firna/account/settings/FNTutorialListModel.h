#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One reply page of the tutorial or the service-description list.
struct FNTutorialListModel {
    std::string pages;
    std::string total;
    std::vector<FNTutorialInfoModel> list;
    FN_MODEL_DECLARE(FNTutorialListModel)
};
