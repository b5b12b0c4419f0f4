#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// One post of the circle, as the post tile and the personal lists read it.
struct FNCircleOneModel {
    std::string itemId;   // JSON "id"
    std::string type;     // "1" a video post, "2" an image post
    std::string cover;    // picture address of the cover
    std::string title;
    std::string userName;
    std::string userUrl;  // avatar address of the author
    int64_t love = 0;     // 1 not liked, 2 liked by the user
    int64_t thumbs = 0;   // like count

    FN_MODEL_DECLARE(FNCircleOneModel)
};

// The same post record under the name the profile pages use for it.
using FNCircleListDataModel = FNCircleOneModel;
