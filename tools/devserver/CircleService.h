#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>

namespace devserver {

class DemoState;
class DevServer;

// The demo server's circle of posts, behind the feed requests under /app/: "circle/find" (POST
// {`page` from 1, `size`, `data.type`}: type 1 the newest posts first, type 2 the most liked first,
// ties newest first) and "circle/love" (GET `id`: flips the demo user's like of that post and its
// count; an unknown or missing id is refused with status 500 and a message).
//
// The post details too: "circle/findOne" (POST, the id under `type`: the post with the demo
// user's favourite state `collectionStatus`, the follow state `concern` of its author and its
// comment count), "circle/collection" (GET `id`: flips the favourite), "userPublicity/publicity"
// (POST `publicityUid`: flips the follow; "userPublicity/findList" lists the follows, newest
// first, or with `data.type` 1 the fans), and each post's comments: "circle/commentsFind" (GET
// `id`: the top-level comments, each with its replies nested in `children`), "circle/commentsInsert"
// (POST `circleId`, `superiorId`, `content`), "circle/commentsLove" (POST `id`: flips the like)
// and "circle/commentsDelete" (POST `id` as text: the comment and the replies under it; only the
// comment's author or the post's may delete). The demo user's own lists (POST, paged like the
// feed): "circle/findCollection" (the favourites), "circle/findLove" (the liked posts), both newest
// first, and "circle/findRecord" (the posts the user opened, the latest first); "circle/deleted"
// (POST `id`) removes one of the user's own posts with its comments.
//
// Start state: a document {"me": {userUid, userName, userUrl}, "posts": [post...], "comments":
// [comment...], "follows": [person...], "fans": [person...]} (a person {userUid, name, url,
// createTime}: whom the demo user follows since when, and who follows the demo user); posts in the order they were published, oldest first, each an object with a
// text or number `id` (unique), `type` "1" or "2", `title`, `cover`, `userName`, `userUrl`,
// `userUid`, `thumbs` (likes) and `love` (2 when the demo user likes it, 1 otherwise), and any
// further fields of the post record (`content`, `text`, `creation`, `users` ...; a `content` of
// "upload:PATH" is read out as PATH under the server's upload root, /api/); comments oldest
// first, each with a number `id`, `circleId`, `superiorId` (0 at the top), `content`, `userUid`,
// `userName`, `userUrl`, `cerateTime`, `number` and `love`; `viewed` (optional), the ids of the
// posts the demo user opened, the latest first. A post's `collectionStatus` is 2 while it is one of
// the demo user's favourites.
class CircleService {
public:
    // Nullptr (and `error` set) when the document is not as above.
    static std::shared_ptr<CircleService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    // What a peer's profile carries of the circle: the user's posts, newest first, paged by the
    // body's `page` and `size` (`pageVo`), whether the demo user follows them (`con` 2 or 1), and
    // their counts of follows and fans as their lists hold them (`concern` 0, `fans` 1 while the
    // demo user follows them, else 0).
    nlohmann::json profileExtras(const std::string& userUid, const nlohmann::json& body) const;

    // The demo user's own profile, "user/getUserInfo" (POST, paged like the feed): the fixed
    // reply `profileDocument` ({"status", "msg", "data"}) with the user's own posts of the circle
    // in `data.pageVo`, so a post the user publishes shows on their home page and each one opens.
    // False when the document has no `data` object.
    // Its `concern`, `fans`, `collection`, `love` and `look` are the counts of the follows, fans,
    // favourites, liked and opened posts lists, `tsan` the likes of the user's own posts; `extras` (when set)
    // adds fields of other services (the skiing days) at each request.
    bool installOwnProfile(DevServer& server, const std::string& profileDocument, std::function<nlohmann::json()> extras = {});

    // The demo user's name and avatar from now on: on their posts and comments too.
    void setOwnNameAndAvatar(const std::string& name, const std::string& avatar);

    // What the requests changed, as a document, and back (a demo that remembers its runs):
    // restoreState checks the document whole and changes nothing unless it is one saveState
    // made; with `apply` false it only checks.
    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);
    // Grows after each request that may have changed what saveState returns (and after a restore):
    // while it stands still, saveState is what it was.
    uint64_t changeCount() const;
    // Keeps the same in `state` (a demo that remembers its runs) in three sections, so that a
    // change writes only its own: "circle" (the posts and follows; it reads saveState's whole
    // document too, as earlier runs kept it), "circle-comments" (a journal: a new comment is one
    // line added to its log) and "circle-viewed" (the posts opened, oldest first: a lazy journal,
    // as opening a post is a read).
    void keepIn(DemoState& state);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
