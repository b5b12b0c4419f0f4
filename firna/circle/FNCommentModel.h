#pragma once

#include "platform/core/Json.h"
#include "platform/core/Model.h"

#include <nlohmann/json.hpp> // `children` is held by value

#include <cstdint>
#include <string>
#include <vector>

// One comment of a post, top-level or a reply: the server's record with its direct replies
// (`children`, each of the same shape) kept as raw JSON until a cell flattens them.
struct FNCommentModel {
    int64_t itemId = 0; // JSON "id"
    int64_t circleId = 0; // the post
    int64_t superiorId = 0; // the comment answered; 0 for a top-level comment
    std::string content;
    std::string userName; // "" when the server sends null
    std::string userUid; // the author's id, kept as text
    std::string userUrl; // the author's avatar address
    std::string cerateTime; // "yyyy-MM-dd HH:mm:ss" (the server's spelling of the key)
    int64_t love = 0; // non-zero: liked by the signed-in user
    int64_t number = 0; // like count
    core::Json children; // the direct replies, raw
    int64_t moreType = 0; // on the phone only: taps on the more row so far

    FN_MODEL_DECLARE(FNCommentModel)
};
