#pragma once

#include "platform/core/Model.h"

#include <string>

// A snow resort found at a position ("snowResorts/getName") or listed for a city
// ("snowResorts/getSnowByCity"). All fields are text; `lat` and `lon` are degrees.
struct FNSelectLocationModel {
    std::string itemId; // JSON "id", the resort's id
    std::string name;
    std::string address;
    std::string lat;
    std::string lon;
    std::string lin;
    FN_MODEL_DECLARE(FNSelectLocationModel)
};
