// The demo user's helmet binding and ski records: kept for the run, as the app changes them.
#include "ServiceClient.h"

#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Drives the demo server's user-facing services through posted requests and checks what a later
// read returns. A service is created from JSON documents, installed on a started server, then
// written to and read back, so a write counts only once it shows in a reply. The fixture starts
// each of its tests with a fresh server, one helmet and one ski record; the plain tests build
// their own. Within a test the order of calls matters, because each request works on the state
// left by the ones before it.
class DemoUserServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Neither service is kept by the fixture: once SetUp returns, the tests reach them only
        // through the server's routes.
        devserver::HelmetService::create()->install(server);
        std::string error;
        // The totals document (12 days, 36.5, 186.4) disagrees on purpose with the single 12.3 km
        // record, so a test can tell whether totals come from it or from the records.
        auto records = devserver::SkiRecordService::create(
            R"({"status":200,"data":{"list":[{"id":"1","createTime":"2025-12-25 10:00:00","km":"12.300","snowResorts":"北大湖滑雪场"}]}})",
            R"({"status":200,"data":{"day":12,"time":"36.5","mileage":186.4}})", &error);
        ASSERT_TRUE(records) << error;
        records->install(server);
    }
    json post(const std::string& path, const json& body) { return client.post(path, body); }

    devserver::DevServer server;
    // Built from server, so it must stay declared after it: members are initialised in declaration
    // order.
    testing_support::ServiceClient client { server };
};

TEST_F(DemoUserServices, TheHelmetStaysAsTheAppLeftIt)
{
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"]["matchCode"], "KV-0007");
    EXPECT_EQ(post("user/bind", { { "uid", "20230008" } })["status"], 500) << "an unknown helmet";
    ASSERT_EQ(post("user/relieve", json::object())["status"], 200);
    // The whole object is compared, so a released helmet must leave an empty code and the text
    // "0", not a number or a missing field.
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"], (json { { "status", "0" }, { "matchCode", "" } }));
    // With nothing bound any more, a second release is refused rather than accepted as a no-op.
    EXPECT_EQ(post("user/relieve", json::object())["status"], 500);
    ASSERT_EQ(post("user/bind", { { "uid", "20230007" } })["status"], 200);
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"]["status"], "1");
}

TEST_F(DemoUserServices, AnUploadedSessionLeadsTheDiaryAndCountsInTheTotals)
{
    // The list size of 2 checked below also shows that this refused record was not stored.
    EXPECT_EQ(post("userSkiingRecord/insert", { { "km", 1 } })["status"], 500) << "no start time";
    ASSERT_EQ(post("userSkiingRecord/insert", { { "createTime", "2026-01-01 09:00:00" }, { "km", 6.98 }, { "time", 2880 }, { "snowResorts", "阿尔卑斯雪乐园" } })["status"],
        200);
    auto list = post("userSkiingRecord/find", { { "page", 1 }, { "size", 20 } })["data"]["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["snowResorts"], "阿尔卑斯雪乐园");
    // Distance is sent as a number but listed as text with three decimals, the form the seeded
    // "12.300" has.
    EXPECT_EQ(list[0]["km"], "6.980");
    // The filter matches part of a name: 北大湖 finds 北大湖滑雪场 and leaves out the new session.
    EXPECT_EQ(post("userSkiingRecord/find", { { "page", 1 }, { "data", { { "snowResorts", "北大湖" } } } })["data"]["list"].size(), 1u);
    // Pages count from 1: with one row a page, page 2 skips the new session and holds the seeded
    // record.
    EXPECT_EQ(post("userSkiingRecord/find", { { "page", 2 }, { "size", 1 } })["data"]["list"][0]["id"], "1");
    // The totals are the records' own: two days, 48 minutes, 12.3 + 6.98 km.
    auto totals = post("userSkiing/getUserSkiing", json::object())["data"];
    EXPECT_EQ(totals["day"], 2);
    // Time is uploaded in seconds and totalled in hours: 2880 / 3600 = 0.8. The seeded record has
    // no time and adds nothing.
    EXPECT_EQ(totals["time"], "0.8");
    // 12.3 + 6.98 = 19.28, rounded to one decimal; unlike the time, this is a number.
    EXPECT_EQ(totals["mileage"], 19.3);
}

// A session sent with its resort's id lies where the resort does, as the older records carry
// their place; an unknown resort, or none, leaves the record without one.
TEST(DemoSkiRecords, ANewRecordTakesItsResortsPlace)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    auto records = devserver::SkiRecordService::create(R"({"status":200,"data":{"list":[]}})", R"({"status":200,"data":{}})");
    ASSERT_TRUE(records);
    // The return type is spelled out because the two returns differ in type, a pair and nullopt,
    // and could not be deduced.
    records->setResortPlace([](const std::string& id) -> std::optional<std::pair<double, double>> {
        if (id == "7")
            return std::pair { 46.53, 10.14 };
        return std::nullopt;
    });
    records->install(server);
    testing_support::ServiceClient client { server };
    // Each case starts an hour after the one before, so the record just inserted is the first row
    // of a newest-first list.
    const struct {
        const char* start;
        json extra;
        bool placed;
    } cases[] = {
        { "2026-01-01 09:00:00", { { "snowId", "7" }, { "snowResorts", "阿尔卑斯雪乐园" } }, true },
        { "2026-01-01 10:00:00", { { "snowId", "99" }, { "snowResorts", "无名雪场" } }, false },
        { "2026-01-01 11:00:00", json::object(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        json body = c.extra;
        body["createTime"] = c.start;
        ASSERT_EQ(client.post("userSkiingRecord/insert", body)["status"], 200);
        // Copied out, since the reply it is taken from is a temporary.
        const json row = client.post("userSkiingRecord/find", { { "page", 1 }, { "size", 20 } })["data"]["list"][0];
        EXPECT_EQ(row["createTime"], c.start);
        EXPECT_EQ(row.contains("lat"), c.placed);
        // row is const, and looking up a key that a const json lacks is undefined, so the place is
        // read only where one is expected.
        if (c.placed) {
            EXPECT_DOUBLE_EQ(row["lat"].get<double>(), 46.53);
            EXPECT_DOUBLE_EQ(row["lon"].get<double>(), 10.14);
        }
    }
}

TEST(DemoAccountServices, WritesAreCheckedAndKeepWhatTheServerOwns)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    testing_support::ServiceClient client { server };
    auto account = devserver::AccountService::create({ R"({"data":{"userUid":"10001","name":"雪山飞狐","levelName":"初级滑手","phone":"13900001111","sex":"1"}})",
        R"({"data":{"id":"1","thumbs":1,"comments":1,"notice":1,"friends":0,"concern":1,"privates":1}})", R"({"data":{"id":1,"fans":1,"medal":1}})",
        R"({"data":null})" });
    ASSERT_TRUE(account);
    account->install(server);
    // A profile save takes what the user edits; the id, the level and the phone stay.
    ASSERT_EQ(client.post("user/setUserInfo", { { "userUid", "1" }, { "levelName", "大师" }, { "phone", "1" }, { "name", "新名" }, { "gender", "2" }, { "sex", "2" } })["status"], 200);
    // The id, level and phone sent were ignored without failing the save, while gender was added
    // although the starting profile had none.
    EXPECT_EQ(account->profile(), (json { { "userUid", "10001" }, { "name", "新名" }, { "levelName", "初级滑手" }, { "phone", "13900001111" }, { "sex", "2" }, { "gender", "2" } }));
    EXPECT_EQ(client.post("user/modifyPhone", { { "phone", "1390000" }, { "code", "1234" } })["status"], 500);
    EXPECT_EQ(client.post("user/modifyPhone", { { "phone", "13600000001" }, { "code", "1234" } })["status"], 200);
    EXPECT_EQ(client.post("user/userInfo")["data"]["phone"], "13600000001");
    // A switch record without one of its six switches changes nothing.
    EXPECT_EQ(client.post("user/setSwitch", { { "thumbs", 0 } })["status"], 500);
    // Still 1 although 0 was sent: the record is checked whole before any switch is written.
    EXPECT_EQ(client.post("user/getSwitch")["data"]["thumbs"], 1);
    EXPECT_EQ(client.post("user/emergencyPhone")["data"], nullptr) << "none set yet";
    EXPECT_EQ(client.post("user/setEmergencyPhone", { { "phone", "abc" } })["status"], 500);

    // Only m2, of type 4, is a request that can be answered; m1 is there to be turned down.
    auto messages = devserver::MessageService::create(
        R"({"data":{"list":[{"id":"m1","type":1,"status":0},{"id":"m2","type":4,"status":0,"sendUid":"10005","friendUid":"10005","name":"粉雪猎人"}]}})");
    ASSERT_TRUE(messages);
    messages->install(server);
    std::vector<json> agreed;
    messages->setOnAgreed([&](const json& message) { agreed.push_back(message); });
    EXPECT_EQ(client.post("userMessage/examine", { { "id", "m1" }, { "status", 1 } })["status"], 500) << "not a friend request";
    // A status other than agree (1) or refuse (2) must leave m2 unanswered, or the next call would
    // fail.
    EXPECT_EQ(client.post("userMessage/examine", { { "id", "m2" }, { "status", 3 } })["status"], 500);
    ASSERT_EQ(client.post("userMessage/examine", { { "id", "m2" }, { "status", 2 } })["status"], 200);
    EXPECT_EQ(client.post("userMessage/find", { { "page", 1 } })["data"]["list"][1]["status"], 1) << "refused lists as 1";
    EXPECT_EQ(client.post("userMessage/examine", { { "id", "m2" }, { "status", 1 } })["status"], 500) << "answered already";
    // Covers both the refusal and the late attempt to agree: neither may reach the callback.
    EXPECT_TRUE(agreed.empty());

    auto maintenance = devserver::MaintenanceService::create(R"({"data":{"list":[{"id":"r1","content":"旧","status":2}]}})", "10001");
    ASSERT_TRUE(maintenance);
    maintenance->install(server);
    // Each of these two inserts has one bad field and one good one, so the message shows which
    // check refused it.
    EXPECT_EQ(client.post("maintenance/insert", { { "content", "" }, { "phone", "13900001111" } })["msg"], "请填写维保服务内容");
    EXPECT_EQ(client.post("maintenance/insert", { { "content", "新" }, { "phone", "139" } })["msg"], "请输入正确的手机号");
    // Still the seeded row alone, counted as text: neither refused insert was stored.
    EXPECT_EQ(client.post("maintenance/find", { { "page", 1 } })["data"]["total"], "1");
}

TEST(DemoUserServiceDocuments, TheDemoDocumentsLoadAndBrokenOnesAreRefused)
{
    const std::string demo = devserver::DevServer::demoDir();
    auto records = storage::readWholeFile(demo + "/app/userSkiingRecord/find.json");
    auto totals = storage::readWholeFile(demo + "/app/userSkiing/getUserSkiing.json");
    // Both files must have been read before they are dereferenced below.
    ASSERT_TRUE(records && totals);
    std::string error;
    EXPECT_TRUE(devserver::SkiRecordService::create(*records, *totals, &error)) << error;
    // An empty list is accepted, as the resort test shows, but a document with no list is not. The
    // other document stays valid here and below, so the refusal comes from the broken one.
    EXPECT_FALSE(devserver::SkiRecordService::create("{}", *totals, &error));
    EXPECT_FALSE(devserver::SkiRecordService::create(*records, "[]", &error));
}

}
