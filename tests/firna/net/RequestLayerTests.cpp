/*
 * Sends requests through the app's API clients to a local test server and checks both ends: what
 * the server recorded and what the handler was given. A test sets the server's answer, sends, runs
 * the main loop until the handler has been called, and then reads the records. Server address,
 * stored session, kept tagged replies, network state and indicator count are shared across
 * requests, so tests set or restore the ones they depend on. The tests on tagged replies forget
 * the kept ones at their start and end.
 */
#include "NetFixture.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetInstance.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/JsonArrayText.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/TextSplice.h"
#include "platform/ui/Image.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using Status = net::Reachability::Status;

// Needs no server, since addresses are built from settings alone. The settings are cleared at the
// end so that they do not steer the tests that run later.
TEST(NetInstanceAddress, JoinsTheRootAndPercentEncodesWithTheQuerySet)
{
    core::Settings::set("FIRNA_API_HOST", "api.example.test");
    core::Settings::set("FIRNA_UPLOAD_HOST", "up.example.test");
    core::Settings::clear("FIRNA_SERVER_URL");
    // Types 3 and 4 use the upload host with `/api/`, the others the API host with `/app/`; the
    // unlisted codes 0, 7 and -1 behave like 2. The path is appended as it stands, so a leading
    // slash gives `//`. A percent sign is encoded again (`%20` becomes `%2520`), `?` and `=` stay,
    // `#` becomes `%23`, and 雪 turns into its three UTF-8 bytes.
    struct Case {
        int64_t type;
        const char* path;
        const char* url;
        int32_t entityType;
    } cases[] = {
        { 2, "user/userInfo", "https://api.example.test/app/user/userInfo", 1 },
        { 2, "/helmetTeam/getCode", "https://api.example.test/app//helmetTeam/getCode", 1 },
        { 2, "", "https://api.example.test/app/", 1 },
        { 1, "snow resorts/雪场", "https://api.example.test/app/snow%20resorts/%E9%9B%AA%E5%9C%BA", 0 },
        { 1, "a/x%20y", "https://api.example.test/app/a/x%2520y", 0 },
        { 1, "find?page=1#top", "https://api.example.test/app/find?page=1%23top", 0 },
        { 3, "upload/one", "https://up.example.test/api/upload/one", 2 },
        { 4, "", "https://up.example.test/api/", 3 },
        { 0, "a", "https://api.example.test/app/a", 1 },
        { 7, "a", "https://api.example.test/app/a", 1 },
        { -1, "a", "https://api.example.test/app/a", 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.path);
        EXPECT_EQ(NetInstance::shareInstance().commonRequestUrl(c.type, c.path), c.url);
        EXPECT_EQ(NetInstance::entityType(c.type), c.entityType);
    }

    // The single server address wins over both hosts, which are still set here. It brings its own
    // scheme and port, and its closing slash is not doubled before `app/` or `api/`.
    core::Settings::set("FIRNA_SERVER_URL", "http://127.0.0.1:4321/");
    EXPECT_EQ(NetInstance::shareInstance().commonRequestUrl(2, "user/userInfo"), "http://127.0.0.1:4321/app/user/userInfo");
    EXPECT_EQ(NetInstance::shareInstance().commonRequestUrl(3, "up"), "http://127.0.0.1:4321/api/up");
    core::Settings::clear("FIRNA_SERVER_URL");
    core::Settings::clear("FIRNA_API_HOST");
    core::Settings::clear("FIRNA_UPLOAD_HOST");
}

class RequestLayer : public NetFixture { };

TEST_F(RequestLayer, TypeCodesAndParametersReachTheServerAsGiven)
{
    server.reply("*", "/app/echo", R"({"status":200})");
    // For a GET the parameters become the query, with the space as `%20`; null gives no query. For
    // a POST they become the JSON body: an object or array goes as it is, while null or a bare
    // string turns into `{}`. Codes 0 and 7 are sent as POST.
    struct Case {
        int64_t type;
        const char* params;
        const char* method;
        const char* query;
        const char* body;
    } cases[] = {
        { 1, R"({"k":"v w","page":1})", "GET", "k=v%20w&page=1", "" },
        { 1, R"(null)", "GET", "", "" },
        { 2, R"({"k":"v w"})", "POST", "", R"({"k":"v w"})" },
        { 2, R"(null)", "POST", "", "{}" },
        { 2, R"("text")", "POST", "", "{}" },
        { 2, R"([1,"a"])", "POST", "", R"([1,"a"])" },
        { 0, R"({"a":1})", "POST", "", R"({"a":1})" },
        { 7, R"({"a":1})", "POST", "", R"({"a":1})" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.params);
        // The rounds share one path, so the record is emptied first; otherwise `at(0)` below would
        // still show the first round's request.
        server.clearRequests();
        HandlerRecord record;
        apiClients().account.send({ "echo", c.type }, nlohmann::json::parse(c.params), record.handle(), false);
        ASSERT_TRUE(waitFor(record));
        EXPECT_TRUE(record.success);
        auto seen = server.requests("/app/echo").at(0);
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.query, c.query);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.header("Accept"), "application/json");
        // The content type is checked for POST alone, as the GET rows carry no body.
        if (std::string(c.method) == "POST") {
            EXPECT_EQ(seen.header("Content-Type"), "application/json");
        }
    }
}

TEST_F(RequestLayer, SendsTheStoredTokenUnprefixedAndNoneBeforeSignIn)
{
    server.reply("POST", "/app/user/userInfo", R"({"status":200})");
    HandlerRecord before;
    apiClients().account.requestUserInfoWithParam({}, before.handle());
    ASSERT_TRUE(waitFor(before));
    // The token is saved between two sends of the same client, so the second request shows that it
    // is read from the store when a request goes out, not once at start.
    LPUserDefaults::saveValue("tok-123", "LoginToken");
    HandlerRecord after;
    apiClients().account.requestUserInfoWithParam({}, after.handle());
    ASSERT_TRUE(waitFor(after));

    auto seen = server.requests("/app/user/userInfo");
    // Stops the test here if a request is missing, before the list is indexed.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].hasHeader("Authorization"));
    EXPECT_EQ(seen[1].header("Authorization"), "tok-123");
}

TEST_F(RequestLayer, NormalisesEveryNumberOfARealReply)
{
    server.reply("POST", "/app/numbers",
        R"({"status":200,"msg":"","data":{"price":0.1,"count":12,"flag":true,"off":false,"pi":3.14159265,)"
        R"("near":2.0000004,"id":1234567890123456789,"list":[1.5,{"deep":0.30000000000000004}],"text":"0.1"}})");
    HandlerRecord record;
    apiClients().account.send({ "numbers", 2 }, {}, record.handle(), false);
    ASSERT_TRUE(waitFor(record));
    ASSERT_TRUE(record.success);

    // The values below show the rule: numbers are rounded to six decimals, a whole result becomes
    // an integer, true and false become 1 and 0, and this reaches into nested lists and objects.
    // 3.14159265 gives 3.141593, 2.0000004 gives 2, and 0.30000000000000004 gives 0.3.
    const auto& data = NetResponseEnvelope::dataOf(record.result);
    EXPECT_EQ(NetResponseEnvelope::statusOf(record.result), 200);
    EXPECT_EQ(data["price"].get<double>(), 0.1);
    EXPECT_EQ(core::textOf(data["price"]), "0.1");
    EXPECT_TRUE(data["count"].is_number_integer());
    EXPECT_EQ(core::textOf(data["count"]), "12");
    EXPECT_EQ(data["flag"], 1);
    EXPECT_EQ(data["off"], 0);
    EXPECT_EQ(data["pi"].get<double>(), 3.141593);
    EXPECT_EQ(data["near"], 2);
    EXPECT_EQ(core::textOf(data["near"]), "2");
    // This id is above 2^53, where a double can no longer hold each integer: passing through one
    // would give 1234567890123456768. Integers must therefore stay clear of the rounding.
    EXPECT_EQ(data["id"].get<int64_t>(), 1234567890123456789);
    EXPECT_EQ(core::textOf(data["id"]), "1234567890123456789");
    EXPECT_EQ(data["list"][0].get<double>(), 1.5);
    EXPECT_EQ(data["list"][1]["deep"].get<double>(), 0.3);
    // Text that looks like a number remains text.
    EXPECT_EQ(data["text"], "0.1");
}

// A handler may keep the reply it is handed without a copy; a value it did not get from the layer
// is copied, the reply left as it is.
TEST_F(RequestLayer, AHandlerTakesItsReplyOverWithoutACopy)
{
    server.reply("POST", "/app/list", R"({"status":200,"msg":"","data":[{"id":1},{"id":2}]})");
    core::Json kept, other = core::Json { { "a", 1 } }, copied;
    bool handled = false;
    apiClients().account.send(
        { "list", 2 }, {}, [&](bool, const core::Json& reply) {
            // `takeReply` tells the layer's own reply from other values. `other` is copied, while
            // `reply`, though handed as a const reference, is moved out and reads as null on the
            // line after. A handler must therefore read what it needs from `reply` before taking
            // it.
            copied = NetRequestManager::takeReply(other);
            kept = NetRequestManager::takeReply(reply);
            handled = reply.is_null();
        },
        false);
    // The handler writes into this test's locals, so the loop runs until `kept` is filled.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return !kept.is_null(); }, 10));
    EXPECT_EQ(kept["data"].size(), 2u);
    EXPECT_TRUE(handled) << "the handed reply was moved out";
    EXPECT_EQ(copied, other);
    EXPECT_EQ(other, (core::Json { { "a", 1 } })) << "another value stays";
    // `kept` came from the layer, but its handler has returned, so it is treated like any other
    // value.
    EXPECT_EQ(NetRequestManager::takeReply(kept), kept) << "outside a handler, a copy";
}

// A server that tags its list (ETag) and answers 304 to the tag of the list as it stands; `hold`
// keeps the next answer until released.
struct TaggedList {
    // Atomic because the server answers on a thread of its own while the test changes these
    // between requests.
    std::atomic<int> version { 1 };
    std::atomic<bool> hold { false };
    // The quotation marks belong to the tag: version 1 gives `"v1"` with its quotes, and `answer`
    // compares the request header with exactly that text.
    std::string tag() const { return "\"v" + std::to_string(version.load()) + "\""; }
    devserver::Reply answer(const devserver::RecordedRequest& request)
    {
        // A request that carries the current tag gets 304 with no body; one with an older tag or
        // none gets the full list, whose single id is the version. After `version = 2`, a request
        // with `"v1"` is answered with id 2.
        devserver::Reply reply = request.header("If-None-Match") == tag()
            ? devserver::Reply::json("", 304)
            : devserver::Reply::json(R"({"status":200,"data":[{"id":)" + std::to_string(version.load()) + "}]}");
        reply.headers.emplace_back("ETag", tag());
        // Reads and clears the flag in one step, so setting `hold` delays one answer and the
        // following ones go out at once.
        reply.held = hold.exchange(false);
        return reply;
    }
};

TEST_F(RequestLayer, ATaggedReplyIsKeptAndANotModifiedAnswerHandsTheSameDecodedCopy)
{
    // A reply kept by an earlier test would put a tag on the very first request, which is expected
    // to have none.
    NetRequestManager::forgetTaggedReplies();
    TaggedList list;
    server.respond("GET", "/app/tagged", [&](const devserver::RecordedRequest& r) { return list.answer(r); });
    struct Got {
        bool success = false;
        core::Json reply, taken;
        std::shared_ptr<const core::Json> shared;
    };
    auto get = [&] {
        Got got;
        bool done = false;
        apiClients().account.send(
            { "tagged", 1 }, {}, [&](bool success, const core::Json& reply) {
                // `reply` is copied before `takeReply` is called, as that may empty the value it
                // is given. A reply with a tag is kept by the layer, so here taking yields a copy,
                // and `shareReply` gives the pointer to the kept one.
                got.success = success;
                got.reply = reply;
                got.taken = NetRequestManager::takeReply(reply);
                got.shared = NetRequestManager::shareReply(reply);
                done = true;
            },
            false);
        // The handler refers to `got` and `done` on this stack frame, so the lambda waits for it
        // before it returns.
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 10));
        return got;
    };
    const core::Json firstList = core::Json::array({ { { "id", 1 } } });
    // The three run one after another: the first is answered in full, the other two carry its tag
    // and get 304.
    const Got fresh = get(), again = get(), third = get();
    for (const Got* got : { &fresh, &again, &third }) {
        EXPECT_TRUE(got->success);
        EXPECT_EQ(got->reply["data"], firstList) << "taken out of a kept reply is a copy: the kept one stays whole";
        EXPECT_EQ(got->taken["data"], firstList);
    }
    // Compares pointers, not contents: equal pointers mean that the very same decoded object was
    // handed out.
    EXPECT_EQ(again.shared, fresh.shared) << "the kept copy, neither sent nor decoded again";
    EXPECT_EQ(third.shared, fresh.shared);
    auto seen = server.requests("/app/tagged");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].hasHeader("If-None-Match"));
    EXPECT_EQ(seen[1].header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(seen[1].replyStatus, 304);

    // Changed: the new list, and its tag from then on.
    list.version = 2;
    // The request still carries `"v1"`, which no longer matches, so the full list comes with id 2
    // and replaces the kept one. The request after it gets 304 and the new pointer.
    const Got changed = get();
    EXPECT_EQ(changed.reply["data"][0]["id"], 2);
    EXPECT_NE(changed.shared, fresh.shared);
    EXPECT_EQ(get().shared, changed.shared);
    // Another sign-in never carries the tag of this one's copy.
    LPUserDefaults::saveValue("tok-other", "LoginToken");
    // The server holds the same version as before, but with another token stored no tag is sent,
    // so the list comes in full.
    EXPECT_EQ(get().reply["data"][0]["id"], 2);
    EXPECT_FALSE(server.requests("/app/tagged").back().hasHeader("If-None-Match"));
    // Takes away the token saved above, so the test leaves no session behind.
    LPUserDefaults::removeValueWithKey("LoginToken");
    NetRequestManager::forgetTaggedReplies();
}

// The comment list's `data` stays the text it came in: checked whole, each element decoded and
// normalised as it is read, kept with its tag, and a list with one bad byte anywhere still fails.
TEST_F(RequestLayer, AListKeptAsTextIsCheckedWholeAndDecodedAsRead)
{
    NetRequestManager::forgetTaggedReplies();
    const std::string good = R"({"status":200,"n":3.14159265,"data":[{"id":1,"x":3.14159265,"c":[{"y":true}]},7,"雪"]})";
    // The server's lambda refers to `body`, so assigning to it further down changes the next
    // answer. `good` stays fixed and decides which tag goes with it.
    std::string body = good;
    server.respond("GET", "/app/circle/commentsFind", [&](const devserver::RecordedRequest& r) {
        // 304 needs both the tag `"t1"` and an unchanged body. Once `body` differs, the full text
        // is sent with `"t2"`, even to a request that carries `"t1"`.
        devserver::Reply reply = r.header("If-None-Match") == "\"t1\"" && body == good ? devserver::Reply::json("", 304) : devserver::Reply::json(body);
        reply.headers.emplace_back("ETag", body == good ? "\"t1\"" : "\"t2\"");
        return reply;
    });
    struct Got {
        bool success = false;
        core::Json reply;
        std::shared_ptr<const core::JsonArrayText> list, other;
    };
    auto get = [&] {
        Got got;
        bool done = false;
        apiClients().circle.requestcirclecommentsFindWithParam({ { "id", "1" } }, [&](bool success, const core::Json& reply) {
            // Asks twice, once with the reply handed over and once with an equal copy of it: the
            // list is found by which object is asked about, not by its contents.
            got = { success, reply, NetRequestManager::listOfReply(reply), NetRequestManager::listOfReply(core::Json(reply)) };
            done = true;
        });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 10));
        return got;
    };
    const Got first = get();
    ASSERT_TRUE(first.success);
    // The decoded reply has an empty array in place of `data`; the elements are reached through
    // the list alone. The fields beside it are normalised as usual, so `n` is 3.141593.
    EXPECT_EQ(first.reply, (core::Json { { "status", 200 }, { "n", 3.141593 }, { "data", core::Json::array() } }));
    ASSERT_TRUE(first.list);
    EXPECT_FALSE(first.other) << "only the reply handed has a list";
    ASSERT_EQ(first.list->size(), 3u);
    // The normalising happens at this read and goes down into nested values: `x` is rounded and
    // the inner `true` becomes 1.
    EXPECT_EQ(NetRequestManager::listElement(*first.list, 0), (core::Json { { "id", 1 }, { "x", 3.141593 }, { "c", { { { "y", 1 } } } } }));
    EXPECT_EQ(first.list->kindAt(1), '7');
    EXPECT_EQ(NetRequestManager::listElement(*first.list, 2), "雪");

    const Got again = get();
    EXPECT_EQ(server.requests("/app/circle/commentsFind").back().replyStatus, 304);
    // Pointer equality again: the 304 brought no body, so the list checked the first time is
    // handed out once more.
    EXPECT_EQ(again.list, first.list) << "the kept list, not sent nor checked again";

    // The byte 0xFF occurs in no valid UTF-8. It sits in the second element, which nobody reads
    // here, so the failure has to come from the check of the whole text.
    body = "{\"status\":200,\"data\":[{\"a\":\"ok\"},{\"b\":\"\xff\"}]}";
    const Got bad = get();
    EXPECT_FALSE(bad.success);
    EXPECT_EQ(bad.reply, body) << "the failure text is the body as it came";
    EXPECT_FALSE(bad.list);
    NetRequestManager::forgetTaggedReplies();
}

// A list kept as its text asks for splices of it: a 226 answer based on the tag it keeps makes the
// new list out of the kept one, checked as a whole reply is; a splice on another base, or one
// that makes a malformed list, fails, and the kept list is dropped.
TEST_F(RequestLayer, AListKeptAsTextIsBroughtUpToDateByASpliceOfIt)
{
    NetRequestManager::forgetTaggedReplies();
    // The splices below are made between these two full bodies, so the text a splice must produce
    // is known to the byte.
    const std::string one = R"({"status":200,"data":[{"id":1}]})", two = R"({"status":200,"data":[{"id":1},{"id":2}]})";
    // Builds a 226 answer that turns `before` into `after`. Its body holds the difference and the
    // full size of the result; `base` names the tag the difference applies to, and `tag` the one
    // of the text it makes.
    auto splice = [](const std::string& before, const std::string& after, const std::string& base, const std::string& tag) {
        devserver::Reply reply = devserver::Reply::json(net::spliceBody(net::spliceBetween(before, after), after.size()), net::kStatusIMUsed);
        reply.contentType = "text/plain";
        reply.headers = { { "IM", "splice" }, { "Delta-Base", base }, { "ETag", tag } };
        return reply;
    };
    // Answers are used up in this order, one per request: the full list, a good splice, one whose
    // result is not JSON, one on a base that is not kept, and the full list again.
    std::vector<devserver::Reply> answers;
    answers.push_back(devserver::Reply::json(one));
    answers.back().headers = { { "ETag", "\"t1\"" } };
    answers.push_back(splice(one, two, "\"t1\"", "\"t2\""));
    answers.push_back(splice(two, two + "x", "\"t2\"", "\"t3\"")); // no longer JSON
    answers.push_back(splice(two, one, "\"t1\"", "\"t4\"")); // not the tag kept
    answers.push_back(devserver::Reply::json(two));
    answers.back().headers = { { "ETag", "\"t2\"" } };
    size_t next = 0;
    // `at` throws if more requests come than answers were prepared, so a repeated request does not
    // pass unnoticed.
    server.respond("GET", "/app/circle/commentsFind", [&](const devserver::RecordedRequest&) { return answers.at(next++); });
    auto get = [&] {
        std::pair<bool, std::shared_ptr<const core::JsonArrayText>> got;
        bool done = false;
        apiClients().circle.requestcirclecommentsFindWithParam({ { "id", "1" } }, [&](bool success, const core::Json& reply) {
            got = { success, NetRequestManager::listOfReply(reply) };
            done = true;
        });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 10));
        return got;
    };
    // Answered with the full text under `"t1"`, which is what the next splice builds on.
    ASSERT_TRUE(get().first);
    const auto spliced = get();
    ASSERT_TRUE(spliced.first && spliced.second);
    ASSERT_EQ(spliced.second->size(), 2u);
    // `text()` is the whole body with its envelope, and it must match what a full answer would
    // have sent, byte for byte.
    EXPECT_EQ(spliced.second->text(), two);
    EXPECT_EQ(NetRequestManager::listElement(*spliced.second, 1), (core::Json { { "id", 2 } }));
    EXPECT_FALSE(get().first) << "a splice that makes a malformed list";
    // The list kept is the one under `"t2"`, while this splice names `"t1"`. Its edits are meant
    // for another text, so they are not applied.
    EXPECT_FALSE(get().first) << "a splice on another base";
    // With the kept list dropped, the request goes out without a tag and the full answer is
    // accepted again.
    ASSERT_TRUE(get().first);
    const auto seen = server.requests("/app/circle/commentsFind");
    ASSERT_EQ(seen.size(), 5u);
    // With nothing kept there is no text to splice, so the first request does not offer to take
    // one.
    EXPECT_FALSE(seen[0].hasHeader("A-IM"));
    EXPECT_EQ(seen[1].header("If-None-Match"), "\"t1\"");
    EXPECT_EQ(seen[1].header("A-IM"), "splice");
    EXPECT_EQ(seen[2].header("If-None-Match"), "\"t2\"");
    EXPECT_EQ(seen[3].header("If-None-Match"), "\"t2\"") << "a malformed reply leaves the list kept";
    EXPECT_FALSE(seen[4].hasHeader("If-None-Match")) << "the list kept went with the splice that did not fit it";
    NetRequestManager::forgetTaggedReplies();
}

// A GET of an address whose reply is kept waits for the GET of it still on its way, and then
// carries the tag that one brought: each is sent, in order, and a cancel ends the waiting one.
TEST_F(RequestLayer, AGetWaitsForTheOneOnItsWayToTheSameAddressAndCarriesTheNewerTag)
{
    NetRequestManager::forgetTaggedReplies();
    TaggedList list;
    server.respond("GET", "/app/tagged", [&](const devserver::RecordedRequest& r) { return list.answer(r); });
    HandlerRecord warm, first, second;
    // Fills the store with version 1 first, since the waiting applies to an address whose reply is
    // kept.
    apiClients().account.send({ "tagged", 1 }, {}, warm.handle(), false);
    ASSERT_TRUE(waitFor(warm));
    list.version = 2;
    // Set before the next send, so it is the answer to `first` that stays back while `second` is
    // sent.
    list.hold = true;
    apiClients().account.send({ "tagged", 1 }, {}, first.handle(), false);
    apiClients().account.send({ "tagged", 1 }, {}, second.handle(), false);
    // Two requests by now: `warm` and `first`.
    ASSERT_TRUE(waitForRequests(2));
    // The condition is never true, so the loop runs for the full time. That gives `second` the
    // chance to go out; without it, the count below would prove nothing.
    core::RunLoop::main().pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(server.requests("/app/tagged").size(), 2u) << "the second waits";
    server.release();
    ASSERT_TRUE(waitFor(first) && waitFor(second));
    auto seen = server.requests("/app/tagged");
    ASSERT_EQ(seen.size(), 3u);
    // `first` left with `"v1"` and brought version 2 in full. `second` left after that with
    // `"v2"`, and so a 304 is enough for it to hand on id 2 as well.
    EXPECT_EQ(seen[1].header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(seen[2].header("If-None-Match"), "\"v2\"");
    EXPECT_EQ(seen[2].replyStatus, 304);
    EXPECT_EQ(first.result["data"][0]["id"], 2);
    EXPECT_EQ(second.result["data"][0]["id"], 2);

    // The same set-up once more, now ended by a cancel instead of a release.
    list.hold = true;
    HandlerRecord held, waiting;
    apiClients().account.send({ "tagged", 1 }, {}, held.handle(), false);
    apiClients().account.send({ "tagged", 1 }, {}, waiting.handle(), false);
    // The three from before and `held`; `waiting` has not reached the server.
    ASSERT_TRUE(waitForRequests(4));
    NetRequestManager::cancelAllRequest();
    // Both handlers must be called, including the one whose request was still queued; a screen
    // waiting for it would otherwise get no end.
    ASSERT_TRUE(waitFor(held) && waitFor(waiting));
    EXPECT_FALSE(held.success);
    EXPECT_FALSE(waiting.success);
    EXPECT_EQ(server.requests("/app/tagged").size(), 4u) << "the waiting one never went";
    NetRequestManager::forgetTaggedReplies();
}

TEST_F(RequestLayer, EmptyBodiesAndTopLevelValues)
{
    server.reply("POST", "/app/empty", "");
    server.reply("POST", "/app/number", "2.0000004");
    server.reply("POST", "/app/string", R"("ok")");
    // The three replies may arrive in any order, so each has its own record and they are looked at
    // once all are in.
    HandlerRecord empty, number, string;
    apiClients().account.send({ "empty", 2 }, {}, empty.handle(), false);
    apiClients().account.send({ "number", 2 }, {}, number.handle(), false);
    apiClients().account.send({ "string", 2 }, {}, string.handle(), false);
    ASSERT_TRUE(waitFor(empty) && waitFor(number) && waitFor(string));

    // An empty body counts as success with a null result, so a handler must be ready for null even
    // when `success` is true.
    EXPECT_TRUE(empty.success);
    EXPECT_TRUE(empty.result.is_null());
    // A bare number is normalised like one inside an object: 2.0000004 becomes 2.
    EXPECT_EQ(number.result, 2);
    EXPECT_TRUE(string.success);
    EXPECT_TRUE(string.result.is_null()) << "a top-level value other than a dictionary, array or number gives nothing";
}

// The 403 rule: GET never; POST drops in guest mode (answered NO) and otherwise clears the session,
// tells the user and shows the sign-in entry; multipart like POST but answered YES in guest mode.
TEST_F(RequestLayer, LoginExpiredMatrix)
{
    // The status comes as a number here and as the text "403" from the upload address, so the
    // matrix also covers that both forms are recognised.
    server.reply("*", "/app/guarded", R"({"status":403,"msg":"expired"})");
    server.reply("*", "/api/", R"({"status":"403","msg":"expired"})");
    // The columns after the flag are the handler's success value, whether it gets the reply, and
    // whether the sign-in entry opens. The row for type 2 in guest mode is the odd one: failure,
    // no reply and no sign-in, where type 3 in guest mode reports success with the reply.
    struct Case {
        int64_t type;
        bool guest;
        bool success;
        bool replyHanded;
        bool signInShown;
    } cases[] = {
        { 1, false, true, true, false },
        { 1, true, true, true, false },
        { 2, false, true, true, true },
        { 2, true, false, false, false },
        { 3, false, true, true, true },
        { 3, true, true, true, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.guest ? " guest" : " signed in"));
        // Stored anew in each round, as the rows that show the sign-in entry clear the session.
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("tok", "LoginToken");
        LPUserDefaults::saveValue(c.guest ? "1" : "0", "lookaroundstatus");
        signInEntries = 0;
        HandlerRecord record;
        // The upload type goes to `/api/` with an empty path, the others to `/app/guarded`.
        apiClients().account.send({ c.type == 3 ? "" : "guarded", c.type }, {}, record.handle(), true);
        ASSERT_TRUE(waitFor(record));
        // Lets work still queued on the main loop run before the toast and the indicator are
        // looked at.
        core::RunLoop::main().runPending();

        EXPECT_EQ(record.calls, 1);
        EXPECT_EQ(record.success, c.success);
        // A result without a reply has no status and reads as 0, which is how the dropped reply
        // shows.
        EXPECT_EQ(core::integer(record.result, "status"), c.replyHanded ? 403 : 0);
        EXPECT_EQ(signInEntries, c.signInShown ? 1 : 0);
        EXPECT_EQ(driver.showsToast("登录信息失效，请重新登录"), c.signInShown);
        // Moves the app's clock past the toast's second, which also keeps this round's toast out
        // of the next one.
        app.advance(1.0);
        EXPECT_FALSE(driver.showsToast("登录信息失效，请重新登录")) << "shown for one second";
        EXPECT_EQ(core::textOf(LPUserDefaults::valueWithKey("LoginStatus")), c.signInShown ? "0" : "1");
        EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken").is_null(), c.signInShown);
        EXPECT_EQ(showTimes(), 0) << "the indicator is hidden all the same";
    }
}

TEST_F(RequestLayer, TheThreeFailureTexts)
{
    // The server's error body: its `message` is shown.
    server.reply("POST", "/app/broken",
        R"({"timestamp":"2024-01-01","status":500,"error":"Internal Server Error","message":"服务器繁忙","path":"/app/broken"})", 500);
    HandlerRecord broken;
    apiClients().account.send({ "broken", 2 }, {}, broken.handle(), false);
    ASSERT_TRUE(waitFor(broken));
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(FNRequestErrorModel::failureText(broken.result), "服务器繁忙");
    // The number 500 in the body is held as text in the model.
    EXPECT_EQ(FNRequestErrorModel::modelWithFailure(broken.result).status, "500");
    EXPECT_EQ(FNRequestErrorModel::modelWithFailure(broken.result).path, "/app/broken");

    // A time-out while online.
    NetRequestManager::initHttpManager().setTimeout(0.2);
    // The reply is held back and not released in this test, so the short time-out just set is what
    // ends the request.
    server.reply("POST", "/app/slow", held("{}"));
    HandlerRecord slow;
    apiClients().account.send({ "slow", 2 }, {}, slow.handle(), false);
    ASSERT_TRUE(waitFor(slow));
    EXPECT_FALSE(slow.success);
    EXPECT_EQ(slow.result, NetRequestManager::kTimeoutText);
    EXPECT_EQ(FNRequestErrorModel::failureText(slow.result), NetRequestManager::kTimeoutText);

    // Nothing listens where the server should be: the connection is refused, with no body.
    {
        const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system choose a free one at `bind`. `getsockname` then
        // writes the chosen port into `address`, from where the URL below takes it.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(closed); // bound once and never listened on: a free port that refuses
        // Remembered because the address is shared by the tests' requests.
        const std::string serverUrl = core::Settings::value("FIRNA_SERVER_URL");
        core::Settings::set("FIRNA_SERVER_URL", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
        HandlerRecord refused;
        apiClients().account.send({ "refused", 2 }, {}, refused.handle(), false);
        // The outcome is stored instead of asserted at once: a failing ASSERT leaves the function,
        // and the server address has to be put back first.
        const bool arrived = waitFor(refused);
        core::Settings::set("FIRNA_SERVER_URL", serverUrl);
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.result, NetRequestManager::kTimeoutText) << "online: the phone's network is not at fault";
        EXPECT_EQ(FNRequestErrorModel::failureText(refused.result), NetRequestManager::kTimeoutText);
    }

    // The connection breaks half way through the reply (the peer resets it).
    {
        // Raised from 0.2 because a time-out gives the same text as a broken connection; with the
        // short limit the test could pass without the reset having been seen.
        NetRequestManager::initHttpManager().setTimeout(10.0);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Listening starts before the thread and the request do, so a connection made before
        // `accept` is reached waits in the queue.
        ASSERT_EQ(::listen(listener, 1), 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        // Plays a server for a single connection: reads the request, sends part of a reply and
        // resets. Both polls are limited to 10000 milliseconds, so the join below ends even when
        // nobody connects.
        std::thread peer([listener] {
            pollfd waiting { listener, POLLIN, 0 };
            if (::poll(&waiting, 1, 10000) != 1)
                return;
            const int connection = ::accept(listener, nullptr, nullptr);
            std::string request;
            char buffer[4096];
            pollfd reading { connection, POLLIN, 0 };
            // Reads on until the blank line that ends the request's headers, as one `read` may
            // return less than that. A closed connection, an error or a silent one also ends the
            // loop.
            while (request.find("\r\n\r\n") == std::string::npos && ::poll(&reading, 1, 10000) == 1) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            // Announces 400 bytes of body and sends 17, so the client still expects more when the
            // connection goes.
            const std::string half = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"status\":200,\"da";
            (void)!::write(connection, half.data(), half.size());
            // Lingering switched on with a time of zero makes `close` reset the connection instead
            // of ending it in the orderly way.
            linger reset { 1, 0 };
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(connection);
        });
        const std::string serverUrl = core::Settings::value("FIRNA_SERVER_URL");
        core::Settings::set("FIRNA_SERVER_URL", "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
        HandlerRecord broken;
        apiClients().account.send({ "half", 2 }, {}, broken.handle(), false);
        const bool arrived = waitFor(broken);
        // Joined before the listener is closed, as the thread still uses it, and before the ASSERT
        // below: leaving the function with a joinable thread would terminate the program.
        peer.join();
        ::close(listener);
        core::Settings::set("FIRNA_SERVER_URL", serverUrl);
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(broken.success);
        EXPECT_EQ(broken.result, NetRequestManager::kTimeoutText);
    }

    // The network went away while the request was out.
    NetRequestManager::initHttpManager().setTimeout(1.0);
    // Uses the held path of the time-out case again. What differs is that the network is reported
    // gone once the server has the request, and this changes the text from the time-out one to the
    // offline one.
    HandlerRecord lost;
    // Counted before sending: the server may record the request before this thread looks.
    const size_t before = server.requestCount();
    apiClients().account.send({ "slow", 2 }, {}, lost.handle(), false);
    ASSERT_TRUE(waitForRequests(before + 1));
    setOffline(true);
    ASSERT_TRUE(waitFor(lost));
    EXPECT_EQ(lost.result, NetRequestManager::kOfflineText);
    EXPECT_EQ(FNRequestErrorModel::failureText(lost.result), NetRequestManager::kOfflineText);

    // Offline before sending: (NO, nothing) at once, nothing sent.
    size_t sent = server.requestCount();
    // No waiting follows this send, as the handler has to be called from within it.
    HandlerRecord offline;
    apiClients().account.send({ "slow", 2 }, {}, offline.handle(), false);
    EXPECT_EQ(offline.calls, 1) << "called before the request returns";
    EXPECT_FALSE(offline.success);
    EXPECT_TRUE(offline.result.is_null());
    EXPECT_EQ(FNRequestErrorModel::failureText(offline.result), "");
    EXPECT_EQ(server.requestCount(), sent);
}

TEST_F(RequestLayer, RepliesThatAreNotJsonTooDeepOrTooLargeFailWithoutACrash)
{
    server.reply("POST", "/app/html", devserver::Reply { 200, "<html>oops</html>", "text/html", {}, 0, false, {} });
    // Balanced brackets, so the text is well-formed JSON and fails for its 100000 levels of
    // nesting alone.
    server.reply("POST", "/app/deep", std::string(100000, '[') + std::string(100000, ']'));
    // The blanks make up the whole limit and the two brackets go over it by two bytes. The text is
    // a valid empty array, so it is the size that fails.
    server.reply("POST", "/app/huge", "[" + std::string(NetRequestManager::kMaxReplyBytes, ' ') + "]");
    HandlerRecord html, deep, huge;
    apiClients().account.send({ "html", 2 }, {}, html.handle(), true);
    apiClients().account.send({ "deep", 2 }, {}, deep.handle(), true);
    apiClients().account.send({ "huge", 2 }, {}, huge.handle(), true);
    ASSERT_TRUE(waitFor(html) && waitFor(deep) && waitFor(huge));

    EXPECT_FALSE(html.success);
    // A reply that cannot be decoded is handed on as the text it came in, so a failure's result
    // may be an arbitrary string.
    EXPECT_EQ(html.result, "<html>oops</html>");
    EXPECT_EQ(FNRequestErrorModel::failureText(html.result), "") << "an error body that is not JSON has no message";
    EXPECT_FALSE(deep.success);
    EXPECT_TRUE(deep.result.is_string());
    EXPECT_FALSE(huge.success);
    // The oversized body is not handed on; the handler gets the layer's own text in its place.
    EXPECT_EQ(huge.result, NetRequestManager::kTimeoutText);
    // All three requests showed the indicator, so the count must be back at 0 once the queued
    // hides have run.
    core::RunLoop::main().runPending();
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(RequestLayer, AReplyFieldThatIsNotUtf8FailsWithoutACrash)
{
    // The bytes 0xFF and 0xFE are not valid UTF-8. They stand inside a string while the structure
    // around them is sound, so a check of the brackets and quotes alone would let them through.
    server.reply("POST", "/app/bytes", std::string("{\"status\":200,\"msg\":\"\xff\xfe\",\"data\":null}"));
    HandlerRecord bytes;
    apiClients().account.send({ "bytes", 2 }, {}, bytes.handle(), false);
    ASSERT_TRUE(waitFor(bytes));
    EXPECT_EQ(bytes.calls, 1);
    EXPECT_FALSE(bytes.success);
}

TEST_F(RequestLayer, TheIndicatorStaysUntilTheLastRequestThatShowedItEnds)
{
    // The second argument names the held reply, so the test can choose which request ends first.
    server.reply("POST", "/app/with", held(R"({"status":200})", "with"));
    server.reply("POST", "/app/without", held(R"({"status":200})", "without"));
    HandlerRecord with, without;
    apiClients().account.send({ "with", 2 }, {}, with.handle(), true);
    apiClients().account.send({ "without", 2 }, {}, without.handle(), false);
    EXPECT_EQ(showTimes(), 0) << "the show is queued on the main loop";
    core::RunLoop::main().runPending();
    EXPECT_EQ(showTimes(), 1);
    // Waits until both requests are held at the server; only then does a release by name have
    // something to act on.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 2; }, 20));

    server.release("without");
    ASSERT_TRUE(waitFor(without));
    EXPECT_EQ(showTimes(), 1) << "a request that did not show it does not hide it";
    server.release("with");
    ASSERT_TRUE(waitFor(with));
    EXPECT_EQ(showTimes(), 0);

    // Two overlapping requests that both show it: it stays until the second ends.
    server.reply("POST", "/app/a", held(R"({"status":200})", "a"));
    server.reply("POST", "/app/b", held(R"({"status":200})", "b"));
    HandlerRecord a, b;
    apiClients().account.send({ "a", 2 }, {}, a.handle(), true);
    apiClients().account.send({ "b", 2 }, {}, b.handle(), true);
    core::RunLoop::main().runPending();
    EXPECT_EQ(showTimes(), 2);
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 2; }, 20));
    // The one sent last ends first. The count goes 2, 1, 0, which a plain on/off flag would get
    // wrong by hiding at the first end.
    server.release("b");
    ASSERT_TRUE(waitFor(b));
    EXPECT_EQ(showTimes(), 1);
    server.release("a");
    ASSERT_TRUE(waitFor(a));
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(RequestLayer, OfflineRequestsHideTheirIndicatorAfterTheShowAndLeaveOthersAlone)
{
    server.reply("POST", "/app/online", held(R"({"status":200})"));
    HandlerRecord online;
    // This request stays out during the whole offline part, and its show is the one that must
    // survive.
    apiClients().account.send({ "online", 2 }, {}, online.handle(), true);
    core::RunLoop::main().runPending();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(showTimes(), 1);

    // Changes what new requests do; the one already sent stays open and is finished after the
    // network is back.
    setOffline(true);
    HandlerRecord offline;
    apiClients().account.send({ "online", 2 }, {}, offline.handle(), true);
    // The handler has already run here, while the show and hide of this request are seen to
    // balance after the main loop has run. A hide without its show would take the count to 0 and
    // remove the other request's indicator.
    EXPECT_EQ(offline.calls, 1);
    core::RunLoop::main().runPending();
    EXPECT_EQ(showTimes(), 1) << "the offline request's show and hide balance; the other's show stays";

    setOffline(false);
    server.release();
    ASSERT_TRUE(waitFor(online));
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(RequestLayer, ReachabilityStatesAndTheirNotification)
{
    int posted = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver("ZKCNetworkReachabilityStatusReachable", [&](const core::Notification&) { ++posted; });
    EXPECT_EQ(monitor->getNetState(), -1);
    EXPECT_TRUE(NetRequestManager::isReachable()) << "unknown counts as online";
    // Each row is a change from the one before, beginning at unknown. Both kinds of connection
    // post once. Unknown counts as online but posts nothing, so an observer of the notification is
    // not told of that change.
    struct Case {
        Status status;
        int64_t state;
        bool online;
        int posts;
    } cases[] = {
        { Status::ViaWWAN, 1, true, 1 },
        { Status::NotReachable, 0, false, 0 },
        { Status::ViaWiFi, 2, true, 1 },
        { Status::Unknown, -1, true, 0 },
    };
    for (auto& c : cases) {
        // Reset so that `posts` is the number for this change alone.
        posted = 0;
        net::Reachability::shared().setStatus(c.status);
        core::RunLoop::main().runPending();
        EXPECT_EQ(monitor->getNetState(), c.state);
        EXPECT_EQ(NetRequestManager::isReachable(), c.online);
        EXPECT_EQ(posted, c.posts);
    }
}

TEST_F(RequestLayer, ParametersTokensAndTheAuthorizationHeaderAreNeverLogged)
{
    LPUserDefaults::saveValue("stored-token-9f2c", "LoginToken");
    // The fresh token comes back in `msg`, so a log line with the reply's message would give it
    // away just like one with the parameters.
    server.reply("POST", "/app/login/oauth/login", R"({"status":200,"msg":"fresh-token-77aa","data":null})");
    // Created before the first send, so that it takes in the lines of both requests from their
    // start.
    core::LogCapture capture;
    HandlerRecord record;
    apiClients().account.requestLoginWithParam({ { "phone", "13900001111" }, { "password", "abc123secret" } }, record.handle());
    ASSERT_TRUE(waitFor(record));
    HandlerRecord code;
    apiClients().account.requestSendCodeWithParam({ { "phone", "13900002222" } }, api_paths::loginCode, code.handle());
    ASSERT_TRUE(waitFor(code));

    // Shows that the token did travel with the request, so its absence from the log below means
    // something.
    EXPECT_EQ(server.requests("/app/login/oauth/login").at(0).header("Authorization"), "stored-token-9f2c");
    // Shows that the capture works and that the request was logged; with an empty log the checks
    // below would pass for no reason.
    EXPECT_TRUE(capture.contains("/app/login/oauth/login")) << "the address is logged";
    for (const char* secret : { "13900001111", "abc123secret", "13900002222", "stored-token-9f2c", "fresh-token-77aa", "Authorization" })
        EXPECT_FALSE(capture.contains(secret)) << secret;
}

TEST_F(RequestLayer, HelpersOfferedByTheLayer)
{
    EXPECT_EQ(NetRequestManager::dictionaryWithJsonString(R"({"a":[1]})"), nlohmann::json({ { "a", { 1 } } }));
    core::LogCapture capture;
    // Malformed text gives null and a line in the log instead of an exception, so callers have to
    // check for null.
    EXPECT_TRUE(NetRequestManager::dictionaryWithJsonString("{oops").is_null());
    EXPECT_TRUE(capture.contains("json解析失败"));
    // A plus sign becomes a space, and the percent escapes are put together as UTF-8: three of
    // them give the one character 雪.
    EXPECT_EQ(NetRequestManager::decodeFromPercentEscapeString("a+b%E9%9B%AA"), "a b雪");
    EXPECT_TRUE(NetInstance::shareInstance().basicParameter().empty());
}

TEST_F(RequestLayer, CancelAllEndsEveryRequestWithAFailure)
{
    server.reply("POST", "/app/slow", held("{}"));
    HandlerRecord first, second;
    apiClients().account.send({ "slow", 2 }, {}, first.handle(), true);
    apiClients().account.send({ "slow", 2 }, {}, second.handle(), false);
    // Both requests must be at the server before the cancel, so that it ends requests already on
    // their way.
    ASSERT_TRUE(waitForRequests(2));
    NetRequestManager::cancelAllRequest();
    ASSERT_TRUE(waitFor(first) && waitFor(second));
    EXPECT_FALSE(first.success);
    EXPECT_FALSE(second.success);
    // One of the two showed the indicator and the other did not; the cancel has to undo exactly
    // that one show.
    EXPECT_EQ(showTimes(), 0);
}

}

namespace {
// The first value of the first quantisation table of a JPEG: 16 × quality scale, so it tells the
// quality the picture was written with (16 at 0.5, 80 at 0.1).
int firstQuantValue(const std::string& jpeg)
{
    // Looks for the marker FF DB that opens a quantisation table. After its two bytes come two of
    // length and one for precision and table number, so the first value is at offset 5. Without a
    // marker, or with the data ending before that byte, the result is -1. The cast keeps values
    // from 128 up from turning negative where char is signed.
    size_t dqt = jpeg.find("\xFF\xDB");
    return dqt == std::string::npos || dqt + 5 >= jpeg.size() ? -1 : static_cast<unsigned char>(jpeg[dqt + 5]);
}
}

TEST_F(RequestLayer, MultipartUploadsOfOnePictureAndOfAList)
{
    server.reply("POST", "/api/", R"({"status":200,"msg":"ok"})");
    auto red = ui::Image::withColor(ui::Color::rgb255(255, 0, 0), { 16, 16 });
    auto blue = ui::Image::withColor(ui::Color::rgb255(0, 0, 255), { 8, 8 });

    HandlerRecord single;
    // The `kind` parameter is given but does not show up in the form, which holds the picture part
    // alone.
    apiClients().uploads.FileUploadWithParamDict({ { "kind", "avatar" } }, red, "avatar.jpg", single.handle());
    ASSERT_TRUE(waitFor(single));
    EXPECT_TRUE(single.success);
    auto one = server.requests("/api/").at(0);
    EXPECT_EQ(one.method, "POST");
    ASSERT_EQ(one.form.size(), 1u) << "type 2 sends the picture alone";
    EXPECT_EQ(one.form[0].name, "file");
    EXPECT_EQ(one.form[0].fileName, "avatar.jpg");
    EXPECT_EQ(one.form[0].contentType, "image/jpg");
    // FF D8 are the two bytes a JPEG starts with.
    EXPECT_EQ(one.form[0].data.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(firstQuantValue(one.form[0].data), 16) << "JPEG at quality 0.5";

    server.clearRequests();
    const char* oldZone = std::getenv("TZ");
    // Copied at once, because the pointer from `getenv` may no longer be valid after the `setenv`
    // that follows.
    std::string keptZone = oldZone ? oldZone : "";
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    // In this notation the sign is reversed: `CST-8` is eight hours ahead of UTC. The time is
    // 08:30:15 UTC, so the file names must read 16:30:15 wherever the test runs.
    app.time.clock().set(1714552215.0); // 2024-05-01 16:30:15 in Beijing
    HandlerRecord list;
    apiClients().uploads.FileUploadListWithParamDict(core::Json { { "orderId", "7" } }, { red, blue }, list.handle());
    ASSERT_TRUE(waitFor(list));
    auto many = server.requests("/api/").at(0);
    // One form field and two pictures.
    ASSERT_EQ(many.form.size(), 3u);
    std::vector<devserver::FormPart> fields, pictures; // the server keeps parts grouped by name
    // Sorts the parts by name, so the checks do not depend on whether the field or the pictures
    // come first.
    for (auto& part : many.form)
        (part.name == "fileList" ? pictures : fields).push_back(part);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].name, "orderId") << "the other parameters travel as form fields";
    EXPECT_EQ(fields[0].data, "7");
    EXPECT_TRUE(fields[0].fileName.empty());
    ASSERT_EQ(pictures.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The second alone would give both pictures the same name, so the position is appended:
        // 202405011630150.jpg and 202405011630151.jpg.
        EXPECT_EQ(pictures[i].fileName, "20240501163015" + std::to_string(i) + ".jpg");
        EXPECT_EQ(pictures[i].contentType, "image/jpg");
        EXPECT_EQ(firstQuantValue(pictures[i].data), 80) << "JPEG at quality 0.1";
    }
    // Puts the zone back for the tests that follow; one that was not set before is removed again.
    if (oldZone)
        ::setenv("TZ", keptZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
