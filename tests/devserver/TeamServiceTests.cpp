// The demo server's team service: one team per user, joins that check code and password, leaving
// and disbanding by the right person, and the peers' profiles.
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/TeamService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

const char* const kTeams = R"({"me":"1","users":[{"userUid":"2","name":"踏雪无痕","avatar":"a.png"}],
    "teams":[{"code":"204812","password":"2048","captain":"2","members":["2","3"],"imCode":"T-2048"}]})";

class TeamServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        service = devserver::TeamService::create(kTeams);
        ASSERT_TRUE(service);
        service->install(server);
    }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        net::HttpRequest request;
        request.method = "POST";
        request.url = server.baseUrl() + "/app/" + path;
        request.body = body.dump();
        request.headers = { { "Content-Type", "application/json" } };
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result ? nlohmann::json::parse(result->response.body, nullptr, false) : nlohmann::json();
    }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    net::HttpClient client;
    std::shared_ptr<devserver::TeamService> service;
};

TEST_F(TeamServiceTest, JoinsCheckTheTeamAndTheStatusFollows)
{
    EXPECT_EQ(post("user/getUserTeam")["data"]["status"], "0");
    struct Case {
        nlohmann::json body;
        const char* msg;
    };
    const Case refused[] = {
        { { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "" } }, "请先绑定头盔" },
        { { { "troopUid", "204812" }, { "password", "0000" }, { "helmetNo", "H1" } }, "不存在队伍或编号密码错误" },
        { { { "troopUid", "999999" }, { "password", "2048" }, { "helmetNo", "H1" } }, "不存在队伍或编号密码错误" },
    };
    for (const auto& c : refused) {
        auto answer = post("helmetTeam/joinTeam", c.body);
        EXPECT_EQ(answer["status"], 500);
        EXPECT_EQ(answer["msg"], c.msg);
    }
    auto joined = post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } });
    EXPECT_EQ(joined["status"], 200);
    EXPECT_EQ(joined["data"], "T-2048");
    EXPECT_EQ(post("user/getUserTeam")["data"],
        (nlohmann::json { { "status", "1" }, { "teamName", "204812" }, { "number", "3" }, { "captain", "0" }, { "type", "0" }, { "imCode", "T-2048" } }));
    EXPECT_EQ(post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } })["msg"], "您已在队伍中");

    // A member may leave but not disband; then the user is in no team.
    EXPECT_EQ(post("helmetTeam/disband", { { "uid", "204812" } })["msg"], "只有队长可以解散队伍");
    EXPECT_EQ(post("helmetTeam/leave", { { "uid", "204812" } })["status"], 200);
    EXPECT_EQ(post("user/getUserTeam")["data"]["status"], "0");
    EXPECT_EQ(service->teamOf("1"), "");
    EXPECT_EQ(service->teamOf("3"), "204812");
    EXPECT_EQ(post("helmetTeam/leave", { { "uid", "204812" } })["msg"], "您不在该队伍中");
}

TEST_F(TeamServiceTest, ProfilesOfKnownUsersOnly)
{
    auto known = post("user/getTouUserInfo", { { "page", 1 }, { "size", 10 }, { "data", { { "userUid", "2" } } } });
    EXPECT_EQ(known["status"], 200);
    EXPECT_EQ(known["data"]["name"], "踏雪无痕");
    EXPECT_EQ(known["data"]["pageVo"]["total"], 0);
    EXPECT_EQ(post("user/getTouUserInfo", { { "data", { { "userUid", "" } } } })["msg"], "用户不存在");
}

TEST_F(TeamServiceTest, ACreatorCaptainsAndOnlyTheCaptainActs)
{
    auto code = post("/helmetTeam/getCode")["data"].get<std::string>(); // the app's path keeps its slash
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", "999999" }, { "password", "1234" } })["msg"], "队伍编号无效，请重新获取");
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "12a4" } })["msg"], "队伍密码为4位数字");
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } })["status"], 200);
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } })["status"], 500) << "a code makes one team";
    EXPECT_EQ(post("helmetTeam/setTeamIm", { { "teamCode", code }, { "imCode", "@TGS#1" } })["status"], 200);
    auto status = post("user/getUserTeam")["data"];
    EXPECT_EQ(status["captain"], "1");
    EXPECT_EQ(status["imCode"], "@TGS#1");

    // The history lists it, newest first.
    auto history = post("userInviteTeam/find", { { "page", 1 }, { "size", 20 }, { "data", nlohmann::json::object() } })["data"];
    ASSERT_EQ(history["list"].size(), 1u);
    EXPECT_EQ(history["list"][0]["teamCode"], code);
    EXPECT_EQ(history["total"], "1");

    // The captain's actions need another member; in team 204812 the user is no captain.
    EXPECT_EQ(post("helmetTeam/expel", { { "uid", code }, { "userUid", "2" } })["msg"], "该用户不是队员");
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", code }, { "color", "255255255" } })["msg"], "灯光设置成功");
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", code }, { "color", "red" } })["msg"], "颜色格式错误");
    EXPECT_EQ(post("helmetTeam/disband", { { "uid", code } })["status"], 200);
    post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } });
    for (const char* path : { "helmetTeam/expel", "helmetTeam/transfer" })
        EXPECT_EQ(post(path, { { "uid", "204812" }, { "userUid", "3" } })["msg"], "只有队长可以操作") << path;
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", "204812" }, { "color", "255255255" } })["msg"], "只有队长可以设置队伍灯光");
    EXPECT_EQ(post("helmetTeam/setTeamIm", { { "teamCode", "204812" }, { "imCode", "x" } })["msg"], "只有队长可以设置队伍聊天");
}

TEST_F(TeamServiceTest, MembersAreListedForMembersAndCaptainActionsNeedAnotherMember)
{
    net::HttpRequest request;
    request.url = server.baseUrl() + "/app/helmetTeam/memberList?code=204812";
    std::optional<net::HttpResult> result;
    auto fetch = [&] {
        result.reset();
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return nlohmann::json::parse(result->response.body);
    };
    EXPECT_EQ(fetch()["msg"], "未找到群组或群组已解散") << "not a member yet";
    post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } });
    auto list = fetch()["data"];
    EXPECT_EQ(list["number"], "3");
    ASSERT_EQ(list["list"].size(), 3u);
    EXPECT_EQ(list["list"][0], (nlohmann::json { { "userId", "2" }, { "isCaptain", "1" }, { "name", "踏雪无痕" }, { "url", "a.png" }, { "phone", "" },
                                   { "achievement", "" }, { "level", "" } }));
    EXPECT_EQ(list["list"][2]["userId"], "1");

    // In a team of one the captain has nobody to expel or hand over to, not even oneself.
    post("helmetTeam/leave", { { "uid", "204812" } });
    const std::string code = post("/helmetTeam/getCode")["data"];
    post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } });
    ASSERT_EQ(service->teamOf("1"), code);
    EXPECT_EQ(post("helmetTeam/transfer", { { "uid", code }, { "userUid", "3" } })["msg"], "该用户不是队员");
    EXPECT_EQ(post("helmetTeam/expel", { { "uid", code }, { "userUid", "1" } })["msg"], "该用户不是队员") << "not oneself";
}

TEST(TeamServiceDocument, BadDocumentsAreRefusedWithAReason)
{
    const char* bad[] = {
        "[]",
        R"({"users":[]})",
        R"({"me":"1","users":[{"name":"x"}]})",
        R"({"me":"1","teams":[{"code":"1","captain":"2","members":["3","2"]}]})",
        R"({"me":"1","teams":[{"code":"1","captain":"2","members":["2"]},{"code":"2","captain":"2","members":["2"]}]})",
    };
    for (const char* document : bad) {
        std::string error;
        EXPECT_FALSE(devserver::TeamService::create(document, &error)) << document;
        EXPECT_FALSE(error.empty()) << document;
    }
}

}
