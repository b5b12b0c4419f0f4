/*
 * Answers the circle's post requests: reading, listing, searching, liking, collecting, posting and
 * deleting, along with follows and viewing history. A request method takes `mutex`, finds or edits
 * the stored JSON, and answers with a copy passed through `readOut`, so stored "upload:" addresses
 * stay as they are. The helpers take no lock and count on their caller holding it. Posts are
 * stored oldest first, so newest-first lists read them from the back. After an edit, `rewrote` or
 * `rewroteAll` gives the kept parts a new version.
 */
#include "tools/devserver/CircleState.h"

#include "tools/devserver/Replies.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

// A post as it goes out: "upload:PATH" addresses of its cover and pictures read as PATH under
// the upload root.
nlohmann::json CircleService::State::readOut(nlohmann::json post) const
{
    // With no host the address stays relative: "upload:a.png" goes out as "/api/a.png".
    const std::string uploadRoot = host ? host->baseUrl() + "/api/" : std::string("/api/");
    auto address = [&uploadRoot](const std::string& text) { return text.rfind("upload:", 0) == 0 ? uploadRoot + text.substr(7) : text; };
    for (const char* key : { "cover", "content", "userUrl", "publicityUrl" }) {
        if (!post.contains(key) || !post[key].is_string())
            continue;
        const std::string text = post[key].get<std::string>();
        std::string out;
        size_t start = 0;
        // One value may hold several addresses separated by commas, each judged alone:
        // "upload:a.png,b.png" becomes "/api/a.png,b.png" when there is no host. The last piece
        // has no comma after it and ends the loop, so an empty text passes through once and stays
        // empty.
        while (true) {
            const size_t comma = text.find(',', start);
            out += address(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            out += ",";
            start = comma + 1;
        }
        post[key] = out;
    }
    return post;
}

// A request's answer, once what it changed is in place.
Reply CircleService::State::changed(Reply reply)
{
    // The count moves whatever the reply's status is. A call written as this method's argument has
    // finished by now, so its edits come before the count.
    changes.fetch_add(1);
    return reply;
}

// The pointer leads into `posts` and holds only until a post is added or erased, so use it under
// the same lock that found it. An empty id finds nothing, even if some stored id reads as empty.
nlohmann::json* CircleService::State::post(const std::string& id)
{
    for (auto& candidate : posts)
        if (!id.empty() && textOf(candidate["id"]) == id)
            return &candidate;
    return nullptr;
}

// The post as the details read it.
nlohmann::json CircleService::State::details(const nlohmann::json& stored) const
{
    // Works on a copy, so the derived fields below never get into the stored post.
    nlohmann::json out = stored;
    const std::string author = textOf(stored.value("userUid", nlohmann::json()));
    // 2 when the demo user follows the author, 1 when not.
    out["concern"] = followed.count(author) ? 2 : 1;
    // Counts replies as well as threads, since the comment index adds both to the post's total.
    // `stored` must have an "id", as a const read does not add a missing key.
    out["comments"] = commentCount(textOf(stored["id"]));
    // The same default that `collect` and `ownPosts` assume: a post without a status is not
    // collected.
    if (!out.contains("collectionStatus"))
        out["collectionStatus"] = 1;
    if (!out.contains("collection"))
        out["collection"] = 0;
    return out;
}

Reply CircleService::State::findOne(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    // The post's id arrives in the body's `type` here, not in `id`.
    const auto* found = post(body.is_object() && body.contains("type") ? textOf(body["type"]) : "");
    if (!found)
        return answer(500, "帖子不存在");
    // Recording the view leaves `posts` untouched, so `found` still holds for the reply below.
    view(textOf((*found)["id"]));
    return answer(200, "成功", readOut(details(*found)));
}

// The post leads the demo user's viewing history (once in it).
void CircleService::State::view(const std::string& id)
{
    // Taking the id out first keeps it in the history once: opening "a" in [b, a] gives [a, b].
    // `id` must not refer to an element of `viewed`, which this line changes.
    std::erase(viewed, id);
    viewed.insert(viewed.begin(), id);
    changes.fetch_add(1);
    // Keeps the log of openings bounded. `viewed` already holds this id, so `rewrote` can empty
    // the log and start from the whole list; adding the id to the log as well would report it
    // twice.
    if (openedSince.size() >= kMostOpenedKept) {
        rewrote(Viewed);
        return;
    }
    // One entry goes with one version step, because `addedSince` turns versions into positions in
    // this log. With the whole list at version 5 and two openings since, a reader at 6 gets only
    // the second.
    openedSince.push_back(id);
    parts[Viewed].version.fetch_add(1);
}

// The rows point into `posts`, so they are good only while the caller holds `mutex` and adds or
// erases no post.
std::vector<const nlohmann::json*> CircleService::State::ownPosts(Own which) const
{
    std::vector<const nlohmann::json*> rows;
    // Follows the history's own order, latest opened first; an id with no post left gives no row.
    if (which == Own::Viewed) {
        for (const auto& id : viewed)
            for (const auto& candidate : posts)
                if (textOf(candidate["id"]) == id)
                    rows.push_back(&candidate);
        return rows;
    }
    // A state of 2 means collected or liked, and a missing one reads as 1, so untouched posts stay
    // out of both lists.
    for (auto it = posts.rbegin(); it != posts.rend(); ++it)
        if (which == Own::Favourites ? fieldIntegerOr(*it, "collectionStatus", 1) == 2 : fieldIntegerOr(*it, "love", 1) == 2)
            rows.push_back(&*it);
    return rows;
}

// "circle/findCollection", "circle/findLove" and "circle/findRecord": one of those lists,
// paged, its counts as texts.
Reply CircleService::State::ownList(const nlohmann::json& body, Own which) const
{
    std::lock_guard lock(mutex);
    const auto rows = ownPosts(which);
    const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
    const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
    nlohmann::json list = nlohmann::json::array();
    // Page 2 of size 20 starts at row 20. A page past the end gives an empty list, still with the
    // right totals.
    for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
        list.push_back(readOut(*rows[i]));
    const auto total = static_cast<int64_t>(rows.size());
    // Rounds the page count up: 41 rows of 20 make (41 + 19) / 20 = 3 pages, and no rows make 0.
    return answer(200, "成功", { { "pages", std::to_string((total + size - 1) / size) }, { "total", std::to_string(total) }, { "list", list } });
}

// "circle/deleted" (`id`): one of the demo user's own posts goes, with its comments.
Reply CircleService::State::deletePost(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    const std::string id = body.is_object() && body.contains("id") ? textOf(body["id"]) : "";
    const auto* found = post(id);
    if (!found)
        return answer(500, "帖子不存在");
    const std::string mine = me.value("userUid", "");
    // Without a user id of their own the demo user deletes nothing; otherwise an empty id could
    // match a post whose author reads as empty.
    if (mine.empty() || textOf(found->value("userUid", nlohmann::json())) != mine)
        return answer(500, "无权删除该帖子");
    // Its list goes (a later post may take its id), and so do the lists its comments show
    // in (a reply stored with this post may answer a comment of another).
    std::set<std::string> touched { id };
    // Set when `postShowing` cannot name one post because comment ids repeat; then every kept list
    // has to go.
    bool everyList = false;
    // Must run before the comments are erased: `postShowing` walks from reply to answered comment
    // through the index, whose positions are still right here.
    for (const auto& comment : comments)
        if (textOf(comment.value("circleId", nlohmann::json())) == id) {
            const auto showing = postShowing(fieldIntegerOr(comment, "id", 0));
            everyList = everyList || !showing;
            if (showing)
                touched.insert(*showing);
        }
    if (everyList)
        dropLists(std::nullopt);
    for (const auto& postId : touched)
        dropLists(postId);
    // Ends the use of `found`; from here on only the copied `id` is needed.
    std::erase_if(posts, [&](const nlohmann::json& p) { return textOf(p["id"]) == id; });
    std::erase_if(comments, [&](const nlohmann::json& c) { return textOf(c.value("circleId", nlohmann::json())) == id; });
    // The index holds positions in `comments`, which the erase has shifted, so the next use has to
    // build it again.
    index.built = false;
    std::erase(viewed, id);
    // All three parts are marked because posts, comments and history may each have lost entries,
    // and the log of additions cannot express a removal.
    rewroteAll();
    return answer(200, "删除成功");
}

Reply CircleService::State::collect(const std::string& id)
{
    std::lock_guard lock(mutex);
    auto* found = post(id);
    if (!found)
        return answer(500, "帖子不存在");
    // A toggle: the first call on a post with neither field sets status 2 and count 1, the second
    // sets 1 and 0. The count is held at zero or above.
    const bool kept = fieldIntegerOr(*found, "collectionStatus", 1) == 2;
    (*found)["collectionStatus"] = kept ? 1 : 2;
    (*found)["collection"] = std::max<int64_t>(0, fieldIntegerOr(*found, "collection", 0) + (kept ? -1 : 1));
    // Kept comment lists need no dropping here, as they are written from comments alone.
    rewrote(Posts);
    return answer(200, kept ? "已取消收藏" : "收藏成功");
}

Reply CircleService::State::follow(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    const std::string uid = body.is_object() && body.contains("publicityUid") ? textOf(body["publicityUid"]) : "";
    if (uid.empty())
        return answer(500, "用户不存在");
    // Both branches below change the follows, which are kept in the Posts document. The lock
    // outlasts those edits, so whoever reads the document under `mutex` sees them together with
    // the new version.
    rewrote(Posts);
    // The set, the times and the order must name the same users, so both branches change all
    // three. Following someone again puts them at the end, which `publicityList` shows first.
    if (followed.erase(uid)) {
        followTimes.erase(uid);
        followOrder.erase(std::remove(followOrder.begin(), followOrder.end(), uid), followOrder.end());
        return answer(200, "已取消关注");
    }
    followed.insert(uid);
    followOrder.push_back(uid);
    followTimes[uid] = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
    return answer(200, "关注成功");
}

// A user's name and avatar: from the document's people, else from a post of theirs.
std::pair<std::string, std::string> CircleService::State::person(const std::string& uid) const
{
    // The first source that knows the user wins: people, the demo user, then their oldest stored
    // post. Failing all, the id itself serves as the name, with no avatar.
    if (auto it = people.find(uid); it != people.end())
        return { it->second.value("name", uid), it->second.value("url", "") };
    if (me.value("userUid", "") == uid)
        return { me.value("userName", uid), me.value("userUrl", "") };
    for (const auto& p : posts)
        if (textOf(p.value("userUid", nlohmann::json())) == uid)
            return { p.value("userName", uid), p.value("userUrl", "") };
    return { uid, "" };
}

// "userPublicity/findList": the demo user's follows, newest first, or with `data.type` 1 their
// fans; for another user (`data.userUid`), their only known fan is the demo user, when
// following them, and their follows are not known.
Reply CircleService::State::publicityList(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    const nlohmann::json filter = dataOf(body);
    const std::string mine = me.value("userUid", "");
    const std::string owner = filter.is_object() && filter.contains("userUid") ? textOf(filter["userUid"]) : "";
    const bool fansAsked = fieldIntegerOr(filter, "type", 0) == 1;
    std::vector<std::pair<std::string, std::string>> rows; // user, since when
    // No `userUid` means the demo user. Another user's follows match neither branch, so that
    // answer is an empty list with zero totals.
    if (owner.empty() || owner == mine) {
        if (fansAsked) {
            for (const auto& fan : fans)
                rows.emplace_back(fan.value("userUid", ""), fan.value("createTime", ""));
        } else {
            for (auto uid = followOrder.rbegin(); uid != followOrder.rend(); ++uid) {
                auto time = followTimes.find(*uid);
                rows.emplace_back(*uid, time == followTimes.end() ? std::string() : time->second);
            }
        }
    } else if (fansAsked && followed.count(owner)) {
        // The same follow seen from the other side: the time the demo user followed `owner` is
        // when `owner` gained this fan.
        auto time = followTimes.find(owner);
        rows.emplace_back(mine, time == followTimes.end() ? std::string() : time->second);
    }
    const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
    const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
    nlohmann::json list = nlohmann::json::array();
    // `i` counts over the whole list, so row ids do not repeat between pages: page 2 of size 20
    // begins at 521. Names are looked up for the page's rows alone, which spares `person` a scan
    // of the posts for the rest.
    for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i) {
        const auto [name, url] = person(rows[i].first);
        list.push_back(readOut({ { "id", std::to_string(500 + i + 1) }, { "createTime", rows[i].second }, { "publicityUid", rows[i].first },
            { "publicityName", name }, { "publicityUrl", url }, { "userUid", owner.empty() ? mine : owner }, { "type", "1" } }));
    }
    const int64_t total = static_cast<int64_t>(rows.size());
    return answer(200, "成功", { { "total", std::to_string(total) }, { "pages", std::to_string((total + size - 1) / size) }, { "list", list } });
}

// A user's posts, newest first, paged by the body's `page` and `size` (a `pageVo`).
nlohmann::json CircleService::State::postsOf(const std::string& userUid, const nlohmann::json& body) const
{
    // Takes no lock itself, so the caller must hold `mutex` while it reads `posts`.
    const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
    const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
    std::vector<const nlohmann::json*> own;
    for (auto it = posts.rbegin(); it != posts.rend(); ++it)
        if (textOf(it->value("userUid", nlohmann::json())) == userUid)
            own.push_back(&*it);
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = static_cast<size_t>((page - 1) * size); i < own.size() && list.size() < static_cast<size_t>(size); ++i)
        list.push_back(readOut(*own[i]));
    // The counts go out as numbers here, unlike the texts of `ownList` and `publicityList`.
    const int64_t pages = (static_cast<int64_t>(own.size()) + size - 1) / size;
    return { { "pages", pages }, { "total", own.size() }, { "list", list } };
}

// "circle/insert": the signed-in user's new post, leading the latest feed. A title, a text, a
// type of 1 (video) or 2 (pictures) and content (its addresses) are needed.
Reply CircleService::State::insertPost(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    const int64_t type = fieldIntegerOr(body, "type", 0);
    if (fieldText(body, "title").empty() || fieldText(body, "text").empty())
        return answer(500, "请填写标题和正文");
    if ((type != 1 && type != 2) || fieldText(body, "content").empty())
        return answer(500, "请添加图片或视频");
    // One above the highest id: 1 with no posts, 8 after ids 3 and 7. Deleting the highest post
    // frees its id for the next one, which is why `deletePost` clears what was kept under it.
    int64_t id = 1;
    for (const auto& existing : posts)
        id = std::max(id, fieldIntegerOr(existing, "id", 0) + 1);
    // Co-creators as the post page reads them: each one's name and avatar, known from what
    // they posted or wrote in the circle.
    auto nameOf = [&](const std::string& uid) {
        // Posts are searched before comments, oldest first, and an entry whose name is not a text
        // is passed over.
        for (const auto* list : { &posts, &comments })
            for (const auto& entry : *list)
                if (textOf(entry.value("userUid", nlohmann::json())) == uid && entry.value("userName", nlohmann::json()).is_string())
                    return entry["userName"].get<std::string>();
        return "用户" + uid;
    };
    auto avatarOf = [&](const std::string& uid) {
        for (const auto* list : { &posts, &comments })
            for (const auto& entry : *list)
                if (textOf(entry.value("userUid", nlohmann::json())) == uid && entry.value("userUrl", nlohmann::json()).is_string())
                    return entry["userUrl"].get<std::string>();
        return std::string();
    };
    // Entries of `ids` that are not texts are skipped, and the list stays empty when `ids` is
    // missing or no array.
    nlohmann::json users = nlohmann::json::array();
    if (body.contains("ids") && body["ids"].is_array())
        for (const auto& uid : body["ids"])
            if (uid.is_string())
                users.push_back({ { "userUid", uid }, { "name", nameOf(uid.get<std::string>()) }, { "avator", avatarOf(uid.get<std::string>()) } });
    // Added at the end, the place the newest-first lists read first. `love` 1 means not yet liked.
    // The collection fields are left out, since their readers have defaults for them.
    posts.push_back({ { "id", id }, { "type", std::to_string(type) }, { "title", fieldText(body, "title") }, { "text", fieldText(body, "text") },
        { "content", fieldText(body, "content") }, { "cover", fieldText(body, "cover") }, { "userName", me.value("userName", "") },
        { "userUrl", me.value("userUrl", "") }, { "userUid", me.value("userUid", "") }, { "thumbs", 0 }, { "love", 1 },
        { "createTime", clockText("yyyy-MM-dd'T'HH:mm:ss.SSS'+08:00'") }, { "creation", fieldIntegerOr(body, "creation", 1) },
        { "users", users } });
    rewrote(Posts);
    return answer(200, "发布成功");
}

Reply CircleService::State::find(const nlohmann::json& body)
{
    std::lock_guard lock(mutex);
    const nlohmann::json filter = dataOf(body);
    const int64_t type = fieldIntegerOr(filter, "type", 1);
    // A search: the posts whose title or text holds the words, newest first.
    const std::string words = fieldText(filter, "text");
    const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
    const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
    // The key's presence makes it a search, even with empty words; those are found in any text, so
    // each post with a textual title or text matches.
    const bool searching = filter.is_object() && filter.contains("text");
    const size_t first = static_cast<size_t>((page - 1) * size);
    if (!searching && type != 2) {
        // The newest first: the page is read straight from the end of the list.
        nlohmann::json list = nlohmann::json::array();
        // Counts back from the last post: with 5 posts, page 2 of size 2 takes positions 2 and 1.
        // No order list has to be built for this plain case.
        for (size_t i = first; i < posts.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(readOut(posts[posts.size() - 1 - i]));
        const int64_t pages = (static_cast<int64_t>(posts.size()) + size - 1) / size;
        return answer(200, "成功", { { "pages", pages }, { "total", posts.size() }, { "list", list } });
    }
    std::vector<size_t> order;
    // The test comes before the decrement, so position 0 is included and the unsigned index never
    // wraps inside the loop.
    for (size_t i = posts.size(); i-- > 0;) {
        if (searching) {
            auto holds = [&](const char* key) {
                return posts[i].contains(key) && posts[i][key].is_string() && posts[i][key].get<std::string>().find(words) != std::string::npos;
            };
            if (!holds("title") && !holds("text"))
                continue;
        }
        order.push_back(i); // newest first
    }
    // Type 2 puts the most thumbs first, among search results too. The stable sort keeps equal
    // posts newest first: thumbs 5, 9, 5 at positions 0, 1, 2 give the order 1, 2, 0.
    if (type == 2)
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return fieldIntegerOr(posts[a], "thumbs", 0) > fieldIntegerOr(posts[b], "thumbs", 0);
        });
    nlohmann::json list = nlohmann::json::array();
    for (size_t i = first; i < order.size() && list.size() < static_cast<size_t>(size); ++i)
        list.push_back(readOut(posts[order[i]]));
    // Pages and total count the matches, not all the posts.
    const int64_t pages = (static_cast<int64_t>(order.size()) + size - 1) / size;
    return answer(200, "成功", { { "pages", pages }, { "total", order.size() }, { "list", list } });
}

Reply CircleService::State::love(const std::string& id)
{
    std::lock_guard lock(mutex);
    for (auto& post : posts) {
        if (id.empty() || textOf(post["id"]) != id)
            continue;
        // Posts use 2 for liked and 1 for not, while comments use 1 and 0 in their own `love`, so
        // the two checks cannot be shared.
        const bool liked = fieldIntegerOr(post, "love", 1) == 2;
        post["love"] = liked ? 1 : 2;
        post["thumbs"] = std::max<int64_t>(0, fieldIntegerOr(post, "thumbs", 0) + (liked ? -1 : 1));
        rewrote(Posts);
        return answer(200, "操作成功");
    }
    // Reached with an empty id as well, since the loop skips every post for it.
    return answer(500, "帖子不存在");
}

}
