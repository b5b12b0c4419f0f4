// The demo server's role application and persona record.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PersonaService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

class PersonaServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        devserver::PersonaService::create("10001", 60)->install(server);
    }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object()) { return client.post(path, body); }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
};

TEST_F(PersonaServiceTest, AnApplicationIsApprovedAMinuteLaterAndItsRecordKeepsItsIds)
{
    EXPECT_TRUE(post("userPersona/findOneApplication")["data"].is_null());
    EXPECT_EQ(post("userPersonaInfo/getUserPersonaInfo")["status"], 500);
    EXPECT_EQ(post("userPersona/addApplication", { { "roleType", 3 }, { "name", "a" }, { "phone", "1" }, { "text", "t" } })["status"], 500);
    EXPECT_EQ(post("userPersona/addApplication", { { "roleType", 2 }, { "name", "" }, { "phone", "1" }, { "text", "t" } })["status"], 500);
    ASSERT_EQ(post("userPersona/addApplication", { { "roleType", 2 }, { "name", "雪山飞狐" }, { "phone", "139" }, { "text", "刻滑" } })["status"], 200);

    auto pending = post("userPersona/findOneApplication")["data"];
    EXPECT_EQ(pending["status"], 1);
    EXPECT_EQ(pending["roleType"], 2);
    EXPECT_FALSE(pending.contains("data"));
    time.advance(59);
    EXPECT_EQ(post("userPersona/findOneApplication")["data"]["status"], 1);
    time.advance(1);
    EXPECT_EQ(post("userPersona/findOneApplication")["data"]["status"], 3);

    auto record = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_EQ(record["roleType"], 2);
    EXPECT_EQ(record["name"], "雪山飞狐");
    auto changed = record;
    changed["name"] = "小雪";
    changed["roleType"] = 1;
    changed["wxOpenid"] = "someone";
    changed["id"] = 99;
    EXPECT_EQ(post("userPersonaInfo/updateUserPersonaInfo", changed)["status"], 200);
    auto stored = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_EQ(stored["name"], "小雪");
    EXPECT_EQ(stored["roleType"], 2);
    EXPECT_EQ(stored["wxOpenid"], "");
    EXPECT_EQ(stored["id"], record["id"]);
}

}
