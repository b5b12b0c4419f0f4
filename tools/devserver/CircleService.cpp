/*
 * Builds the demo circle from a JSON document, binds its request handlers to a DevServer, and
 * saves and restores what the requests change. create() fills one State, and the handlers that
 * install() and installOwnProfile() register share it by shared_ptr, so they outlive the service
 * object. State's mutex guards the data, while atomic counters tell a keeper whether something
 * moved. restorePart() reads a kept document into locals before it touches the State, and keepIn()
 * offers the State as three sections with separate versions. circleModule() joins this to the ski
 * record, account and team services, and puts the account's name back after a restore.
 */
#include "tools/devserver/CircleService.h"

#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/CircleState.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"
#include "tools/devserver/TeamService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

// The first bad entry ends the load: the half-filled State is a local that goes with the return,
// so a caller gets a complete service or nullptr.
std::shared_ptr<CircleService> CircleService::create(const std::string& document, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::shared_ptr<CircleService> {
        if (error)
            *error = why;
        return nullptr;
    };
    // Text that does not parse becomes a null value, which fails the object test below, so bad
    // syntax and a missing array give the same message.
    auto json = core::parseJson(document).value_or(core::Json());
    if (!json.is_object() || !json.contains("posts") || !json["posts"].is_array())
        return fail("no \"posts\" array");
    auto state = std::make_shared<State>();
    if (json.contains("me") && json["me"].is_object())
        state->me = json["me"];
    // Filled while the posts are read, then used to check the comments' "circleId" and the
    // "viewed" list, so the posts have to be read first.
    std::set<std::string> ids;
    for (const auto& post : json["posts"]) {
        // Ids are compared in their textOf form, and it is that form which has to be unique and
        // which the comments and "viewed" must name.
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
        // Keeps the next id above those loaded, whatever their order: ids 3, 9, 5 move it from 1
        // to 4, then 10, where it stays.
        state->nextCommentId = std::max(state->nextCommentId, id + 1);
    }
    // The demo user's follows and fans: {userUid, name, url, createTime} each.
    for (const char* key : { "follows", "fans" }) {
        // A value that is there but is not an array counts as an empty list and is no error; a row
        // without a uid is one.
        const auto rows = json.value(key, nlohmann::json::array());
        for (const auto& row : rows.is_array() ? rows : nlohmann::json::array()) {
            const std::string uid = row.is_object() ? textOf(row.value("userUid", nlohmann::json())) : "";
            if (uid.empty())
                return fail(std::string("a row of \"") + key + "\" without a \"userUid\"");
            // Fans are read after follows, so for someone in both lists the fan row's name and
            // picture are the ones kept.
            state->people[uid] = { { "name", row.value("name", uid) }, { "url", row.value("url", "") } };
            if (std::string(key) == "fans") {
                state->fans.push_back(row);
            } else if (state->followed.insert(uid).second) {
                // Reached for the first "follows" row of a uid only. This keeps followOrder free
                // of repeats and equal in members to `followed`, which restorePart demands when
                // the document comes back.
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
    // No lock is needed yet: nothing else can reach the State before the service is returned.
    state->rewroteAll(); // the start of each kept part
    auto service = std::shared_ptr<CircleService>(new CircleService());
    service->m_state = std::move(state);
    return service;
}

void CircleService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::circleFind, [state](const RecordedRequest& r) { return state->find(r.json()); });
    // The change runs first, as the argument of changed(), so it is in place by the time changed()
    // handles the reply. A new handler that alters the circle needs the same wrapping.
    server.respond(api_routes::circleInsert, [state](const RecordedRequest& r) { return state->changed(state->insertPost(r.json())); });
    server.respond(api_routes::circleLove, [state](const RecordedRequest& r) { return state->changed(state->love(r.queryValue("id"))); });
    {
        // The handlers registered above already share this State, so the host and the lists
        // written for it change together under the lock. `host` is a plain pointer that owns
        // nothing, and an install on another server replaces it.
        std::lock_guard lock(state->mutex);
        state->host = &server;
        state->dropLists(std::nullopt); // their upload addresses are under the new root
    }
    server.respond(api_routes::circleFindOne, [state](const RecordedRequest& r) { return state->findOne(r.json()); });
    server.respond(api_routes::circleFindCollection, [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Favourites); });
    server.respond(api_routes::circleFindLove, [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Liked); });
    server.respond(api_routes::circleFindRecord, [state](const RecordedRequest& r) { return state->ownList(r.json(), State::Own::Viewed); });
    server.respond(api_routes::circleDeleted, [state](const RecordedRequest& r) { return state->changed(state->deletePost(r.json())); });
    server.respond(api_routes::circleCollection, [state](const RecordedRequest& r) { return state->changed(state->collect(r.queryValue("id"))); });
    server.respond(api_routes::userPublicityPublicity, [state](const RecordedRequest& r) { return state->changed(state->follow(r.json())); });
    server.respond(api_routes::userPublicityFindList, [state](const RecordedRequest& r) { return state->publicityList(r.json()); });
    server.respond(api_routes::circleCommentsFind, [state](const RecordedRequest& r) { return state->findComments(r.queryValue("id"), r.header("If-None-Match"), r.header("A-IM")); });
    server.respond(api_routes::circleCommentsInsert, [state](const RecordedRequest& r) { return state->changed(state->insertComment(r.json())); });
    server.respond(api_routes::circleCommentsLove, [state](const RecordedRequest& r) { return state->changed(state->loveComment(r.json())); });
    server.respond(api_routes::circleCommentsDelete, [state](const RecordedRequest& r) { return state->changed(state->deleteComment(r.json())); });
}

// The document is parsed once and captured; each request fills in its own copy, so values from one
// answer do not leak into the next. On false nothing has been registered.
bool CircleService::installOwnProfile(DevServer& server, const std::string& profileDocument, std::function<nlohmann::json()> extras)
{
    auto reply = core::parseJson(profileDocument).value_or(core::Json());
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        return false;
    auto state = m_state;
    server.respond(api_routes::userGetUserInfo, [state, reply, extras](const RecordedRequest& r) {
        nlohmann::json out = reply;
        // Runs before the lock is taken. The extras call other services, and the account's change
        // callback leads back to setOwnNameAndAvatar, which locks this same non-recursive mutex.
        // The circle's own fields are written afterwards and win over extras of the same name.
        if (extras) {
            // Held in a named variable because items() only refers to the object: looping over a
            // temporary's items() would leave the loop reading a destroyed value.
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
        // Two own posts with 3 and 4 `thumbs` give 7; a post without the field adds 0.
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

// Posts and comments hold copies of the author's name and picture, so a change has to be written
// into each entry of the user's, not just into `me`.
void CircleService::setOwnNameAndAvatar(const std::string& name, const std::string& avatar)
{
    std::lock_guard lock(m_state->mutex);
    auto& s = *m_state;
    // Leaving here keeps the versions still, so a profile change that touches neither name nor
    // picture causes no new write and drops no written list.
    if (s.me.value("userName", "") == name && s.me.value("userUrl", "") == avatar)
        return;
    s.me["userName"] = name;
    s.me["userUrl"] = avatar;
    // With no uid for the demo user no entry is touched; otherwise entries that lack an author
    // could be taken for theirs.
    const std::string mine = s.me.value("userUid", "");
    for (auto* list : { &s.posts, &s.comments })
        for (auto& entry : *list)
            if (!mine.empty() && textOf(entry.value("userUid", nlohmann::json())) == mine) {
                entry["userName"] = name;
                entry["userUrl"] = avatar;
            }
    // The written comment lists hold the old name in their text, and the user may have commented
    // under any post, so they all go.
    s.dropLists(std::nullopt);
    s.rewrote(State::Posts);
    s.rewrote(State::Comments);
    s.changes.fetch_add(1);
}

// An atomic read without the mutex, so polling for changes does not wait for a request in
// progress.
uint64_t CircleService::changeCount() const { return m_state->changes.load(); }

nlohmann::json CircleService::saveState() const
{
    // One lock over the whole copy, so the lists and the next id belong to the same moment. `me`,
    // `fans` and `people` are left out: create() fills them from the start document.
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
        // Everything is converted into locals first. at() throws on a missing key and get() on a
        // wrong type, so a bad document leaves through the catch before `s` has changed.
        try {
            // Absent and empty differ: an absent list leaves the State's own alone, while an empty
            // one replaces it.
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
                // Without a stored order the follows come in the set's order, sorted by uid.
                followOrder = state.value("followOrder", nlohmann::json(followed)).get<std::vector<std::string>>();
                // Both tests are needed: the order a, b, a has the same members as the set a, b,
                // but its size of 3 against 2 gives the repeat away.
                if (std::set<std::string>(followOrder.begin(), followOrder.end()) != followed || followOrder.size() != followed.size())
                    return false;
                if (state.contains("comments")) {
                    comments = state.at("comments").get<std::vector<nlohmann::json>>();
                    // Required once comments are present: at() throws without it and the whole
                    // document is refused.
                    nextCommentId = state.at("nextCommentId").get<int64_t>();
                }
                if (state.contains("viewed"))
                    viewed = state.at("viewed").get<std::vector<std::string>>();
            } else if (part == State::Comments) {
                comments = state.at("comments").get<std::vector<nlohmann::json>>();
                // May lag behind the comments in the list: a stored 5 with a comment of id 7 ends
                // as 8 below.
                nextCommentId = state.at("nextCommentId").get<int64_t>();
            } else {
                // Opened oldest first, again and again: the latest first, once each.
                const auto opened = state.at("opened").get<std::vector<std::string>>();
                std::set<std::string> once;
                // Made present even when nothing was opened, so that an empty history is applied
                // too.
                viewed.emplace();
                // Walking backwards keeps the last opening of each post: a, b, a, c becomes c, a,
                // b.
                for (auto id = opened.rbegin(); id != opened.rend(); ++id)
                    if (once.insert(*id).second)
                        viewed->push_back(*id);
            }
            auto withIds = [](const std::optional<std::vector<nlohmann::json>>& list) {
                return !list || std::all_of(list->begin(), list->end(), [](auto& item) { return item.is_object() && item.contains("id"); });
            };
            if (!withIds(posts) || !withIds(comments))
                return false;
            // A check alone stops after the same parsing and tests as a real restore, so both
            // reach the same verdict.
            if (!apply)
                return true;
            // Comments added after the document was written (its log) come after its next id.
            if (comments)
                for (const auto& comment : *comments)
                    nextCommentId = std::max(nextCommentId, fieldIntegerOr(comment, "id", 0) + 1);
            // Taken only now, so requests are not held up while the document is converted. The
            // parts below then change under one lock.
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
                // The index holds places in the old `comments` vector, which mean nothing in the
                // new one; clearing the flag has it built again. The written lists go for the same
                // reason.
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
    // Asking for "comments" refuses a bare "circle" section, which restorePart alone would accept:
    // here the document has to cover the comments as well as the posts.
    return state.is_object() && state.contains("comments") && restorePart(*m_state, State::Posts, state, apply);
}

void CircleService::keepIn(DemoState& kept)
{
    auto s = m_state;
    // The version is read without the mutex, being atomic, while the document itself is built
    // under it.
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
            // Read under the same lock as the document. Were the two read apart, a comment
            // arriving in between could be counted in the version yet be absent from the document.
            version = s->parts[part].version.load();
            return s->partDocument(part);
        };
        journal.added = [s, part](uint64_t since, uint64_t& version) {
            std::lock_guard lock(s->mutex);
            // Gives nullopt after a change that is no plain addition, such as the rewrite that
            // setOwnNameAndAvatar reports, since lines added to a log cannot express it.
            return s->addedSince(part, since, version);
        };
        journal.restore = [s, part](const nlohmann::json& document, bool apply) { return restorePart(*s, part, document, apply); };
        journal.changes = [s, part] { return s->parts[part].version.load(); };
        journal.lazy = part == State::Viewed;
        kept.addJournal(name, std::move(journal));
    }
}

// The circle, and the user's own home page that lists the user's posts of it: its skiing days are
// the ski records', its name, picture, signature and sex the profile's. The peers' profiles carry
// their circle posts and the follow state; the user's posts and comments carry the name and
// picture the profile holds. Kept in its three sections (keepIn).
DemoModule circleModule()
{
    DemoModule module;
    module.name = "circle";
    module.file = "circle.json";
    module.needs = { "ski records", "account", "teams" };
    // These have to stay the names under which keepIn adds its sections.
    module.keeps = { "circle", "circle-comments", "circle-viewed" };
    // A returned text is the reason the module could not be made; nullopt means it was.
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        if (auto why = makeFromDocument<CircleService>(demo, "circle.json", CircleService::create))
            return why;
        // Called at each home page request, so the page follows the records and the profile as
        // they are then. A service that is not there just leaves its fields as the fixed reply has
        // them.
        auto extras = [records = demo.need<SkiRecordService>("ski records"), account = demo.need<AccountService>("account")]() -> nlohmann::json {
            nlohmann::json more = nlohmann::json::object();
            if (records)
                more["skill"] = records->totals().value("day", nlohmann::json(0));
            if (account) {
                const auto own = account->profile();
                // A missing or non-text value goes out as "", so the three fields are texts
                // whenever the account is there.
                for (const char* key : { "name", "avatar", "signature" })
                    more[key] = own.contains(key) && own[key].is_string() ? own[key] : nlohmann::json("");
                const auto sex = own.contains("sex") ? own["sex"] : nlohmann::json();
                // Goes out as a number in each case: an integer as it is, the text "2" as 2, and 0
                // for a text without leading digits or for another type.
                more["sex"] = sex.is_number_integer() ? sex.get<int64_t>() : sex.is_string() ? std::atoll(sex.get<std::string>().c_str())
                                                                                             : 0;
            }
            return more;
        };
        auto profile = demo.read(api_routes::userGetUserInfo.document());
        // An unreadable profile costs only the home page: a warning is noted, and the module still
        // counts as made.
        if (!profile || !demo.own<CircleService>()->installOwnProfile(demo.server(), *profile, extras))
            demo.note("warning: the demo user's home page lists no posts (" + api_routes::userGetUserInfo.document() + " cannot be read)");
        return std::nullopt;
    };
    module.link = [](DemoModuleContext& demo) {
        auto circle = demo.own<CircleService>();
        auto teams = demo.need<TeamService>("teams");
        if (teams)
            teams->setProfileExtras([circle](const std::string& uid, const nlohmann::json& body) { return circle->profileExtras(uid, body); });
        // Runs on later profile changes. The circle's copies are renamed first, then the team
        // service gets the whole profile; `teams` may be null, hence the test inside.
        if (auto account = demo.need<AccountService>("account"))
            account->setOnProfileChanged([circle, teams](const nlohmann::json& own) {
                circle->setOwnNameAndAvatar(recordText(own, "name"), recordText(own, "avatar"));
                if (teams)
                    teams->setUserProfile(recordText(own, "userUid"), own);
            });
    };
    module.keep = [](DemoModuleContext& demo, DemoState& state) { demo.own<CircleService>()->keepIn(state); };
    // restorePart does not set `me`, so the name and picture are taken from the account again; the
    // call returns at once when `me` already holds them.
    module.restored = [](DemoModuleContext& demo) {
        if (auto account = demo.need<AccountService>("account")) {
            const auto own = account->profile();
            demo.own<CircleService>()->setOwnNameAndAvatar(recordText(own, "name"), recordText(own, "avatar"));
        }
    };
    return module;
}

}
