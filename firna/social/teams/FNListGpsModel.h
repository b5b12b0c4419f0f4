#pragma once

#include "platform/core/Model.h"
#include "platform/location/Location.h"

#include <optional>
#include <string>

// One team member's last position: an item of "helmetTeam/getListGps".
struct FNListGpsModel {
    std::string name;
    std::string avatar;
    std::string userUid;
    std::string lat; // decimal degrees, as text
    std::string lon;

    // The position when `lat` and `lon` are both decimal numbers of a real place; nothing for an
    // empty or malformed text, a value out of range, or (0, 0), which stands for "not known".
    std::optional<loc::Coordinate> coordinate() const;

    FN_MODEL_DECLARE(FNListGpsModel)
};
