#pragma once

// The circle's state behind CircleService, shared by its files: CircleService.cpp (the service,
// its documents and what it keeps), CirclePosts.cpp (the posts, their lists, the follows),
// CircleComments.cpp (the comments and their lists) and CircleKept.cpp (the kept parts' versions).

#include "tools/devserver/CircleService.h"
#include "tools/devserver/DevServer.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/net/TextSplice.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace devserver {

struct CircleService::State {
    mutable std::mutex mutex;
    std::vector<nlohmann::json> posts; // oldest first
    std::vector<nlohmann::json> comments; // oldest first, flat (`superiorId` links them)
    nlohmann::json me = nlohmann::json::object();
    std::set<std::string> followed;
    std::map<std::string, std::string> followTimes; // when the demo user followed each one
    std::vector<std::string> followOrder; // the followed users, oldest follow first
    std::vector<nlohmann::json> fans; // the demo user's fans, {userUid, name, url, createTime}
    std::map<std::string, nlohmann::json> people; // the names and avatars of the document's follows and fans
    std::vector<std::string> viewed; // the posts the demo user opened, the latest first
    int64_t nextCommentId = 1;
    std::atomic<uint64_t> changes { 0 }; // moves after each request that may have changed the above

    // The parts kept apart in a DemoState (keepIn), each with a version that moves with every
    // change to it (under `mutex`): the posts and follows, the comments and the posts opened.
    // The last two grow: since `wholeAt` (the version of the last other change) each version
    // added one comment (the list was `listAt` long then) or one post opened (openedSince).
    enum Part { Posts,
        Comments,
        Viewed,
        kParts };
    struct PartVersion {
        std::atomic<uint64_t> version { 0 };
        uint64_t wholeAt = 0;
        size_t listAt = 0;
    };
    std::array<PartVersion, kParts> parts;
    std::vector<std::string> openedSince; // the posts opened since Viewed's last other change, oldest first
    static constexpr size_t kMostOpenedKept = 4096; // past it, the posts opened are written whole
    void rewrote(Part part);
    void rewroteAll();
    // A part's document as kept (under `mutex`); the posts opened oldest first, as a list that
    // grows at its end.
    nlohmann::json partDocument(Part part) const;
    // What a growing part gained since version `since` (under `mutex`), each {"comments": comment}
    // or {"opened": id}, oldest first; nullopt when it changed otherwise since then.
    std::optional<std::vector<nlohmann::json>> addedSince(Part part, uint64_t since, uint64_t& version) const;
    // Each post's comment list as last written, with its entity tag: a list of thousands of
    // threads is written once, not for every request. A change drops the kept lists it may touch
    // (dropListsShowing; all of them when it touches what every list reads: the comments at large,
    // the upload root), and they are written whole at their next request; a new thread is added to
    // its post's kept list (threadAdded).
    struct WrittenList {
        std::string etag;
        std::string body;
        // The last thread added to it, as a splice of the text it had under `earlierTag`, for a
        // client that keeps that text (a 226 answer); none after a whole write.
        std::string earlierTag;
        std::optional<net::TextSplice> added;
        bool marked = false; // it names a demo picture the server reads out as it goes
    };
    std::unordered_map<std::string, WrittenList> writtenLists;
    // Tags are this state's own ("\"<instance>-<n>\""): a list kept by a client of another run
    // of the server never matches one of this run.
    const std::string tagPrefix = [] {
        std::random_device random;
        char text[32];
        std::snprintf(text, sizeof text, "%08x%08x", random(), random());
        return std::string(text);
    }();
    uint64_t tagsGiven = 0;
    std::string newTag() { return "\"" + tagPrefix + "-" + std::to_string(++tagsGiven) + "\""; }
    const DevServer* host = nullptr; // the server it answers on: its upload root is host's /api/

    // Where the comments are, by their place in `comments`: by id, each post's threads (its
    // top-level comments) and the replies under each comment, oldest first. Made again after
    // comments go (a delete, a restore); a new comment is added to it.
    struct CommentIndex {
        bool built = false;
        std::unordered_map<int64_t, size_t> byId; // the first comment of an id
        std::unordered_map<std::string, std::vector<size_t>> threads; // by post id
        std::unordered_map<int64_t, std::vector<size_t>> replies; // by the id they answer
        std::unordered_map<std::string, int64_t> perPost; // comments of each post, replies included
        bool repeatedIds = false; // two stored comments share an id
    };
    mutable CommentIndex index;

    void indexComment(size_t at) const;

    const CommentIndex& commentIndex() const;

    // The post whose comment list shows the comment of this id: the post of the thread it is
    // under, or "" when no list shows it (no such comment, or what it answers is gone or leads
    // round). None while ids repeat: replies then show under each comment of their id, in any
    // thread of any post.
    std::optional<std::string> postShowing(int64_t id) const;

    // The kept comment lists of these posts (of all posts when none) are written whole at their
    // next request.
    void dropLists(const std::optional<std::string>& postId);
    void dropListsShowing(int64_t commentId) { dropLists(postShowing(commentId)); }

    // A post as it goes out: "upload:PATH" addresses of its cover and pictures read as PATH under
    // the upload root.
    nlohmann::json readOut(nlohmann::json post) const;

    // A request's answer, once what it changed is in place.
    Reply changed(Reply reply);

    nlohmann::json* post(const std::string& id);

    int64_t commentCount(const std::string& postId) const;

    // The post as the details read it.
    nlohmann::json details(const nlohmann::json& stored) const;

    Reply findOne(const nlohmann::json& body);

    // The post leads the demo user's viewing history (once in it).
    void view(const std::string& id);

    // The demo user's favourites and liked posts, newest first, and the posts they opened, the
    // latest first.
    enum class Own { Favourites,
        Liked,
        Viewed };
    std::vector<const nlohmann::json*> ownPosts(Own which) const;
    // "circle/findCollection", "circle/findLove" and "circle/findRecord": one of those lists,
    // paged, its counts as texts.
    Reply ownList(const nlohmann::json& body, Own which) const;

    // "circle/deleted" (`id`): one of the demo user's own posts goes, with its comments.
    Reply deletePost(const nlohmann::json& body);

    Reply collect(const std::string& id);

    Reply follow(const nlohmann::json& body);

    // A user's name and avatar: from the document's people, else from a post of theirs.
    std::pair<std::string, std::string> person(const std::string& uid) const;

    // "userPublicity/findList": the demo user's follows, newest first, or with `data.type` 1 their
    // fans; for another user (`data.userUid`), their only known fan is the demo user, when
    // following them, and their follows are not known.
    Reply publicityList(const nlohmann::json& body);

    class CommentsWriter; // CircleComments.cpp

    // A post's comment list: its threads, oldest first, each with every reply under it. It
    // carries an entity tag; asked for with the tag of the list as it still is (If-None-Match),
    // the answer is 304 with no body.
    Reply findComments(const std::string& postId, const std::string& ifNoneMatch, const std::string& manipulations);

    // Whether an A-IM value (manipulations separated by commas, each perhaps with parameters)
    // names the splice.
    static bool namesSplice(std::string_view value);

    // Whether an If-None-Match value ("*", or tags separated by commas, weak or strong) names `tag`.
    static bool tagMatches(std::string_view value, std::string_view tag);

    std::string writeComments(const std::string& postId) const;

    // A new thread (the comment at `at`, the last stored) goes at the end of its post's kept
    // list, written as a whole write writes it, under a new tag. A comment already answered (an
    // id some stored reply names) is left to the next request's whole write.
    void threadAdded(size_t at);

    // A user's posts, newest first, paged by the body's `page` and `size` (a `pageVo`).
    nlohmann::json postsOf(const std::string& userUid, const nlohmann::json& body) const;

    // The app's clock as text.
    static std::string clockText(const char* pattern) { return core::DateFormatter(pattern).stringFromDate(core::Clock::shared().now()); }

    // "circle/insert": the signed-in user's new post, leading the latest feed. A title, a text, a
    // type of 1 (video) or 2 (pictures) and content (its addresses) are needed.
    Reply insertPost(const nlohmann::json& body);

    Reply insertComment(const nlohmann::json& body);

    nlohmann::json* commentById(int64_t id);

    Reply loveComment(const nlohmann::json& body);

    // The comment's author or the post's may delete it; its replies go with it.
    Reply deleteComment(const nlohmann::json& body);

    Reply find(const nlohmann::json& body);

    Reply love(const std::string& id);
};

}
