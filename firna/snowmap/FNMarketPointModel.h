#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// A market (contact) point of a resort: a named place with a description and a position.
struct FNMarketPointModel {
    int64_t itemId = 0; // JSON "id"
    std::string snowResortsId;
    std::string name;
    std::string descriptionStr; // JSON "description"
    double lat = 0;
    double lon = 0;
    FN_MODEL_DECLARE(FNMarketPointModel)
};
