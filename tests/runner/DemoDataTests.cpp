// The demo agrees with itself: every picture its data names answers from the embedded server,
// and the figures the screens show agree with the lists behind them.
#include "AppHarness.h"

#include "firna/runner/Runner.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class DemoData : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner = std::make_unique<runner::Runner>(out, err);
        ASSERT_TRUE(runner->start(runner::Options {})) << err.str();
        // Signed in as the app signs in: the token is the one the sign-in hands out.
        token = post("login/oauth/login", { { "phone", "13800000000" }, { "code", "1234" } }).value("msg", "");
        ASSERT_FALSE(token.empty());
    }

    net::HttpResult fetch(const std::string& method, const std::string& url, const nlohmann::json& body = nullptr)
    {
        net::HttpRequest request;
        request.method = method;
        request.url = url;
        request.headers = { { "Content-Type", "application/json" }, { "Authorization", token } };
        if (!body.is_null())
            request.body = body.dump();
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result.value_or(net::HttpResult {});
    }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        return nlohmann::json::parse(fetch("POST", runner->embeddedServer()->baseUrl() + "/app/" + path, body).response.body, nullptr, false);
    }

    testing_support::AppHarness app;
    std::ostringstream out, err;
    std::unique_ptr<runner::Runner> runner;
    net::HttpClient client;
    std::string token;
};

// Every string of a JSON document with the key it stands under.
void strings(const nlohmann::json& value, const std::string& key, const std::function<void(const std::string&, const std::string&)>& each)
{
    if (value.is_object()) {
        for (const auto& [k, v] : value.items())
            strings(v, k, each);
    } else if (value.is_array()) {
        for (const auto& v : value)
            strings(v, key, each);
    } else if (value.is_string()) {
        each(key, value.get<std::string>());
    }
}

TEST_F(DemoData, EveryPictureItNamesAnswers)
{
    // Keys that always hold a person's avatar: none may be empty.
    const std::set<std::string> avatarKeys = { "avatar", "avator", "userUrl", "friendAvatar", "publicityUrl", "faceURL" };
    std::set<std::string> addresses;
    size_t documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(devserver::DevServer::demoDir())) {
        if (entry.path().extension() != ".json")
            continue;
        const auto document = nlohmann::json::parse(storage::readWholeFile(entry.path().string()).value_or(""), nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << entry.path();
        ++documents;
        const std::string file = fs::relative(entry.path(), devserver::DevServer::demoDir()).string();
        strings(document, "", [&](const std::string& key, const std::string& text) {
            EXPECT_EQ(text.find("demo://"), std::string::npos) << file << ": " << key << " " << text;
            if (avatarKeys.count(key)) {
                EXPECT_FALSE(text.empty()) << file << ": an empty " << key;
            }
            std::stringstream parts(text);
            for (std::string part; std::getline(parts, part, ',');)
                if (part.rfind("upload:demo/", 0) == 0)
                    addresses.insert(part.substr(12));
        });
    }
    ASSERT_GT(documents, 20u);
    ASSERT_GT(addresses.size(), 40u);
    for (const auto& path : addresses) {
        SCOPED_TRACE(path);
        const auto answer = fetch("GET", runner->embeddedServer()->baseUrl() + "/api/demo/" + path);
        EXPECT_EQ(answer.response.status, 200);
        EXPECT_GT(answer.response.body.size(), 100u);
    }

    // Medals earned are drawn in colour, those not yet earned in grey.
    const auto medals = post("userMedal/list")["data"];
    for (const auto& [list, grey] : { std::pair { "list", false }, std::pair { "medalList", true } }) {
        ASSERT_FALSE(medals[list].empty()) << list;
        for (const auto& medal : medals[list])
            EXPECT_EQ(medal.value("url", "").find("-grey.png") != std::string::npos, grey) << medal.dump();
    }
    // The courses' days read as the server stores them, so their date text reads "2027-01-05-2027-01-07".
    const std::regex day(R"(\d{4}-\d{2}-\d{2})");
    const auto courses = nlohmann::json::parse(storage::readWholeFile(devserver::DevServer::demoDir() + "/courses.json").value_or("{}"));
    ASSERT_FALSE(courses["courses"].empty());
    for (const auto& course : courses["courses"]) {
        EXPECT_TRUE(std::regex_match(course.value("startTime", ""), day)) << course.value("title", "");
        EXPECT_TRUE(std::regex_match(course.value("endTime", ""), day)) << course.value("title", "");
    }
}

TEST_F(DemoData, TheHomePagesFiguresAreItsListsFigures)
{
    auto profile = [&] { return post("user/getUserInfo", { { "page", 1 }, { "size", 10 } })["data"]; };
    // A list's total as its reply gives it (a number or its text).
    auto listTotal = [&](const std::string& path, const nlohmann::json& filter) -> int64_t {
        const auto total = post(path, { { "page", 1 }, { "size", 50 }, { "data", filter } })["data"].value("total", nlohmann::json(-1));
        return total.is_string() ? std::stoll(total.get<std::string>()) : total.get<int64_t>();
    };
    auto days = [&] { return post("userSkiing/getUserSkiing")["data"]["day"]; };
    auto home = profile();
    EXPECT_EQ(home["concern"], listTotal("userPublicity/findList", { { "userUid", "" } }));
    EXPECT_EQ(home["fans"], listTotal("userPublicity/findList", { { "userUid", "10001" }, { "type", 1 } }));
    EXPECT_NE(home["concern"], 0);
    EXPECT_NE(home["fans"], 0);
    EXPECT_EQ(home["skill"], days());

    // A follow, a session on a new day: the figures move with the lists.
    post("userPublicity/publicity", { { "publicityUid", "10004" } });
    EXPECT_EQ(post("userSkiingRecord/insert", { { "createTime", "2026-12-18 09:00:00" }, { "km", 2.5 }, { "time", 1200 } })["status"], 200);
    home = profile();
    EXPECT_EQ(home["concern"], listTotal("userPublicity/findList", { { "userUid", "" } }));
    EXPECT_EQ(home["skill"], days());
    const auto follows = post("userPublicity/findList", { { "page", 1 }, { "size", 50 }, { "data", { { "userUid", "" } } } })["data"]["list"];
    ASSERT_FALSE(follows.empty());
    EXPECT_EQ(follows[0]["publicityUid"], "10004") << "the newest follow first";
    EXPECT_EQ(follows[0]["publicityName"], "雪地精灵");
    // The session is the demo user's, with their avatar on its trajectory.
    const auto session = post("userSkiingRecord/find", { { "page", 1 }, { "size", 1 } })["data"]["list"][0];
    EXPECT_NE(session.value("url", "").find("/api/demo/avatars/10001.png"), std::string::npos) << session.dump();
}

TEST_F(DemoData, AnApprovedCoachShowsTheUsersOwnAvatar)
{
    EXPECT_EQ(post("userPersona/addApplication", { { "roleType", "1" }, { "name", "雪山飞狐" }, { "phone", "13900001111" }, { "text", "国家二级单板教练" } })["status"], 200);
    app.advance(120);
    const auto persona = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_NE(persona.value("avatar", "").find("/api/demo/avatars/10001.png"), std::string::npos) << persona.dump();
    EXPECT_EQ(fetch("GET", persona.value("avatar", "")).response.status, 200);
}

TEST_F(DemoData, TheBlockListHoldsOnlyThoseTheUserBlocked)
{
    auto uids = [&](const nlohmann::json& filter) {
        std::set<std::string> out;
        const auto page = post("userFriend/find", { { "page", 1 }, { "size", 100 }, { "data", filter } });
        for (const auto& row : page["data"]["list"])
            out.insert(row.value("friendUid", ""));
        return out;
    };
    auto friends = uids(nlohmann::json::object());
    auto blocked = uids({ { "block", 1 } });
    ASSERT_FALSE(friends.empty());
    ASSERT_FALSE(blocked.empty());
    for (const auto& uid : blocked)
        EXPECT_FALSE(friends.count(uid)) << uid << " is both a friend and blocked";
    // Blocking moves a friend to the block list; unblocking moves them back.
    const std::string someone = *friends.begin();
    EXPECT_EQ(post("userFriend/block", { { "friendUid", someone } })["status"], 200);
    EXPECT_TRUE(uids({ { "block", 1 } }).count(someone));
    EXPECT_FALSE(uids(nlohmann::json::object()).count(someone));
    EXPECT_EQ(post("userFriend/block", { { "friendUid", someone } })["status"], 200);
    EXPECT_TRUE(uids(nlohmann::json::object()).count(someone));
    EXPECT_EQ(post("userFriend/block", { { "friendUid", "nobody" } })["msg"], "好友不存在");
}

TEST_F(DemoData, TheAppApiServesOnlyTheSignedInApp)
{
    // Another local program that has no token of this run is told to sign in, and nothing it
    // asks for is kept.
    auto comments = [&] { return fetch("GET", runner->embeddedServer()->baseUrl() + "/app/circle/commentsFind?id=130").response.body; };
    const std::string before = comments();
    const std::string signedIn = token;
    for (const std::string& other : { std::string(), std::string("demo-login-token-10001") }) {
        token = other;
        const auto refused = post("circle/commentsInsert", { { "circleId", 130 }, { "content", "不该留下" } });
        EXPECT_EQ(refused.value("status", 0), 403) << refused;
    }
    token = signedIn;
    EXPECT_EQ(comments(), before);
    EXPECT_EQ(comments().find("不该留下"), std::string::npos);
    // The app itself, with the token it was given, writes.
    EXPECT_EQ(post("circle/commentsInsert", { { "circleId", 130 }, { "content", "留下" } }).value("status", 0), 200);
    EXPECT_NE(comments().find("留下"), std::string::npos);
}

}
