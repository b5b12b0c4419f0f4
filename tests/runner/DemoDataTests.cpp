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

// Checks the demo data by asking the embedded server over HTTP and comparing its replies with each
// other and with the JSON files on disk. Each test gets a fresh fixture, whose SetUp starts a
// runner and signs in before the test body runs. Test bodies call post, which builds the address
// and hands it to fetch; fetch pumps the main run loop until the client's callback has delivered.
// The token member is shared state: fetch sends whatever it holds at that moment, so a test can
// change who is asking by replacing it.
class DemoData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The member has the same name as the namespace. This still compiles because a name before
        // :: is looked up only among namespaces and types.
        runner = std::make_unique<runner::Runner>(out, err);
        // A fatal failure here or at the token check makes GoogleTest skip the test body, so tests
        // may rely on a running server and a token that isn't empty.
        ASSERT_TRUE(runner->start(runner::Options {})) << err.str();
        // Signed in as the app signs in: the token is the one the sign-in hands out.
        token = post("login/oauth/login", { { "phone", "13800000000" }, { "code", "1234" } }).value("msg", "");
        ASSERT_FALSE(token.empty());
    }

    // Turns the asynchronous client into a plain call. A null body, the default, leaves the
    // request without one, whereas post defaults to an empty object and so sends "{}".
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
        // The callback arrives through the run loop, so blocking without pumping would never see
        // it. EXPECT is used because ASSERT can't stand in a function that returns a value; when
        // the wait runs out, the caller gets a default result.
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result.value_or(net::HttpResult {});
    }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        // Parsing with exceptions off turns a reply that isn't JSON into a discarded value. The
        // caller's own access to a field then throws, and GoogleTest reports that as a failure of
        // the test.
        return nlohmann::json::parse(fetch("POST", runner->embeddedServer()->baseUrl() + "/app/" + path, body).response.body, nullptr, false);
    }

    // Members are destroyed in reverse order: the client goes before the runner, the runner before
    // the streams it was given, and the harness last. Keep this order when adding members.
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
        // Elements keep the key of their array: { "images": ["a", "b"] } calls each("images", "a")
        // and then each("images", "b"). Numbers, booleans and nulls are passed over.
        for (const auto& v : value)
            strings(v, key, each);
    } else if (value.is_string()) {
        each(key, value.get<std::string>());
    }
}

// Works in two passes: the files are read first and the picture addresses gathered in a set, then
// each distinct address is fetched once, however often the data names it.
TEST_F(DemoData, EveryPictureItNamesAnswers)
{
    // Keys that always hold a person's avatar: none may be empty.
    const std::set<std::string> avatarKeys = { "avatar", "avator", "userUrl", "friendAvatar", "publicityUrl", "faceURL" };
    std::set<std::string> addresses;
    size_t documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(devserver::DevServer::demoDir())) {
        if (entry.path().extension() != ".json")
            continue;
        // A file that can't be read becomes empty text, which doesn't parse, so it fails the next
        // check just as a malformed file does.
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
            // One text may name several pictures: "upload:demo/a.png,upload:demo/b.png" yields
            // a.png and b.png. The rfind from position 0 is a prefix test, and 12 is the length of
            // "upload:demo/". Pieces aren't trimmed, so a blank after a comma would keep that
            // piece out of the set.
            for (std::string part; std::getline(parts, part, ',');)
                if (part.rfind("upload:demo/", 0) == 0)
                    addresses.insert(part.substr(12));
        });
    }
    // These floors keep the test from passing on nothing, for instance when the folder holds no
    // documents or the prefix no longer matches the data.
    ASSERT_GT(documents, 20u);
    ASSERT_GT(addresses.size(), 40u);
    for (const auto& path : addresses) {
        SCOPED_TRACE(path);
        const auto answer = fetch("GET", runner->embeddedServer()->baseUrl() + "/api/demo/" + path);
        EXPECT_EQ(answer.response.status, 200);
        // A status of 200 alone would also accept an empty body; asking for more than 100 bytes
        // rules that out.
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
        // The whole text must match, so a day followed by a time of day fails, and so does a
        // missing field, which reads as empty text.
        EXPECT_TRUE(std::regex_match(course.value("startTime", ""), day)) << course.value("title", "");
        EXPECT_TRUE(std::regex_match(course.value("endTime", ""), day)) << course.value("title", "");
    }
}

TEST_F(DemoData, TheHomePagesFiguresAreItsListsFigures)
{
    auto profile = [&] { return post("user/getUserInfo", { { "page", 1 }, { "size", 10 } })["data"]; };
    // A list's total as its reply gives it (a number or its text).
    auto listTotal = [&](const std::string& path, const nlohmann::json& filter) -> int64_t {
        // A reply without a total counts as -1, which no real count can equal, so the comparison
        // fails instead of passing by chance.
        const auto total = post(path, { { "page", 1 }, { "size", 50 }, { "data", filter } })["data"].value("total", nlohmann::json(-1));
        return total.is_string() ? std::stoll(total.get<std::string>()) : total.get<int64_t>();
    };
    auto days = [&] { return post("userSkiing/getUserSkiing")["data"]["day"]; };
    auto home = profile();
    EXPECT_EQ(home["concern"], listTotal("userPublicity/findList", { { "userUid", "" } }));
    EXPECT_EQ(home["fans"], listTotal("userPublicity/findList", { { "userUid", "10001" }, { "type", 1 } }));
    // Without these two checks, 0 compared with 0 would satisfy the equalities above even if both
    // lists were empty.
    EXPECT_NE(home["concern"], 0);
    EXPECT_NE(home["fans"], 0);
    EXPECT_EQ(home["skill"], days());

    // A follow, a session on a new day: the figures move with the lists.
    post("userPublicity/publicity", { { "publicityUid", "10004" } });
    EXPECT_EQ(post("userSkiingRecord/insert", { { "createTime", "2026-12-18 09:00:00" }, { "km", 2.5 }, { "time", 1200 } })["status"], 200);
    // The earlier value is a copy taken before the two writes, so the profile has to be asked for
    // again.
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
    // The application is only posted above; the harness is moved on by 120 before the persona is
    // read, and the test expects the approval to be in place by then.
    app.advance(120);
    const auto persona = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_NE(persona.value("avatar", "").find("/api/demo/avatars/10001.png"), std::string::npos) << persona.dump();
    // The avatar is a complete address, so it is fetched as it stands, without the server's base
    // address in front.
    EXPECT_EQ(fetch("GET", persona.value("avatar", "")).response.status, 200);
}

TEST_F(DemoData, TheBlockListHoldsOnlyThoseTheUserBlocked)
{
    auto uids = [&](const nlohmann::json& filter) {
        // This local set hides the fixture's output stream of the same name inside the lambda.
        std::set<std::string> out;
        const auto page = post("userFriend/find", { { "page", 1 }, { "size", 100 }, { "data", filter } });
        for (const auto& row : page["data"]["list"])
            out.insert(row.value("friendUid", ""));
        return out;
    };
    auto friends = uids(nlohmann::json::object());
    auto blocked = uids({ { "block", 1 } });
    // Both sets must hold something: the loop below proves nothing on an empty one, and taking the
    // first friend from an empty set would be undefined.
    ASSERT_FALSE(friends.empty());
    ASSERT_FALSE(blocked.empty());
    for (const auto& uid : blocked)
        EXPECT_FALSE(friends.count(uid)) << uid << " is both a friend and blocked";
    // Blocking moves a friend to the block list; unblocking moves them back.
    const std::string someone = *friends.begin();
    EXPECT_EQ(post("userFriend/block", { { "friendUid", someone } })["status"], 200);
    EXPECT_TRUE(uids({ { "block", 1 } }).count(someone));
    EXPECT_FALSE(uids(nlohmann::json::object()).count(someone));
    // The same request as before works as a switch: the first call blocks the friend, the second
    // lifts the block, so the friend list holds them again.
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
        // Replacing the member is enough, since fetch reads it for each request. The first round
        // sends an empty token, the second one that this run didn't hand out.
        token = other;
        const auto refused = post("circle/commentsInsert", { { "circleId", 130 }, { "content", "不该留下" } });
        // The 403 is the status field inside the JSON reply, not the HTTP status.
        EXPECT_EQ(refused.value("status", 0), 403) << refused;
    }
    // The real token has to be back before the comments are read again, because that request
    // carries it too.
    token = signedIn;
    // The raw bodies are compared, so any change in the comments' reply would show, not just the
    // refused text.
    EXPECT_EQ(comments(), before);
    EXPECT_EQ(comments().find("不该留下"), std::string::npos);
    // The app itself, with the token it was given, writes.
    EXPECT_EQ(post("circle/commentsInsert", { { "circleId", 130 }, { "content", "留下" } }).value("status", 0), 200);
    EXPECT_NE(comments().find("留下"), std::string::npos);
}

TEST_F(DemoData, EveryHelpItemAnswersWithItsOwnText)
{
    for (const std::string kind : { "useTutorial", "serveExplain" }) {
        const auto items = post(kind + "/find", nlohmann::json::object())["data"]["list"];
        ASSERT_GT(items.size(), 1u) << kind;
        std::set<std::string> texts;
        for (const auto& item : items) {
            const auto one = post(kind + "/findOne", { { "id", item["id"] } });
            ASSERT_EQ(one["status"], 200) << kind << " " << item.dump();
            EXPECT_EQ(one["data"]["name"], item["name"]);
            const std::string content = one["data"].value("content", "");
            EXPECT_NE(content.find(item.value("name", "")), std::string::npos) << kind << " " << item["name"] << " shows another page";
            texts.insert(content);
        }
        // The set drops repeats: five items of which two share a text would leave four texts
        // against five items.
        EXPECT_EQ(texts.size(), items.size()) << kind << ": two items share a text";
        EXPECT_EQ(post(kind + "/findOne", { { "id", "999" } })["status"], 500);
    }
}

TEST_F(DemoData, EachLeaderboardPeriodHasItsOwnBoard)
{
    auto board = [&](int date, int type) { return post("userSkiingRecord/top", { { "date", date }, { "type", type } })["data"]; };
    std::set<std::string> boards;
    for (int date : { 1, 2, 3 }) {
        for (int type : { 1, 2 }) {
            const auto data = board(date, type);
            const char* metric = type == 1 ? "km" : "slope";
            const auto& rows = data["list"];
            ASSERT_FALSE(rows.empty()) << date;
            // Neighbours are compared as numbers, since as text "9.5" would rank above "10.2".
            // Equal figures may stand next to each other.
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_GE(std::stod(rows[i - 1][metric].get<std::string>()), std::stod(rows[i][metric].get<std::string>())) << date << " " << metric;
            // The own place is the demo user's row on that board.
            const auto index = data["index"].get<size_t>();
            // The place counts from 1, so 1 means rows[0]. A 0 has to stop the test here, because
            // subtracting 1 from an unsigned 0 would wrap to a huge index.
            ASSERT_GE(index, 1u);
            EXPECT_EQ(rows[index - 1]["userId"], data["userUid"]);
            EXPECT_EQ(rows[index - 1][metric], data[metric]);
            // Only the km boards are collected, one for each of the three periods, so three
            // distinct entries mean that no two periods share a board.
            if (type == 1)
                boards.insert(rows.dump());
        }
    }
    EXPECT_EQ(boards.size(), 3u) << "本年, 本月 and 今天 show the same board";
    EXPECT_NE(board(2, 1)["list"], board(2, 2)["list"]) << "the drop orders the board its own way";
    EXPECT_EQ(post("userSkiingRecord/top", { { "date", 4 }, { "type", 1 } })["status"], 500);
}

TEST_F(DemoData, LitAndUnlitSnowFieldsSplitTheResorts)
{
    // Returns the ids for one type, narrowed by name when one is given. The total is optional:
    // callers that don't need it pass null.
    auto ids = [&](int type, const std::string& name, int64_t* total) {
        std::set<std::string> out;
        const auto data = post("userSnow/find", { { "page", 1 }, { "size", 100 }, { "data", { { "userUid", "" }, { "type", type }, { "name", name } } } })["data"];
        for (const auto& row : data["list"]) {
            // An id may come as a number or as its text; both become text, so 1 and "1" count as
            // the same resort.
            out.insert(row["id"].is_string() ? row["id"].get<std::string>() : std::to_string(row["id"].get<int64_t>()));
            if (!name.empty()) {
                EXPECT_NE(row.value("name", "").find(name), std::string::npos) << row.dump();
            }
        }
        if (total)
            *total = std::stoll(data["total"].get<std::string>());
        return out;
    };
    int64_t litTotal = 0, unlitTotal = 0;
    const auto lit = ids(1, "", &litTotal);
    const auto unlit = ids(2, "", &unlitTotal);
    ASSERT_FALSE(lit.empty());
    ASSERT_FALSE(unlit.empty());
    // The total must equal the number of distinct ids, so a repeated row or a list longer than the
    // page of 100 would fail here.
    EXPECT_EQ(static_cast<size_t>(litTotal), lit.size());
    EXPECT_EQ(static_cast<size_t>(unlitTotal), unlit.size());
    for (const auto& id : lit)
        EXPECT_FALSE(unlit.count(id)) << "resort " << id << " is both lit and unlit";
    const auto resorts = post("snowResorts/find", { { "page", 1 }, { "size", 100 }, { "data", nlohmann::json::object() } })["data"];
    // As no id is in both sets, matching sizes mean the two tabs together account for as many
    // resorts as the full list has.
    EXPECT_EQ(lit.size() + unlit.size(), resorts["list"].size());
    // The own home page counts the same lit fields.
    EXPECT_EQ(post("user/getUserInfo", { { "page", 1 }, { "size", 10 } })["data"]["snowNumber"], litTotal);
    // A search narrows both tabs.
    EXPECT_EQ(ids(1, "北大湖", nullptr), (std::set<std::string> { "1" }));
    EXPECT_TRUE(ids(2, "北大湖", nullptr).empty());
}

TEST_F(DemoData, ResortsStandApartAndTheirMarketPointsStandInThem)
{
    const auto resorts = post("snowResorts/find", { { "page", 1 }, { "size", 100 }, { "data", nlohmann::json::object() } })["data"]["list"];
    std::set<std::string> addresses;
    std::set<std::pair<double, double>> places;
    for (const auto& resort : resorts) {
        addresses.insert(resort.value("address", ""));
        places.insert({ resort.value("lat", 0.0), resort.value("lon", 0.0) });
    }
    // Some resorts may share an address, but more than half must differ: with 11 resorts, 11 / 2
    // is 5, so at least 6 addresses are needed. Positions must all differ.
    EXPECT_GT(addresses.size(), resorts.size() / 2);
    EXPECT_EQ(places.size(), resorts.size()) << "two resorts share a position";
    const auto resort = resorts[0];
    const auto points = nlohmann::json::parse(fetch("GET", runner->embeddedServer()->baseUrl() + "/app/markerPoints/getMarkerPointsList?id=" + resort.value("id", "")).response.body, nullptr, false)["data"];
    ASSERT_FALSE(points.empty()) << resort.dump();
    for (const auto& point : points) {
        EXPECT_EQ(point["snowResortsId"], resort["id"]);
        // A tolerance of 0.1 degrees of latitude is roughly 11 km, wide enough for points spread
        // over a resort. A point without coordinates reads as 0.0 and fails unless the resort lies
        // there too.
        EXPECT_NEAR(point.value("lat", 0.0), resort.value("lat", 0.0), 0.1) << point.dump();
        EXPECT_NEAR(point.value("lon", 0.0), resort.value("lon", 0.0), 0.1) << point.dump();
    }
}

}
