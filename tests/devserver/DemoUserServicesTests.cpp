// The demo user's helmet binding and ski records: kept for the run, as the app changes them.
#include "ServiceClient.h"

#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class DemoUserServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        devserver::HelmetService::create()->install(server);
        std::string error;
        auto records = devserver::SkiRecordService::create(
            R"({"status":200,"data":{"list":[{"id":"1","createTime":"2025-12-25 10:00:00","km":"12.300","snowResorts":"北大湖滑雪场"}]}})",
            R"({"status":200,"data":{"day":12,"time":"36.5","mileage":186.4}})", &error);
        ASSERT_TRUE(records) << error;
        records->install(server);
    }
    json post(const std::string& path, const json& body) { return client.post(path, body); }

    devserver::DevServer server;
    testing_support::ServiceClient client { server };
};

TEST_F(DemoUserServices, TheHelmetStaysAsTheAppLeftIt)
{
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"]["matchCode"], "KV-0007");
    EXPECT_EQ(post("user/bind", { { "uid", "20230008" } })["status"], 500) << "an unknown helmet";
    ASSERT_EQ(post("user/relieve", json::object())["status"], 200);
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"], (json { { "status", "0" }, { "matchCode", "" } }));
    EXPECT_EQ(post("user/relieve", json::object())["status"], 500);
    ASSERT_EQ(post("user/bind", { { "uid", "20230007" } })["status"], 200);
    EXPECT_EQ(post("user/getUserHelmet", json::object())["data"]["status"], "1");
}

TEST_F(DemoUserServices, AnUploadedSessionLeadsTheDiaryAndCountsInTheTotals)
{
    EXPECT_EQ(post("userSkiingRecord/insert", { { "km", 1 } })["status"], 500) << "no start time";
    ASSERT_EQ(post("userSkiingRecord/insert", { { "createTime", "2026-01-01 09:00:00" }, { "km", 6.98 }, { "time", 2880 }, { "snowResorts", "阿尔卑斯雪乐园" } })["status"],
        200);
    auto list = post("userSkiingRecord/find", { { "page", 1 }, { "size", 20 } })["data"]["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["snowResorts"], "阿尔卑斯雪乐园");
    EXPECT_EQ(list[0]["km"], "6.980");
    EXPECT_EQ(post("userSkiingRecord/find", { { "page", 1 }, { "data", { { "snowResorts", "北大湖" } } } })["data"]["list"].size(), 1u);
    EXPECT_EQ(post("userSkiingRecord/find", { { "page", 2 }, { "size", 1 } })["data"]["list"][0]["id"], "1");
    // The totals are the records' own: two days, 48 minutes, 12.3 + 6.98 km.
    auto totals = post("userSkiing/getUserSkiing", json::object())["data"];
    EXPECT_EQ(totals["day"], 2);
    EXPECT_EQ(totals["time"], "0.8");
    EXPECT_EQ(totals["mileage"], 19.3);
}

TEST(DemoUserServiceDocuments, TheDemoDocumentsLoadAndBrokenOnesAreRefused)
{
    const std::string demo = devserver::DevServer::demoDir();
    auto records = storage::readWholeFile(demo + "/app/userSkiingRecord/find.json");
    auto totals = storage::readWholeFile(demo + "/app/userSkiing/getUserSkiing.json");
    ASSERT_TRUE(records && totals);
    std::string error;
    EXPECT_TRUE(devserver::SkiRecordService::create(*records, *totals, &error)) << error;
    EXPECT_FALSE(devserver::SkiRecordService::create("{}", *totals, &error));
    EXPECT_FALSE(devserver::SkiRecordService::create(*records, "[]", &error));
}

}
