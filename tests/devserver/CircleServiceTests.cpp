// The demo server's circle: the two feeds' orders and pages, and the like that flips.
#include "ServiceClient.h"

#include "platform/net/TextSplice.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Posts 1..count, oldest first; post n has n % 4 likes.
std::string circleDocument(int count)
{
    json posts = json::array();
    for (int n = 1; n <= count; ++n)
        posts.push_back({ { "id", n }, { "type", n % 2 ? "1" : "2" }, { "title", "帖子" + std::to_string(n) }, { "thumbs", n % 4 }, { "love", 1 } });
    return json { { "posts", posts } }.dump();
}

std::vector<int> ids(const json& reply)
{
    std::vector<int> out;
    for (const auto& post : reply["data"]["list"])
        out.push_back(post["id"].get<int>());
    return out;
}

class CircleServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        std::string error;
        auto service = devserver::CircleService::create(circleDocument(25), &error);
        ASSERT_TRUE(service) << error;
        service->install(server);
    }
    json find(int type, int page) { return client.post("circle/find", { { "page", page }, { "size", 20 }, { "data", { { "type", type } } } }); }

    devserver::DevServer server;
    testing_support::ServiceClient client { server };
};

TEST_F(CircleServiceTest, TheLatestAndTheHotFeedsComeInTwoPages)
{
    auto latest = find(1, 1);
    EXPECT_EQ(latest["status"], 200);
    ASSERT_EQ(ids(latest).size(), 20u);
    EXPECT_EQ(ids(latest).front(), 25);
    EXPECT_EQ(ids(find(1, 2)), (std::vector<int> { 5, 4, 3, 2, 1 }));
    EXPECT_TRUE(ids(find(1, 3)).empty());

    // Most liked first (3 likes: 23, 19, ...), ties newest first.
    auto hot = ids(find(2, 1));
    ASSERT_EQ(hot.size(), 20u);
    EXPECT_EQ((std::vector<int>(hot.begin(), hot.begin() + 3)), (std::vector<int> { 23, 19, 15 }));
    EXPECT_EQ(ids(find(2, 2)).size(), 5u);
}

TEST_F(CircleServiceTest, ALikeFlipsTheUsersLikeAndTheCount)
{
    auto post25 = [&] { return find(1, 1)["data"]["list"][0]; };
    ASSERT_EQ(post25()["thumbs"], 1);
    EXPECT_EQ(client.get("circle/love?id=25")["status"], 200);
    EXPECT_EQ(post25()["love"], 2);
    EXPECT_EQ(post25()["thumbs"], 2);
    EXPECT_EQ(client.get("circle/love?id=25")["status"], 200);
    EXPECT_EQ(post25()["love"], 1);
    EXPECT_EQ(post25()["thumbs"], 1);

    for (const char* query : { "circle/love?id=999", "circle/love", "circle/love?id=" }) {
        SCOPED_TRACE(query);
        auto refused = client.get(query);
        EXPECT_EQ(refused["status"], 500);
        EXPECT_EQ(refused["msg"], "帖子不存在");
    }
}

// A post's comments as the list nests them: "id(child id(...) ...)" per thread.
std::string shape(const json& list)
{
    std::string out;
    for (const auto& comment : list) {
        out += (out.empty() ? "" : " ") + std::to_string(comment["id"].get<int>());
        if (!comment["children"].empty())
            out += "(" + shape(comment["children"]) + ")";
    }
    return out;
}

// A post's comment list as the server answers it, asked for with these headers.
net::HttpResponse fetchComments(net::HttpClient& http, const devserver::DevServer& on, int post, const devserver::Headers& headers = {})
{
    net::HttpRequest request;
    request.url = on.baseUrl() + "/app/circle/commentsFind?id=" + std::to_string(post);
    for (const auto& [name, value] : headers)
        if (!value.empty())
            request.headers.emplace_back(name, value);
    std::optional<net::HttpResult> result;
    http.send(request, [&](net::HttpResult r) { result = std::move(r); });
    EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
    return result ? result->response : net::HttpResponse();
}

TEST(CircleServiceComments, ThreadsNestTheirRepliesAndGoWithThem)
{
    // Two threads on post 1 (10, 20), replies under replies, one comment on post 2; an id that
    // repeats answers itself, which must not be followed round.
    const json comments = json::array({
        { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "a" } },
        { { "id", 11 }, { "circleId", 1 }, { "superiorId", 10 }, { "content", "b" } },
        { { "id", 20 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "c" } },
        { { "id", 30 }, { "circleId", 2 }, { "superiorId", 0 }, { "content", "d" } },
        { { "id", 12 }, { "circleId", 1 }, { "superiorId", 11 }, { "content", "e" } },
        { { "id", 13 }, { "circleId", 1 }, { "superiorId", 10 }, { "content", "f" } },
        { { "id", 20 }, { "circleId", 1 }, { "superiorId", 20 }, { "content", "g" } },
    });
    json document = json::parse(circleDocument(2));
    document["comments"] = comments;
    document["me"] = { { "userUid", "0001" } };
    for (auto& post : document["posts"])
        post["userUid"] = "0001";
    std::string error;
    auto service = devserver::CircleService::create(document.dump(), &error);
    ASSERT_TRUE(service) << error;
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    service->install(server);
    testing_support::ServiceClient client { server };
    auto list = [&](int post) { return shape(client.get("circle/commentsFind?id=" + std::to_string(post))["data"]); };
    auto count = [&](int post) { return client.post("circle/findOne", { { "type", std::to_string(post) } })["data"]["comments"].get<int>(); };

    EXPECT_EQ(list(1), "10(11(12) 13) 20(20)");
    EXPECT_EQ(list(2), "30");
    EXPECT_EQ(count(1), 6);
    // A new reply lands under what it answers, after the older ones.
    EXPECT_EQ(client.post("circle/commentsInsert", { { "circleId", 1 }, { "superiorId", 12 }, { "content", "h" } })["status"], 200);
    EXPECT_EQ(list(1), "10(11(12(31)) 13) 20(20)");
    EXPECT_EQ(count(1), 7);
    // A thread deleted takes every reply under it; the others stay as they were.
    EXPECT_EQ(client.post("circle/commentsDelete", { { "id", "10" } })["status"], 200);
    EXPECT_EQ(list(1), "20(20)");
    EXPECT_EQ(list(2), "30");
    EXPECT_EQ(count(1), 2);
    EXPECT_EQ(client.post("circle/commentsInsert", { { "circleId", 1 }, { "superiorId", 11 }, { "content", "i" } })["msg"], "回复的评论不存在");
    EXPECT_EQ(client.post("circle/commentsInsert", { { "circleId", 2 }, { "superiorId", 30 }, { "content", "j" } })["status"], 200);
    EXPECT_EQ(list(2), "30(32)");
}

// A comment list carries a tag of this run of the server; asked for with the tag of the list as
// it still is, the answer is 304 without a body, and once a comment changes the list comes anew.
TEST(CircleServiceComments, AListAskedForWithItsTagIsNotSentAgainUntilItChanges)
{
    json document = json::parse(circleDocument(2));
    document["comments"] = json::array({ { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "a" } } });
    document["me"] = { { "userUid", "0001" } };
    struct Run {
        devserver::DevServer server;
        std::shared_ptr<devserver::CircleService> service;
    };
    auto start = [&](Run& run) {
        run.service = devserver::CircleService::create(document.dump());
        ASSERT_TRUE(run.service && run.server.start());
        run.service->install(run.server);
    };
    Run run, other;
    start(run);
    start(other);
    net::HttpClient http;
    auto fetch = [&](Run& on, const std::string& tag) { return fetchComments(http, on.server, 1, { { "If-None-Match", tag } }); };
    testing_support::ServiceClient client { run.server };
    auto contents = [](const net::HttpResponse& response) { return shape(json::parse(response.body, nullptr, false)["data"]); };

    const auto first = fetch(run, "");
    const std::string tag = first.header("ETag");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(contents(first), "10");
    ASSERT_FALSE(tag.empty());
    const auto again = fetch(run, tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(again.header("ETag"), tag);
    EXPECT_EQ(fetch(run, "\"elsewhere\", W/" + tag).status, 304) << "any tag of the list named";
    EXPECT_EQ(fetch(run, "\"elsewhere\"").status, 200);
    EXPECT_EQ(fetch(other, tag).status, 200) << "another run's list is never taken for this one";

    // A new comment, then a like: each time the list is written anew under a new tag.
    ASSERT_EQ(client.post("circle/commentsInsert", { { "circleId", 1 }, { "superiorId", 10 }, { "content", "b" } })["status"], 200);
    const auto inserted = fetch(run, tag);
    EXPECT_EQ(inserted.status, 200);
    EXPECT_EQ(contents(inserted), "10(11)");
    const std::string newer = inserted.header("ETag");
    EXPECT_NE(newer, tag);
    EXPECT_EQ(fetch(run, newer).status, 304);
    ASSERT_EQ(client.post("circle/commentsLove", { { "id", 11 } })["status"], 200);
    const auto liked = fetch(run, newer);
    EXPECT_EQ(liked.status, 200);
    EXPECT_EQ(json::parse(liked.body)["data"][0]["children"][0]["love"], 1);
}

// A change to the circle and the posts whose comment lists it changes.
struct ListStep {
    std::string what;
    std::function<void(devserver::CircleService&, testing_support::ServiceClient&)> change;
    std::set<int> changed;
};

std::function<void(devserver::CircleService&, testing_support::ServiceClient&)> sent(const std::string& path, const json& body)
{
    return [path, body](devserver::CircleService&, testing_support::ServiceClient& client) {
        EXPECT_EQ(client.post(path, body)["status"], 200) << path << " " << body;
    };
}

// Makes the circle of `document` go through `steps`; after each, every list of `posts` is the
// text a whole write of the same state gives, byte for byte (a second service, restored to the
// state, writes it), asked for with its last tag it comes anew under a new tag when the step
// changed that post and is answered 304 under the same tag otherwise.
void expectListsFollow(const json& document, const std::vector<int>& posts, const std::vector<ListStep>& steps)
{
    devserver::DevServer server, wholeServer;
    auto service = devserver::CircleService::create(document.dump());
    auto whole = devserver::CircleService::create(document.dump());
    ASSERT_TRUE(service && whole && server.start() && wholeServer.start());
    service->install(server);
    whole->install(wholeServer);
    testing_support::ServiceClient client { server };
    net::HttpClient http;
    auto fetch = [&](devserver::DevServer& on, int post, const std::string& tag) { return fetchComments(http, on, post, { { "If-None-Match", tag } }); };
    std::map<int, std::string> tags;
    auto check = [&](const std::string& after, const std::set<int>& changed) {
        ASSERT_TRUE(whole->restoreState(service->saveState()));
        for (int post : posts) {
            SCOPED_TRACE(after + ", post " + std::to_string(post));
            const auto expected = fetch(wholeServer, post, "");
            const auto plain = fetch(server, post, "");
            EXPECT_EQ(plain.body, expected.body);
            if (expected.header("ETag").empty()) { // the post is gone
                EXPECT_EQ(plain.header("ETag"), "");
                continue;
            }
            const auto asked = fetch(server, post, tags[post]);
            EXPECT_EQ(asked.header("ETag"), plain.header("ETag"));
            if (changed.count(post)) {
                EXPECT_EQ(asked.status, 200);
                EXPECT_NE(asked.header("ETag"), tags[post]);
            } else {
                EXPECT_EQ(asked.status, 304);
                EXPECT_EQ(asked.header("ETag"), tags[post]);
            }
            tags[post] = asked.header("ETag");
        }
    };
    check("at the start", std::set<int>(posts.begin(), posts.end()));
    for (const auto& step : steps) {
        step.change(*service, client);
        check(step.what, step.changed);
    }
}

json postsOfTheDemoUser(int count)
{
    json document = json::parse(circleDocument(count));
    document["me"] = { { "userUid", "0001" }, { "userName", "我" } };
    for (auto& post : document["posts"])
        post["userUid"] = "0001";
    return document;
}

// A change touches the kept lists of the posts it shows in, no others; new threads are added to
// the kept text. Either way each list reads as a whole write of it would.
// A client that keeps the list as it was before the last new thread, and asks for splices,
// gets that thread alone (226 IM Used), and what it makes of it is the list as a whole write
// sends it; otherwise the list comes whole.
TEST(CircleServiceComments, ANewThreadGoesAsASpliceToAClientKeepingTheListBeforeIt)
{
    json document = json::parse(circleDocument(2));
    document["comments"] = json::array({ { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "a" } } });
    document["me"] = { { "userUid", "0001" }, { "userName", "雪友" } };
    auto service = devserver::CircleService::create(document.dump());
    devserver::DevServer server;
    ASSERT_TRUE(service && server.start());
    service->install(server);
    net::HttpClient http;
    auto fetch = [&](const std::string& tag, const std::string& manipulations = "splice") {
        return fetchComments(http, server, 1, { { "If-None-Match", tag }, { "A-IM", manipulations } });
    };
    testing_support::ServiceClient client { server };
    auto insert = [&](int superior, const std::string& content) {
        return client.post("circle/commentsInsert", { { "circleId", 1 }, { "superiorId", superior }, { "content", content } })["status"];
    };

    auto kept = fetch("");
    ASSERT_EQ(kept.status, 200);
    for (const char* content : { "b", "c" }) {
        SCOPED_TRACE(content);
        ASSERT_EQ(insert(0, content), 200);
        const auto splice = fetch(kept.header("ETag"), "gzip, splice;q=1");
        ASSERT_EQ(splice.status, net::kStatusIMUsed);
        EXPECT_EQ(splice.header("IM"), "splice");
        EXPECT_EQ(splice.header("Delta-Base"), kept.header("ETag"));
        const auto whole = fetch("", "");
        ASSERT_EQ(whole.status, 200);
        EXPECT_EQ(splice.header("ETag"), whole.header("ETag"));
        EXPECT_EQ(net::applySpliceBody(kept.body, splice.body), whole.body);
        EXPECT_LT(splice.body.size(), 200u) << "the new thread alone";
        kept = whole;
    }
    EXPECT_EQ(fetch(kept.header("ETag")).status, 304);

    // Two threads behind, without asking for splices, after a reply (which rewrites the list
    // whole), or on a list that names a demo picture: the list whole.
    const auto twoBehind = kept;
    ASSERT_EQ(insert(0, "d"), 200);
    ASSERT_EQ(insert(0, "e"), 200);
    EXPECT_EQ(fetch(twoBehind.header("ETag")).status, 200);
    kept = fetch("");
    ASSERT_EQ(insert(0, "f"), 200);
    EXPECT_EQ(fetch(kept.header("ETag"), "").status, 200);
    kept = fetch("");
    ASSERT_EQ(insert(10, "g"), 200);
    EXPECT_EQ(fetch(kept.header("ETag")).status, 200);
    kept = fetch("");
    ASSERT_EQ(insert(0, "看 upload:demo/snow.png"), 200);
    const auto marked = fetch(kept.header("ETag"));
    EXPECT_EQ(marked.status, 200);
    EXPECT_EQ(marked.body.find("upload:demo/"), std::string::npos);
}

TEST(CircleServiceComments, AChangeRewritesOnlyTheListsItShowsIn)
{
    json document = postsOfTheDemoUser(3);
    // Post 1 has a thread with a reply, post 2 one thread; 30 is stored with post 2 but answers a
    // thread of post 1, so shows there; post 3 has none.
    document["comments"] = json::array({
        { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "a" }, { "userUid", "0002" }, { "number", 0 }, { "love", 0 } },
        { { "id", 11 }, { "circleId", 1 }, { "superiorId", 10 }, { "content", "b" }, { "userUid", "0002" }, { "number", 0 }, { "love", 0 } },
        { { "id", 20 }, { "circleId", 2 }, { "superiorId", 0 }, { "content", "c" }, { "userUid", "0002" }, { "number", 0 }, { "love", 0 } },
        { { "id", 30 }, { "circleId", 2 }, { "superiorId", 10 }, { "content", "d" }, { "userUid", "0002" }, { "number", 0 }, { "love", 0 } },
    });
    auto insert = [](int post, int superior, const char* content) {
        return sent("circle/commentsInsert", { { "circleId", post }, { "superiorId", superior }, { "content", content } });
    };
    auto love = [](int id) { return sent("circle/commentsLove", { { "id", id } }); };
    auto remove = [](int id) { return sent("circle/commentsDelete", { { "id", std::to_string(id) } }); };
    // New comments take ids from 31 on.
    expectListsFollow(document, { 1, 2, 3 },
        {
            { "a thread on post 1", insert(1, 0, "e"), { 1 } }, // 31
            { "a thread on post 2", insert(2, 0, "引号\"和\\反斜杠"), { 2 } }, // 32
            { "a thread on post 3, which had none", insert(3, 0, "f"), { 3 } }, // 33
            { "a second thread on post 3", insert(3, 0, "g"), { 3 } }, // 34
            { "a reply to the new thread on post 1", insert(1, 31, "h"), { 1 } }, // 35
            { "a reply stored with post 2 to a thread of post 1", insert(2, 10, "i"), { 1 } }, // 36
            { "a thread on post 1 after the reply", insert(1, 0, "j"), { 1 } }, // 37
            { "a like of a thread of post 2", love(20), { 2 } },
            { "a like of the reply post 2 stores and post 1 shows", love(30), { 1 } },
            { "the like taken back", love(30), { 1 } },
            { "a like of a new thread", love(37), { 1 } },
            { "a reply to a reply", insert(1, 36, "k"), { 1 } }, // 38
            { "a thread deleted with its replies", remove(10), { 1 } },
            { "the first thread of post 3 deleted", remove(33), { 3 } },
            { "the last one of post 3 deleted", remove(34), { 3 } },
            { "a thread on post 3 again", insert(3, 0, "l"), { 3 } }, // 39
            { "the demo user's new name, on their comments", [](devserver::CircleService& service, testing_support::ServiceClient&) { service.setOwnNameAndAvatar("新名字", ""); }, { 1, 2, 3 } },
            { "a reply stored with post 3 to a thread of post 2", insert(3, 32, "m"), { 2 } }, // 40
            { "a thread on post 2", insert(2, 0, "n"), { 2 } }, // 41
            { "post 3 deleted, with the reply post 2 shows", sent("circle/deleted", { { "id", 3 } }), { 2 } },
            { "a new post takes the id 3", sent("circle/insert", { { "title", "t" }, { "text", "x" }, { "type", 2 }, { "content", "a.png" } }), { 3 } },
            { "a thread on the new post 3", insert(3, 0, "o"), { 3 } }, // 42
        });
}

// While ids repeat, a reply shows under each comment of the id it answers, on any post; a stored
// reply that answers an id no comment has yet shows under the new comment that takes it, without
// the replies under it the list showed before.
TEST(CircleServiceComments, RepeatedIdsAndWaitingRepliesShowWhereAWholeWriteShowsThem)
{
    json document = postsOfTheDemoUser(2);
    document["comments"] = json::array({
        { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "a" } },
        { { "id", 10 }, { "circleId", 2 }, { "superiorId", 0 }, { "content", "b" } },
        { { "id", 13 }, { "circleId", 2 }, { "superiorId", 0 }, { "content", "c" } },
        { { "id", 13 }, { "circleId", 2 }, { "superiorId", 14 }, { "content", "d" } },
        { { "id", 12 }, { "circleId", 2 }, { "superiorId", 13 }, { "content", "e" } },
    });
    // New comments take ids from 14 on.
    expectListsFollow(document, { 1, 2 },
        {
            { "a thread on post 2 that a stored reply answers", sent("circle/commentsInsert", { { "circleId", 2 }, { "superiorId", 0 }, { "content", "f" } }), { 2 } },
            { "a reply to the repeated id", sent("circle/commentsInsert", { { "circleId", 2 }, { "superiorId", 10 }, { "content", "g" } }), { 1, 2 } },
            { "a like of it", sent("circle/commentsLove", { { "id", 15 } }), { 1, 2 } },
        });
}

// Every field of a stored comment goes out as it is stored, escapes and all; avatars kept as
// "upload:PATH" read as addresses under the upload root; `children` is made from the replies,
// never taken from what is stored.
TEST(CircleServiceComments, TheListCarriesEveryStoredFieldAndReadsOutUploads)
{
    const json thread = { { "id", 10 }, { "circleId", 1 }, { "superiorId", 0 }, { "content", "引号\"和\\反斜杠\n换行" },
        { "userUrl", "upload:demo/a.png,https://img.test/b.png" }, { "children", json::array({ "stale" }) }, { "we\"ird", 1.5 },
        { "nothing", nullptr }, { "zz", json::array({ 1, { { "k", true } } }) } };
    const json reply = { { "id", 11 }, { "circleId", 1 }, { "superiorId", 10 }, { "content", "b" }, { "userUrl", "upload:demo/c.png" } };
    json document = json::parse(circleDocument(1));
    document["comments"] = json::array({ thread, reply });
    auto service = devserver::CircleService::create(document.dump());
    ASSERT_TRUE(service);
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    service->install(server);
    testing_support::ServiceClient client { server };
    const std::string uploads = server.baseUrl() + "/api/";
    json expectedReply = reply;
    expectedReply["userUrl"] = uploads + "demo/c.png";
    expectedReply["children"] = json::array();
    json expected = thread;
    expected["userUrl"] = uploads + "demo/a.png,https://img.test/b.png";
    expected["children"] = json::array({ expectedReply });
    EXPECT_EQ(client.get("circle/commentsFind?id=1"), (json { { "status", 200 }, { "msg", "成功" }, { "data", json::array({ expected }) } }));
    EXPECT_EQ(client.get("circle/commentsFind?id=9")["msg"], "帖子不存在");
}

TEST(CircleServiceDocument, IsCheckedAndTheDemoOneLoads)
{
    const char* bad[] = { "", "[]", R"({"posts":{}})", R"({"posts":[{"type":"1"}]})", R"({"posts":[{"id":1,"type":"3"}]})",
        R"({"posts":[{"id":1,"type":"1"},{"id":"1","type":"2"}]})" };
    for (const char* document : bad) {
        SCOPED_TRACE(document);
        std::string error;
        EXPECT_FALSE(devserver::CircleService::create(document, &error));
        EXPECT_FALSE(error.empty());
    }
    auto demo = storage::readWholeFile(devserver::DevServer::demoDir() + "/circle.json");
    ASSERT_TRUE(demo);
    std::string error;
    EXPECT_TRUE(devserver::CircleService::create(*demo, &error)) << error;
}

}

namespace {

// A published post reads out as the post page reads it: co-creators with names, pictures under
// the upload root; the author's own home page lists it first.
TEST(CircleServicePublishing, APublishedPostCarriesItsCoCreatorsNamesAndShowsOnTheOwnHomePage)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    json document = { { "me", { { "userUid", "10001" }, { "userName", "雪山飞狐" } } },
        { "posts", json::array({ { { "id", 1 }, { "type", "2" }, { "title", "旧帖" }, { "userUid", "10004" }, { "userName", "雪地精灵" }, { "thumbs", 0 }, { "love", 1 }, { "cover", "upload:demo/pictures/scene01.png" } } }) } };
    auto service = devserver::CircleService::create(document.dump());
    ASSERT_TRUE(service);
    service->install(server);
    ASSERT_TRUE(service->installOwnProfile(server, R"({"status":200,"msg":"成功","data":{"name":"雪山飞狐"}})"));
    testing_support::ServiceClient client { server };
    ASSERT_EQ(client.post("circle/insert", { { "title", "一次很长很长的滑雪之旅的记录与感想" }, { "text", "正文" }, { "type", 2 }, { "content", "https://img.test/a.png" }, { "ids", json::array({ "10004", "10077" }) } })["status"],
        200);
    auto published = client.post("circle/findOne", { { "type", "2" } })["data"];
    ASSERT_EQ(published["users"].size(), 2u);
    EXPECT_EQ(published["users"][0]["name"], "雪地精灵");
    EXPECT_EQ(published["users"][1]["name"], "用户10077");
    EXPECT_EQ(client.post("circle/findOne", { { "type", "1" } })["data"]["cover"], server.baseUrl() + "/api/demo/pictures/scene01.png");
    auto home = client.post("user/getUserInfo", { { "page", 1 }, { "size", 20 } })["data"];
    EXPECT_EQ(home["name"], "雪山飞狐");
    ASSERT_EQ(home["pageVo"]["list"].size(), 1u);
    EXPECT_EQ(home["pageVo"]["list"][0]["title"], "一次很长很长的滑雪之旅的记录与感想");
    server.stop();
}

}

namespace {

TEST(CircleServiceOwnLists, FavouritesLikesAndHistoryFollowWhatTheUserDid)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    testing_support::ServiceClient client { server };
    const json document = { { "me", { { "userUid", "1" }, { "userName", "我" }, { "userUrl", "" } } },
        { "posts", { { { "id", 1 }, { "type", "2" }, { "userUid", "1" }, { "collectionStatus", 2 } }, { { "id", 2 }, { "type", "2" }, { "userUid", "9" }, { "love", 2 } }, { { "id", 3 }, { "type", "1" }, { "userUid", "9" } } } },
        { "viewed", { 2 } } };
    auto service = devserver::CircleService::create(document.dump());
    ASSERT_TRUE(service);
    service->install(server);
    auto list = [&](const char* path) { return ids(client.post(path, { { "page", 1 }, { "size", 20 }, { "data", json::object() } })); };
    EXPECT_EQ(list("circle/findCollection"), (std::vector<int> { 1 }));
    EXPECT_EQ(list("circle/findLove"), (std::vector<int> { 2 }));
    EXPECT_EQ(list("circle/findRecord"), (std::vector<int> { 2 }));

    client.get("circle/collection?id=3");
    client.get("circle/collection?id=1");
    client.get("circle/love?id=3");
    client.post("circle/findOne", { { "type", "3" } });
    client.post("circle/findOne", { { "type", "2" } });
    EXPECT_EQ(list("circle/findCollection"), (std::vector<int> { 3 }));
    EXPECT_EQ(list("circle/findLove"), (std::vector<int> { 3, 2 }));
    EXPECT_EQ(list("circle/findRecord"), (std::vector<int> { 2, 3 })) << "the latest opened first, once each";

    // Only the user's own post may go; its history entry goes with it.
    EXPECT_EQ(client.post("circle/deleted", { { "id", "2" } })["status"], 500);
    EXPECT_EQ(client.post("circle/deleted", { { "id", "" } })["status"], 500);
    EXPECT_EQ(client.post("circle/deleted", { { "id", "1" } })["status"], 200);
    EXPECT_EQ(ids(client.post("circle/find", { { "page", 1 }, { "data", { { "type", 1 } } } })), (std::vector<int> { 3, 2 }));
    // A renamed user's posts carry the new name.
    service->setOwnNameAndAvatar("新名", "a.png");
    client.post("circle/insert", { { "title", "t" }, { "text", "x" }, { "type", 2 }, { "content", "c.png" } });
    EXPECT_EQ(client.post("circle/findOne", { { "type", "4" } })["data"]["userName"], "新名");
    EXPECT_FALSE(devserver::CircleService::create(json { { "posts", json::array() }, { "viewed", { 7 } } }.dump())) << "history of a post not there";
}

}
