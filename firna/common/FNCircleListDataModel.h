#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// One listed post: a row of a "circle/find" page and of a profile's page of posts. The feeds read
// the id, title, cover, author, like state and count and type; the other fields are carried as
// the server sends them.
struct FNCircleListDataModel {
    std::string itemId; // JSON "id": passed to the post details and the like request
    std::string title;
    std::string cover; // cover picture address
    std::string userName;
    std::string userUrl; // the author's avatar address
    std::string userUid;
    int64_t love = 0; // 2 liked by the signed-in user, 1 not
    int64_t thumbs = 0; // like count
    int64_t comments = 0;
    std::string createTime;
    int64_t status = 0;
    std::string type; // "1" a video post, "2" an image post
    std::string collection; // favourite count, as text
    std::string collectionStatus; // "2" among the signed-in user's favourites
    std::string concern;
    std::string content;
    std::string creation; // "2" co-created
    std::string idList;
    std::string ids;
    std::string text;
    std::string users; // declared as text; not read

    FN_MODEL_DECLARE(FNCircleListDataModel)
};
