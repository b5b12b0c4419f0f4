#include "tools/devserver/CircleState.h"

#include "tools/devserver/Replies.h"

#include "platform/net/TextSplice.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

void CircleService::State::indexComment(size_t at) const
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

const CircleService::State::CommentIndex& CircleService::State::commentIndex() const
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
std::optional<std::string> CircleService::State::postShowing(int64_t id) const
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
void CircleService::State::dropLists(const std::optional<std::string>& postId)
{
    if (postId)
        writtenLists.erase(*postId);
    else
        writtenLists.clear();
}

int64_t CircleService::State::commentCount(const std::string& postId) const
{
    const auto& perPost = commentIndex().perPost;
    auto found = perPost.find(postId);
    return found == perPost.end() ? 0 : found->second;
}

// A post's comment list as the reply's text, written straight from the stored comments: its
// threads, oldest first, each comment with its replies nested in `children`, each with its
// own, oldest first. A comment already on the way (ids that repeat and answer each other) is
// not taken again. The text is what dumping the reply as a JSON value gives (keys in order),
// without making that value.
class CircleService::State::CommentsWriter {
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
Reply CircleService::State::findComments(const std::string& postId, const std::string& ifNoneMatch, const std::string& manipulations)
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
bool CircleService::State::namesSplice(std::string_view value)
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
bool CircleService::State::tagMatches(std::string_view value, std::string_view tag)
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

std::string CircleService::State::writeComments(const std::string& postId) const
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
void CircleService::State::threadAdded(size_t at)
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

Reply CircleService::State::insertComment(const nlohmann::json& body)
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

nlohmann::json* CircleService::State::commentById(int64_t id)
{
    const auto& byId = commentIndex().byId;
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : &comments[found->second];
}

Reply CircleService::State::loveComment(const nlohmann::json& body)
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
Reply CircleService::State::deleteComment(const nlohmann::json& body)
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

}
