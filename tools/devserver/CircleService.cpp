#include "tools/devserver/CircleService.h"

#include "tools/devserver/DemoState.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/net/TextSplice.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <unordered_map>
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
    void rewrote(Part part)
    {
        PartVersion& kept = parts[part];
        kept.wholeAt = kept.version.load() + 1;
        kept.version.store(kept.wholeAt);
        if (part == Comments)
            kept.listAt = comments.size();
        if (part == Viewed)
            openedSince.clear();
    }
    void rewroteAll()
    {
        for (Part part : { Posts, Comments, Viewed })
            rewrote(part);
    }
    // A part's document as kept (under `mutex`); the posts opened oldest first, as a list that
    // grows at its end.
    nlohmann::json partDocument(Part part) const
    {
        if (part == Posts)
            return { { "posts", posts }, { "followed", followed }, { "followTimes", followTimes }, { "followOrder", followOrder } };
        if (part == Comments)
            return { { "comments", comments }, { "nextCommentId", nextCommentId } };
        return { { "opened", std::vector<std::string>(viewed.rbegin(), viewed.rend()) } };
    }
    // What a growing part gained since version `since` (under `mutex`), each {"comments": comment}
    // or {"opened": id}, oldest first; nullopt when it changed otherwise since then.
    std::optional<std::vector<nlohmann::json>> addedSince(Part part, uint64_t since, uint64_t& version) const
    {
        const PartVersion& kept = parts[part];
        version = kept.version.load();
        if (since < kept.wholeAt || since > version)
            return std::nullopt;
        std::vector<nlohmann::json> added;
        for (uint64_t at = since - kept.wholeAt; at < version - kept.wholeAt; ++at) {
            if (part == Comments && kept.listAt + at < comments.size())
                added.push_back({ { "comments", comments[kept.listAt + at] } });
            else if (part == Viewed && at < openedSince.size())
                added.push_back({ { "opened", openedSince[at] } });
            else
                return std::nullopt;
        }
        return added;
    }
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

    void indexComment(size_t at) const
    {
        const nlohmann::json& comment = comments[at];
        const std::string postId = textOf(comment.value("circleId", nlohmann::json()));
        const int64_t superior = fieldIntegerOr(comment, "superiorId", 0);
        if (!index.byId.emplace(fieldIntegerOr(comment, "id", 0), at).second)
            index.repeatedIds = true;
        if (superior == 0)
            index.threads[postId].push_back(at);
        else
            index.replies[superior].push_back(at);
        ++index.perPost[postId];
    }

    const CommentIndex& commentIndex() const
    {
        if (!index.built) {
            index = CommentIndex();
            for (size_t at = 0; at < comments.size(); ++at)
                indexComment(at);
            index.built = true;
        }
        return index;
    }

    // The post whose comment list shows the comment of this id: the post of the thread it is
    // under, or "" when no list shows it (no such comment, or what it answers is gone or leads
    // round). None while ids repeat: replies then show under each comment of their id, in any
    // thread of any post.
    std::optional<std::string> postShowing(int64_t id) const
    {
        const CommentIndex& at = commentIndex();
        if (at.repeatedIds)
            return std::nullopt;
        // With ids that do not repeat each comment answers at most one other: a walk longer than
        // the comments goes round.
        for (size_t steps = 0; steps <= comments.size(); ++steps) {
            const auto found = at.byId.find(id);
            if (found == at.byId.end())
                return std::string();
            const nlohmann::json& comment = comments[found->second];
            id = fieldIntegerOr(comment, "superiorId", 0);
            if (id == 0)
                return textOf(comment.value("circleId", nlohmann::json()));
        }
        return std::string();
    }

    // The kept comment lists of these posts (of all posts when none) are written whole at their
    // next request.
    void dropLists(const std::optional<std::string>& postId)
    {
        if (postId)
            writtenLists.erase(*postId);
        else
            writtenLists.clear();
    }
    void dropListsShowing(int64_t commentId) { dropLists(postShowing(commentId)); }

    // A post as it goes out: "upload:PATH" addresses of its cover and pictures read as PATH under
    // the upload root.
    nlohmann::json readOut(nlohmann::json post) const
    {
        const std::string uploadRoot = host ? host->baseUrl() + "/api/" : std::string("/api/");
        auto address = [&uploadRoot](const std::string& text) { return text.rfind("upload:", 0) == 0 ? uploadRoot + text.substr(7) : text; };
        for (const char* key : { "cover", "content", "userUrl", "publicityUrl" }) {
            if (!post.contains(key) || !post[key].is_string())
                continue;
            const std::string text = post[key].get<std::string>();
            std::string out;
            size_t start = 0;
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
    Reply changed(Reply reply)
    {
        changes.fetch_add(1);
        return reply;
    }

    nlohmann::json* post(const std::string& id)
    {
        for (auto& candidate : posts)
            if (!id.empty() && textOf(candidate["id"]) == id)
                return &candidate;
        return nullptr;
    }

    int64_t commentCount(const std::string& postId) const
    {
        const auto& perPost = commentIndex().perPost;
        auto found = perPost.find(postId);
        return found == perPost.end() ? 0 : found->second;
    }

    // The post as the details read it.
    nlohmann::json details(const nlohmann::json& stored) const
    {
        nlohmann::json out = stored;
        const std::string author = textOf(stored.value("userUid", nlohmann::json()));
        out["concern"] = followed.count(author) ? 2 : 1;
        out["comments"] = commentCount(textOf(stored["id"]));
        if (!out.contains("collectionStatus"))
            out["collectionStatus"] = 1;
        if (!out.contains("collection"))
            out["collection"] = 0;
        return out;
    }

    Reply findOne(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto* found = post(body.is_object() && body.contains("type") ? textOf(body["type"]) : "");
        if (!found)
            return answer(500, "帖子不存在");
        view(textOf((*found)["id"]));
        return answer(200, "成功", readOut(details(*found)));
    }

    // The post leads the demo user's viewing history (once in it).
    void view(const std::string& id)
    {
        std::erase(viewed, id);
        viewed.insert(viewed.begin(), id);
        changes.fetch_add(1);
        if (openedSince.size() >= kMostOpenedKept) {
            rewrote(Viewed);
            return;
        }
        openedSince.push_back(id);
        parts[Viewed].version.fetch_add(1);
    }

    // The demo user's favourites and liked posts, newest first, and the posts they opened, the
    // latest first.
    enum class Own { Favourites,
        Liked,
        Viewed };
    std::vector<const nlohmann::json*> ownPosts(Own which) const
    {
        std::vector<const nlohmann::json*> rows;
        if (which == Own::Viewed) {
            for (const auto& id : viewed)
                for (const auto& candidate : posts)
                    if (textOf(candidate["id"]) == id)
                        rows.push_back(&candidate);
            return rows;
        }
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            if (which == Own::Favourites ? fieldIntegerOr(*it, "collectionStatus", 1) == 2 : fieldIntegerOr(*it, "love", 1) == 2)
                rows.push_back(&*it);
        return rows;
    }
    // "circle/findCollection", "circle/findLove" and "circle/findRecord": one of those lists,
    // paged, its counts as texts.
    Reply ownList(const nlohmann::json& body, Own which) const
    {
        std::lock_guard lock(mutex);
        const auto rows = ownPosts(which);
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(readOut(*rows[i]));
        const auto total = static_cast<int64_t>(rows.size());
        return answer(200, "成功", { { "pages", std::to_string((total + size - 1) / size) }, { "total", std::to_string(total) }, { "list", list } });
    }

    // "circle/deleted" (`id`): one of the demo user's own posts goes, with its comments.
    Reply deletePost(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string id = body.is_object() && body.contains("id") ? textOf(body["id"]) : "";
        const auto* found = post(id);
        if (!found)
            return answer(500, "帖子不存在");
        const std::string mine = me.value("userUid", "");
        if (mine.empty() || textOf(found->value("userUid", nlohmann::json())) != mine)
            return answer(500, "无权删除该帖子");
        // Its list goes (a later post may take its id), and so do the lists its comments show
        // in (a reply stored with this post may answer a comment of another).
        std::set<std::string> touched { id };
        bool everyList = false;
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
        std::erase_if(posts, [&](const nlohmann::json& p) { return textOf(p["id"]) == id; });
        std::erase_if(comments, [&](const nlohmann::json& c) { return textOf(c.value("circleId", nlohmann::json())) == id; });
        index.built = false;
        std::erase(viewed, id);
        rewroteAll();
        return answer(200, "删除成功");
    }

    Reply collect(const std::string& id)
    {
        std::lock_guard lock(mutex);
        auto* found = post(id);
        if (!found)
            return answer(500, "帖子不存在");
        const bool kept = fieldIntegerOr(*found, "collectionStatus", 1) == 2;
        (*found)["collectionStatus"] = kept ? 1 : 2;
        (*found)["collection"] = std::max<int64_t>(0, fieldIntegerOr(*found, "collection", 0) + (kept ? -1 : 1));
        rewrote(Posts);
        return answer(200, kept ? "已取消收藏" : "收藏成功");
    }

    Reply follow(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string uid = body.is_object() && body.contains("publicityUid") ? textOf(body["publicityUid"]) : "";
        if (uid.empty())
            return answer(500, "用户不存在");
        rewrote(Posts);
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
    std::pair<std::string, std::string> person(const std::string& uid) const
    {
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
    Reply publicityList(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const nlohmann::json filter = dataOf(body);
        const std::string mine = me.value("userUid", "");
        const std::string owner = filter.is_object() && filter.contains("userUid") ? textOf(filter["userUid"]) : "";
        const bool fansAsked = fieldIntegerOr(filter, "type", 0) == 1;
        std::vector<std::pair<std::string, std::string>> rows; // user, since when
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
            auto time = followTimes.find(owner);
            rows.emplace_back(mine, time == followTimes.end() ? std::string() : time->second);
        }
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i) {
            const auto [name, url] = person(rows[i].first);
            list.push_back(readOut({ { "id", std::to_string(500 + i + 1) }, { "createTime", rows[i].second }, { "publicityUid", rows[i].first },
                { "publicityName", name }, { "publicityUrl", url }, { "userUid", owner.empty() ? mine : owner }, { "type", "1" } }));
        }
        const int64_t total = static_cast<int64_t>(rows.size());
        return answer(200, "成功", { { "total", std::to_string(total) }, { "pages", std::to_string((total + size - 1) / size) }, { "list", list } });
    }

    // A post's comment list as the reply's text, written straight from the stored comments: its
    // threads, oldest first, each comment with its replies nested in `children`, each with its
    // own, oldest first. A comment already on the way (ids that repeat and answer each other) is
    // not taken again. The text is what dumping the reply as a JSON value gives (keys in order),
    // without making that value.
    class CommentsWriter {
    public:
        CommentsWriter(const State& state, std::string& out)
            : m_state(state)
            , m_out(out)
            , m_json(nlohmann::detail::output_adapter<char, std::string>(out), ' ')
            , m_taken(state.comments.size(), false)
            , m_uploadRoot(state.host ? state.host->baseUrl() + "/api/" : std::string("/api/"))
        {
        }

        void thread(size_t at)
        {
            m_taken[at] = true;
            const nlohmann::json& comment = m_state.comments[at];
            if (!comment.is_object()) {
                m_out += "{\"children\":";
                children(at);
                m_out += '}';
                return;
            }
            m_out += '{';
            bool first = true, childrenWritten = false;
            auto key = [&](const std::string& name) {
                if (!first)
                    m_out += ',';
                first = false;
                const bool plain = std::all_of(name.begin(), name.end(), [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; });
                if (plain)
                    m_out.append("\"").append(name).append("\":");
                else {
                    m_json.dump(nlohmann::json(name), false, false, 0);
                    m_out += ':';
                }
            };
            constexpr std::string_view kChildren = "children";
            for (auto it = comment.begin(); it != comment.end(); ++it) {
                const std::string_view name = it.key();
                if (name == kChildren)
                    continue; // made anew from the replies
                if (!childrenWritten && name > kChildren) {
                    key("children");
                    children(at);
                    childrenWritten = true;
                }
                key(it.key());
                if (it.value().is_string() && readsOut(it.key()) && it.value().get_ref<const std::string&>().find("upload:") != std::string::npos)
                    m_json.dump(nlohmann::json(addresses(it.value().get_ref<const std::string&>())), false, false, 0);
                else
                    m_json.dump(it.value(), false, false, 0);
            }
            if (!childrenWritten) {
                key("children");
                children(at);
            }
            m_out += '}';
        }

    private:
        void children(size_t at)
        {
            m_out += '[';
            bool first = true;
            const auto& replies = m_state.commentIndex().replies;
            if (auto found = replies.find(fieldIntegerOr(m_state.comments[at], "id", 0)); found != replies.end())
                for (size_t reply : found->second)
                    if (!m_taken[reply]) {
                        if (!first)
                            m_out += ',';
                        first = false;
                        thread(reply);
                    }
            m_out += ']';
        }

        // The keys whose "upload:PATH" addresses go out as addresses under the upload root.
        static bool readsOut(std::string_view key) { return key == "cover" || key == "content" || key == "userUrl" || key == "publicityUrl"; }

        std::string addresses(const std::string& text) const
        {
            std::string out;
            size_t start = 0;
            while (true) {
                const size_t comma = text.find(',', start);
                const std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                out += one.rfind("upload:", 0) == 0 ? m_uploadRoot + one.substr(7) : one;
                if (comma == std::string::npos)
                    break;
                out += ",";
                start = comma + 1;
            }
            return out;
        }

        const State& m_state;
        std::string& m_out;
        nlohmann::detail::serializer<nlohmann::json> m_json;
        std::vector<bool> m_taken;
        std::string m_uploadRoot;
    };

    // A post's comment list: its threads, oldest first, each with every reply under it. It
    // carries an entity tag; asked for with the tag of the list as it still is (If-None-Match),
    // the answer is 304 with no body.
    Reply findComments(const std::string& postId, const std::string& ifNoneMatch, const std::string& manipulations)
    {
        std::lock_guard lock(mutex);
        if (!post(postId))
            return answer(500, "帖子不存在");
        auto kept = writtenLists.find(postId);
        if (kept == writtenLists.end()) {
            std::string body = writeComments(postId);
            const bool marked = DevServer::hasUploadMark(body);
            kept = writtenLists.emplace(postId, WrittenList { newTag(), std::move(body), {}, {}, marked }).first;
        }
        const WrittenList& list = kept->second;
        Reply reply;
        if (tagMatches(ifNoneMatch, list.etag)) {
            reply.status = 304;
        } else if (list.added && ifNoneMatch == list.earlierTag && namesSplice(manipulations)) {
            // The client keeps the text as it was before the last thread: that thread alone.
            reply = Reply::json(net::spliceBody(*list.added, list.body.size()), net::kStatusIMUsed);
            reply.contentType = "text/plain; charset=utf-8";
            reply.headers.emplace_back("IM", net::kSpliceManipulation);
            reply.headers.emplace_back("Delta-Base", list.earlierTag);
        } else {
            reply = Reply::json(list.body);
        }
        reply.headers.emplace_back("ETag", list.etag);
        return reply;
    }

    // Whether an A-IM value (manipulations separated by commas, each perhaps with parameters)
    // names the splice.
    static bool namesSplice(std::string_view value)
    {
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string_view::npos)
                comma = value.size();
            std::string_view one = value.substr(start, comma - start);
            one = one.substr(0, one.find(';'));
            while (!one.empty() && (one.front() == ' ' || one.front() == '\t'))
                one.remove_prefix(1);
            while (!one.empty() && (one.back() == ' ' || one.back() == '\t'))
                one.remove_suffix(1);
            if (one == net::kSpliceManipulation)
                return true;
            start = comma + 1;
        }
        return false;
    }

    // Whether an If-None-Match value ("*", or tags separated by commas, weak or strong) names `tag`.
    static bool tagMatches(std::string_view value, std::string_view tag)
    {
        size_t start = 0;
        while (start < value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string_view::npos)
                comma = value.size();
            std::string_view one = value.substr(start, comma - start);
            while (!one.empty() && (one.front() == ' ' || one.front() == '\t'))
                one.remove_prefix(1);
            while (!one.empty() && (one.back() == ' ' || one.back() == '\t'))
                one.remove_suffix(1);
            if (one.rfind("W/", 0) == 0)
                one.remove_prefix(2);
            if (one == "*" || one == tag)
                return true;
            start = comma + 1;
        }
        return false;
    }

    std::string writeComments(const std::string& postId) const
    {
        std::string body = envelopeOpening(200, "成功") + "[";
        const auto& threads = commentIndex().threads;
        if (auto found = threads.find(postId); found != threads.end()) {
            body.reserve(found->second.size() * 400);
            CommentsWriter writer(*this, body);
            for (size_t i = 0; i < found->second.size(); ++i) {
                if (i > 0)
                    body += ',';
                writer.thread(found->second[i]);
            }
        }
        body += "]}";
        return body;
    }

    // A new thread (the comment at `at`, the last stored) goes at the end of its post's kept
    // list, written as a whole write writes it, under a new tag. A comment already answered (an
    // id some stored reply names) is left to the next request's whole write.
    void threadAdded(size_t at)
    {
        const nlohmann::json& comment = comments[at];
        auto kept = writtenLists.find(textOf(comment.value("circleId", nlohmann::json())));
        if (kept == writtenLists.end())
            return;
        std::string& body = kept->second.body;
        if (commentIndex().replies.count(fieldIntegerOr(comment, "id", 0)) || !body.ends_with("]}")) {
            writtenLists.erase(kept);
            return;
        }
        const size_t before = body.size();
        body.resize(body.size() - 2);
        if (body.back() != '[')
            body += ',';
        CommentsWriter(*this, body).thread(at);
        body += "]}";
        // As a splice: what came in before the closing "]}". A text the server reads upload
        // marks out of as it goes (DevServer) is not the text written here, so it has none.
        const size_t offset = before - 2;
        std::string inserted = body.substr(offset, body.size() - before);
        kept->second.marked = kept->second.marked || DevServer::hasUploadMark(inserted);
        kept->second.added.reset();
        if (!kept->second.marked)
            kept->second.added = net::TextSplice { offset, 0, std::move(inserted) };
        kept->second.earlierTag = kept->second.etag;
        kept->second.etag = newTag();
    }

    // A user's posts, newest first, paged by the body's `page` and `size` (a `pageVo`).
    nlohmann::json postsOf(const std::string& userUid, const nlohmann::json& body) const
    {
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        std::vector<const nlohmann::json*> own;
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            if (textOf(it->value("userUid", nlohmann::json())) == userUid)
                own.push_back(&*it);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < own.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(readOut(*own[i]));
        const int64_t pages = (static_cast<int64_t>(own.size()) + size - 1) / size;
        return { { "pages", pages }, { "total", own.size() }, { "list", list } };
    }

    // The app's clock as text.
    static std::string clockText(const char* pattern) { return core::DateFormatter(pattern).stringFromDate(core::Clock::shared().now()); }

    // "circle/insert": the signed-in user's new post, leading the latest feed. A title, a text, a
    // type of 1 (video) or 2 (pictures) and content (its addresses) are needed.
    Reply insertPost(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const int64_t type = fieldIntegerOr(body, "type", 0);
        if (fieldText(body, "title").empty() || fieldText(body, "text").empty())
            return answer(500, "请填写标题和正文");
        if ((type != 1 && type != 2) || fieldText(body, "content").empty())
            return answer(500, "请添加图片或视频");
        int64_t id = 1;
        for (const auto& existing : posts)
            id = std::max(id, fieldIntegerOr(existing, "id", 0) + 1);
        // Co-creators as the post page reads them: each one's name and avatar, known from what
        // they posted or wrote in the circle.
        auto nameOf = [&](const std::string& uid) {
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
        nlohmann::json users = nlohmann::json::array();
        if (body.contains("ids") && body["ids"].is_array())
            for (const auto& uid : body["ids"])
                if (uid.is_string())
                    users.push_back({ { "userUid", uid }, { "name", nameOf(uid.get<std::string>()) }, { "avator", avatarOf(uid.get<std::string>()) } });
        posts.push_back({ { "id", id }, { "type", std::to_string(type) }, { "title", fieldText(body, "title") }, { "text", fieldText(body, "text") },
            { "content", fieldText(body, "content") }, { "cover", fieldText(body, "cover") }, { "userName", me.value("userName", "") },
            { "userUrl", me.value("userUrl", "") }, { "userUid", me.value("userUid", "") }, { "thumbs", 0 }, { "love", 1 },
            { "createTime", clockText("yyyy-MM-dd'T'HH:mm:ss.SSS'+08:00'") }, { "creation", fieldIntegerOr(body, "creation", 1) },
            { "users", users } });
        rewrote(Posts);
        return answer(200, "发布成功");
    }

    Reply insertComment(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string postId = body.is_object() && body.contains("circleId") ? textOf(body["circleId"]) : "";
        if (!post(postId))
            return answer(500, "帖子不存在");
        const std::string content = fieldText(body, "content");
        if (content.empty())
            return answer(500, "评论内容不能为空");
        const int64_t superior = fieldIntegerOr(body, "superiorId", 0);
        if (superior != 0 && !commentById(superior))
            return answer(500, "回复的评论不存在");
        nlohmann::json comment = { { "id", nextCommentId++ }, { "circleId", fieldIntegerOr(body, "circleId", 0) }, { "superiorId", superior },
            { "content", content }, { "userUid", me.value("userUid", "") }, { "userName", me.value("userName", "") },
            { "userUrl", me.value("userUrl", "") }, { "cerateTime", clockText("yyyy-MM-dd HH:mm:ss") }, { "number", 0 }, { "love", 0 } };
        comments.push_back(std::move(comment));
        parts[Comments].version.fetch_add(1);
        if (index.built)
            indexComment(comments.size() - 1);
        if (superior == 0)
            threadAdded(comments.size() - 1);
        else
            dropListsShowing(superior);
        return answer(200, "评论成功");
    }

    nlohmann::json* commentById(int64_t id)
    {
        const auto& byId = commentIndex().byId;
        auto found = byId.find(id);
        return found == byId.end() ? nullptr : &comments[found->second];
    }

    Reply loveComment(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* comment = commentById(fieldIntegerOr(body, "id", 0));
        if (!comment)
            return answer(500, "评论不存在");
        const bool liked = fieldIntegerOr(*comment, "love", 0) != 0;
        (*comment)["love"] = liked ? 0 : 1;
        dropListsShowing(fieldIntegerOr(body, "id", 0));
        (*comment)["number"] = std::max<int64_t>(0, fieldIntegerOr(*comment, "number", 0) + (liked ? -1 : 1));
        rewrote(Comments);
        return answer(200, "操作成功");
    }

    // The comment's author or the post's may delete it; its replies go with it.
    Reply deleteComment(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const int64_t id = fieldIntegerOr(body, "id", 0);
        auto* comment = commentById(id);
        if (!comment)
            return answer(500, "评论不存在");
        const std::string mine = me.value("userUid", "");
        const auto* owner = post(textOf((*comment)["circleId"]));
        const bool author = textOf((*comment)["userUid"]) == mine;
        const bool postAuthor = owner && textOf(owner->value("userUid", nlohmann::json())) == mine;
        if (mine.empty() || (!author && !postAuthor))
            return answer(500, "无权删除该评论");
        // The replies under it, and theirs, found through the index.
        std::set<int64_t> doomed { id };
        const auto& replies = commentIndex().replies;
        for (std::vector<int64_t> open { id }; !open.empty();) {
            const int64_t answered = open.back();
            open.pop_back();
            if (auto found = replies.find(answered); found != replies.end())
                for (size_t reply : found->second)
                    if (const int64_t replyId = fieldIntegerOr(comments[reply], "id", 0); doomed.insert(replyId).second)
                        open.push_back(replyId);
        }
        dropListsShowing(id);
        std::erase_if(comments, [&](const nlohmann::json& c) { return doomed.count(fieldIntegerOr(c, "id", 0)) != 0; });
        index.built = false;
        rewrote(Comments);
        return answer(200, "删除成功");
    }

    Reply find(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const nlohmann::json filter = dataOf(body);
        const int64_t type = fieldIntegerOr(filter, "type", 1);
        // A search: the posts whose title or text holds the words, newest first.
        const std::string words = fieldText(filter, "text");
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        const bool searching = filter.is_object() && filter.contains("text");
        const size_t first = static_cast<size_t>((page - 1) * size);
        if (!searching && type != 2) {
            // The newest first: the page is read straight from the end of the list.
            nlohmann::json list = nlohmann::json::array();
            for (size_t i = first; i < posts.size() && list.size() < static_cast<size_t>(size); ++i)
                list.push_back(readOut(posts[posts.size() - 1 - i]));
            const int64_t pages = (static_cast<int64_t>(posts.size()) + size - 1) / size;
            return answer(200, "成功", { { "pages", pages }, { "total", posts.size() }, { "list", list } });
        }
        std::vector<size_t> order;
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
        if (type == 2)
            std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
                return fieldIntegerOr(posts[a], "thumbs", 0) > fieldIntegerOr(posts[b], "thumbs", 0);
            });
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = first; i < order.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(readOut(posts[order[i]]));
        const int64_t pages = (static_cast<int64_t>(order.size()) + size - 1) / size;
        return answer(200, "成功", { { "pages", pages }, { "total", order.size() }, { "list", list } });
    }

    Reply love(const std::string& id)
    {
        std::lock_guard lock(mutex);
        for (auto& post : posts) {
            if (id.empty() || textOf(post["id"]) != id)
                continue;
            const bool liked = fieldIntegerOr(post, "love", 1) == 2;
            post["love"] = liked ? 1 : 2;
            post["thumbs"] = std::max<int64_t>(0, fieldIntegerOr(post, "thumbs", 0) + (liked ? -1 : 1));
            rewrote(Posts);
            return answer(200, "操作成功");
        }
        return answer(500, "帖子不存在");
    }
};

std::shared_ptr<CircleService> CircleService::create(const std::string& document, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::shared_ptr<CircleService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto json = core::parseJson(document).value_or(core::Json());
    if (!json.is_object() || !json.contains("posts") || !json["posts"].is_array())
        return fail("no \"posts\" array");
    auto state = std::make_shared<State>();
    if (json.contains("me") && json["me"].is_object())
        state->me = json["me"];
    std::set<std::string> ids;
    for (const auto& post : json["posts"]) {
        const std::string id = post.is_object() && post.contains("id") ? textOf(post["id"]) : "";
        if (id.empty())
            return fail("a post without a text or number \"id\"");
        if (!ids.insert(id).second)
            return fail("the post id " + id + " appears twice");
        const std::string type = post.contains("type") ? textOf(post["type"]) : "";
        if (type != "1" && type != "2")
            return fail("the post " + id + " has a type other than \"1\" or \"2\"");
        state->posts.push_back(post);
    }
    for (const auto& comment : json.value("comments", nlohmann::json::array())) {
        const int64_t id = fieldIntegerOr(comment, "id", 0);
        if (!comment.is_object() || id <= 0 || !ids.count(textOf(comment.value("circleId", nlohmann::json()))))
            return fail("a comment without a positive \"id\" or a known \"circleId\"");
        state->comments.push_back(comment);
        state->nextCommentId = std::max(state->nextCommentId, id + 1);
    }
    // The demo user's follows and fans: {userUid, name, url, createTime} each.
    for (const char* key : { "follows", "fans" }) {
        const auto rows = json.value(key, nlohmann::json::array());
        for (const auto& row : rows.is_array() ? rows : nlohmann::json::array()) {
            const std::string uid = row.is_object() ? textOf(row.value("userUid", nlohmann::json())) : "";
            if (uid.empty())
                return fail(std::string("a row of \"") + key + "\" without a \"userUid\"");
            state->people[uid] = { { "name", row.value("name", uid) }, { "url", row.value("url", "") } };
            if (std::string(key) == "fans") {
                state->fans.push_back(row);
            } else if (state->followed.insert(uid).second) {
                state->followOrder.push_back(uid);
                state->followTimes[uid] = row.value("createTime", "");
            }
        }
    }
    // The posts the demo user opened before, the latest first.
    const auto viewed = json.value("viewed", nlohmann::json::array());
    for (const auto& id : viewed.is_array() ? viewed : nlohmann::json::array()) {
        if (!ids.count(textOf(id)))
            return fail("\"viewed\" names a post that is not in \"posts\": " + id.dump());
        state->viewed.push_back(textOf(id));
    }
    state->rewroteAll(); // the start of each kept part
    auto service = std::shared_ptr<CircleService>(new CircleService());
    service->m_state = std::move(state);
    return service;
}

void CircleService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/circle/find", [state](const RecordedRequest& r) { return state->find(r.json()); });
    server.respond("POST", "/app/circle/insert", [state](const RecordedRequest& r) { return state->changed(state->insertPost(r.json())); });
    server.respond("GET", "/app/circle/love", [state](const RecordedRequest& r) { return state->changed(state->love(r.queryValue("id"))); });
    {
        std::lock_guard lock(state->mutex);
        state->host = &server;
        state->dropLists(std::nullopt); // their upload addresses are under the new root
    }
    server.respond("POST", "/app/circle/findOne", [state](const RecordedRequest& r) { return state->findOne(r.json()); });
    server.respond("POST", "/app/circle/findCollection", [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Favourites); });
    server.respond("POST", "/app/circle/findLove", [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Liked); });
    server.respond("POST", "/app/circle/findRecord", [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Viewed); });
    server.respond("POST", "/app/circle/deleted", [state](const RecordedRequest& r) { return state->changed(state->deletePost(r.json())); });
    server.respond("GET", "/app/circle/collection", [state](const RecordedRequest& r) { return state->changed(state->collect(r.queryValue("id"))); });
    server.respond("POST", "/app/userPublicity/publicity", [state](const RecordedRequest& r) { return state->changed(state->follow(r.json())); });
    server.respond("POST", "/app/userPublicity/findList", [state](const RecordedRequest& r) { return state->publicityList(r.json()); });
    server.respond("GET", "/app/circle/commentsFind", [state](const RecordedRequest& r) { return state->findComments(r.queryValue("id"), r.header("If-None-Match"), r.header("A-IM")); });
    server.respond("POST", "/app/circle/commentsInsert", [state](const RecordedRequest& r) { return state->changed(state->insertComment(r.json())); });
    server.respond("POST", "/app/circle/commentsLove", [state](const RecordedRequest& r) { return state->changed(state->loveComment(r.json())); });
    server.respond("POST", "/app/circle/commentsDelete", [state](const RecordedRequest& r) { return state->changed(state->deleteComment(r.json())); });
}

bool CircleService::installOwnProfile(DevServer& server, const std::string& profileDocument, std::function<nlohmann::json()> extras)
{
    auto reply = core::parseJson(profileDocument).value_or(core::Json());
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        return false;
    auto state = m_state;
    server.respond("POST", "/app/user/getUserInfo", [state, reply, extras](const RecordedRequest& r) {
        nlohmann::json out = reply;
        if (extras) {
            const nlohmann::json more = extras();
            for (const auto& [key, value] : more.items())
                out["data"][key] = value;
        }
        std::lock_guard lock(state->mutex);
        out["data"]["pageVo"] = state->postsOf(state->me.value("userUid", ""), r.json());
        // The counts are the lists' own.
        out["data"]["concern"] = state->followed.size();
        out["data"]["fans"] = state->fans.size();
        out["data"]["collection"] = state->ownPosts(State::Own::Favourites).size();
        out["data"]["love"] = state->ownPosts(State::Own::Liked).size();
        out["data"]["look"] = state->ownPosts(State::Own::Viewed).size();
        // The likes received are those of the user's own posts.
        int64_t liked = 0;
        for (const auto& post : state->posts)
            if (textOf(post.value("userUid", nlohmann::json())) == state->me.value("userUid", ""))
                liked += fieldIntegerOr(post, "thumbs", 0);
        out["data"]["tsan"] = liked;
        return Reply::json(out.dump());
    });
    return true;
}

nlohmann::json CircleService::profileExtras(const std::string& userUid, const nlohmann::json& body) const
{
    std::lock_guard lock(m_state->mutex);
    const bool following = m_state->followed.count(userUid) > 0;
    // A peer's counts agree with their lists (publicityList): the demo user is their one known fan.
    return { { "pageVo", m_state->postsOf(userUid, body) }, { "con", following ? 2 : 1 }, { "concern", 0 }, { "fans", following ? 1 : 0 } };
}

void CircleService::setOwnNameAndAvatar(const std::string& name, const std::string& avatar)
{
    std::lock_guard lock(m_state->mutex);
    auto& s = *m_state;
    if (s.me.value("userName", "") == name && s.me.value("userUrl", "") == avatar)
        return;
    s.me["userName"] = name;
    s.me["userUrl"] = avatar;
    const std::string mine = s.me.value("userUid", "");
    for (auto* list : { &s.posts, &s.comments })
        for (auto& entry : *list)
            if (!mine.empty() && textOf(entry.value("userUid", nlohmann::json())) == mine) {
                entry["userName"] = name;
                entry["userUrl"] = avatar;
            }
    s.dropLists(std::nullopt);
    s.rewrote(State::Posts);
    s.rewrote(State::Comments);
    s.changes.fetch_add(1);
}

uint64_t CircleService::changeCount() const { return m_state->changes.load(); }

nlohmann::json CircleService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "posts", m_state->posts }, { "comments", m_state->comments }, { "followed", m_state->followed },
        { "followTimes", m_state->followTimes }, { "followOrder", m_state->followOrder }, { "nextCommentId", m_state->nextCommentId },
        { "viewed", m_state->viewed } };
}

namespace {

    // A kept part back (with `apply` false only checked), all of it or nothing. The posts' part
    // may be saveState's whole document, as earlier runs kept the circle: its comments and the
    // posts opened come back with it.
    bool restorePart(CircleService::State& s, CircleService::State::Part part, const nlohmann::json& state, bool apply)
    {
        using State = CircleService::State;
        try {
            std::optional<std::vector<nlohmann::json>> posts, comments;
            std::set<std::string> followed;
            std::map<std::string, std::string> followTimes;
            std::vector<std::string> followOrder;
            int64_t nextCommentId = 1;
            std::optional<std::vector<std::string>> viewed;
            if (part == State::Posts) {
                posts = state.at("posts").get<std::vector<nlohmann::json>>();
                followed = state.at("followed").get<std::set<std::string>>();
                followTimes = state.value("followTimes", nlohmann::json::object()).get<std::map<std::string, std::string>>();
                followOrder = state.value("followOrder", nlohmann::json(followed)).get<std::vector<std::string>>();
                if (std::set<std::string>(followOrder.begin(), followOrder.end()) != followed || followOrder.size() != followed.size())
                    return false;
                if (state.contains("comments")) {
                    comments = state.at("comments").get<std::vector<nlohmann::json>>();
                    nextCommentId = state.at("nextCommentId").get<int64_t>();
                }
                if (state.contains("viewed"))
                    viewed = state.at("viewed").get<std::vector<std::string>>();
            } else if (part == State::Comments) {
                comments = state.at("comments").get<std::vector<nlohmann::json>>();
                nextCommentId = state.at("nextCommentId").get<int64_t>();
            } else {
                // Opened oldest first, again and again: the latest first, once each.
                const auto opened = state.at("opened").get<std::vector<std::string>>();
                std::set<std::string> once;
                viewed.emplace();
                for (auto id = opened.rbegin(); id != opened.rend(); ++id)
                    if (once.insert(*id).second)
                        viewed->push_back(*id);
            }
            auto withIds = [](const std::optional<std::vector<nlohmann::json>>& list) {
                return !list || std::all_of(list->begin(), list->end(), [](auto& item) { return item.is_object() && item.contains("id"); });
            };
            if (!withIds(posts) || !withIds(comments))
                return false;
            if (!apply)
                return true;
            // Comments added after the document was written (its log) come after its next id.
            if (comments)
                for (const auto& comment : *comments)
                    nextCommentId = std::max(nextCommentId, fieldIntegerOr(comment, "id", 0) + 1);
            std::lock_guard lock(s.mutex);
            if (posts) {
                s.posts = std::move(*posts);
                s.followed = std::move(followed);
                s.followTimes = std::move(followTimes);
                s.followOrder = std::move(followOrder);
                s.rewrote(State::Posts);
            }
            if (comments) {
                s.comments = std::move(*comments);
                s.nextCommentId = nextCommentId;
                s.index.built = false;
                s.dropLists(std::nullopt);
                s.rewrote(State::Comments);
            }
            if (viewed) {
                s.viewed = std::move(*viewed);
                s.rewrote(State::Viewed);
            }
            s.changes.fetch_add(1);
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }

}

bool CircleService::restoreState(const nlohmann::json& state, bool apply)
{
    return state.is_object() && state.contains("comments") && restorePart(*m_state, State::Posts, state, apply);
}

void CircleService::keepIn(DemoState& kept)
{
    auto s = m_state;
    kept.add(
        "circle",
        [s] {
            std::lock_guard lock(s->mutex);
            return s->partDocument(State::Posts);
        },
        [s](const nlohmann::json& document, bool apply) { return restorePart(*s, State::Posts, document, apply); },
        [s] { return s->parts[State::Posts].version.load(); });
    for (auto [name, part] : { std::pair { "circle-comments", State::Comments }, std::pair { "circle-viewed", State::Viewed } }) {
        DemoState::Journal journal;
        journal.save = [s, part](uint64_t& version) {
            std::lock_guard lock(s->mutex);
            version = s->parts[part].version.load();
            return s->partDocument(part);
        };
        journal.added = [s, part](uint64_t since, uint64_t& version) {
            std::lock_guard lock(s->mutex);
            return s->addedSince(part, since, version);
        };
        journal.restore = [s, part](const nlohmann::json& document, bool apply) { return restorePart(*s, part, document, apply); };
        journal.changes = [s, part] { return s->parts[part].version.load(); };
        journal.lazy = part == State::Viewed;
        kept.addJournal(name, std::move(journal));
    }
}

}
