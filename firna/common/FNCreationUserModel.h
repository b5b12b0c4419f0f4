#pragma once

#include "platform/core/Model.h"

#include <string>

// One co-creator of a full post.
struct FNCreationUserModel {
    std::string name;
    std::string avator; // avatar address (the server's spelling)

    FN_MODEL_DECLARE(FNCreationUserModel)
};
