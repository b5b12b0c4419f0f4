#pragma once

#include "firna/common/FNCreationUserModel.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One full post: the `data` of "circle/findOne", read by the post details, and the row of the
// favourites page. Texts the server leaves out read "", integers 0.
struct FNCircleOneModel {
    std::string itemId; // JSON "id"; its integer value is the comments' circleId
    std::string title;
    std::string text; // the body text
    std::string cover; // cover picture address; an image post without content shows it alone
    std::string content; // image post: picture addresses joined by ","; video post: the video's address
    std::string type; // "1" a video post, "2" an image post
    std::string userUid; // the author
    std::string userName;
    std::string userUrl; // the author's avatar address
    int64_t love = 0; // 2 liked by the signed-in user, anything else not
    int64_t thumbs = 0; // like count
    int64_t collection = 0; // favourite count
    int64_t collectionStatus = 0; // 2 among the signed-in user's favourites
    int64_t comments = 0; // comment count
    int64_t concern = 0; // 2 following the author, 3 following each other, else not
    int64_t creation = 0; // 2 co-created (the co-creators are shown); 1 without co-creators
    std::vector<FNCreationUserModel> users; // the co-creators
    std::string createTime; // "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ"
    std::string status;
    std::string idList;
    std::string ids;

    FN_MODEL_DECLARE(FNCircleOneModel)
};
