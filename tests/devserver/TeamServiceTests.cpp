// The demo server's team service: one team per user, joins that check code and password, leaving
// and disbanding by the right person, and the peers' profiles.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/TeamService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The signed-in user 1 starts in no team. Member 3 has no entry under users, which the service
// accepts.
const char* const kTeams = R"({"me":"1","users":[{"userUid":"2","name":"踏雪无痕","avatar":"a.png"}],
    "teams":[{"code":"204812","password":"2048","captain":"2","members":["2","3"],"imCode":"T-2048"}]})";

// Starts a server with a service built from a JSON document. Subclasses choose another document
// and inherit the rest.
class TeamServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // document() is virtual and is called here, not in a constructor, where a subclass's
        // override would not be reached yet. A refused document gives null, which the assertion
        // below stops before it is used.
        service = devserver::TeamService::create(document());
        ASSERT_TRUE(service);
        service->install(server);
    }
    virtual const char* document() const { return kTeams; }
    nlohmann::json get(const std::string& pathAndQuery) { return client.get(pathAndQuery); }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object()) { return client.post(path, body); }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
    std::shared_ptr<devserver::TeamService> service;
};

// Takes the user through refused joins, a join and a leave, and checks after the changes that the
// status request and the service's own teamOf agree. The flags and counts in the status are text,
// such as "0" and "3".
TEST_F(TeamServiceTest, JoinsCheckTheTeamAndTheStatusFollows)
{
    EXPECT_EQ(post("user/getUserTeam")["data"]["status"], "0");
    struct Case {
        nlohmann::json body;
        const char* msg;
    };
    // Each body has one thing wrong: no helmet, a wrong password, an unknown team. The last two
    // get the same message, so the answer does not tell which of code and password failed.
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
    // A join answers with the team's chat code, the imCode of the document.
    EXPECT_EQ(joined["data"], "T-2048");
    // The number is 3 because the user was added to members 2 and 3. Type "0" is an ordinary team;
    // a pair made by random matching has "1".
    EXPECT_EQ(post("user/getUserTeam")["data"],
        (nlohmann::json { { "status", "1" }, { "teamName", "204812" }, { "number", "3" }, { "captain", "0" }, { "type", "0" }, { "imCode", "T-2048" } }));
    EXPECT_EQ(post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } })["msg"], "您已在队伍中");

    // A member may leave but not disband; then the user is in no team.
    EXPECT_EQ(post("helmetTeam/disband", { { "uid", "204812" } })["msg"], "只有队长可以解散队伍");
    EXPECT_EQ(post("helmetTeam/leave", { { "uid", "204812" } })["status"], 200);
    EXPECT_EQ(post("user/getUserTeam")["data"]["status"], "0");
    EXPECT_EQ(service->teamOf("1"), "");
    // Leaving takes out the user alone; the team and its other members stay.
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

// A team can be created only under a code the server has handed out, and the one who creates it
// becomes captain. The same requests are then tried as captain and as plain member.
TEST_F(TeamServiceTest, ACreatorCaptainsAndOnlyTheCaptainActs)
{
    auto code = post("/helmetTeam/getCode")["data"].get<std::string>(); // the app's path keeps its slash
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", "999999" }, { "password", "1234" } })["msg"], "队伍编号无效，请重新获取");
    // A refused password does not use up the code: the next request creates the team with it.
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "12a4" } })["msg"], "队伍密码为4位数字");
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } })["status"], 200);
    EXPECT_EQ(post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } })["status"], 500) << "a code makes one team";
    EXPECT_EQ(post("helmetTeam/setTeamIm", { { "teamCode", code }, { "imCode", "@TGS#1" } })["status"], 200);
    auto status = post("user/getUserTeam")["data"];
    EXPECT_EQ(status["captain"], "1");
    EXPECT_EQ(status["imCode"], "@TGS#1");

    // The history lists it, newest first.
    auto history = post("userInviteTeam/find", { { "page", 1 }, { "size", 20 }, { "data", nlohmann::json::object() } })["data"];
    // One row, although four creations were tried: the refused ones leave no trace in the history.
    ASSERT_EQ(history["list"].size(), 1u);
    EXPECT_EQ(history["list"][0]["teamCode"], code);
    EXPECT_EQ(history["total"], "1");

    // The captain's actions need another member; in team 204812 the user is no captain.
    EXPECT_EQ(post("helmetTeam/expel", { { "uid", code }, { "userUid", "2" } })["msg"], "该用户不是队员");
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", code }, { "color", "255255255" } })["msg"], "灯光设置成功");
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", code }, { "color", "red" } })["msg"], "颜色格式错误");
    EXPECT_EQ(post("helmetTeam/disband", { { "uid", code } })["status"], 200);
    // The user's own team is disbanded by now, so this join can succeed and makes the user a plain
    // member of 204812.
    post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } });
    // User 3 is a member of this team, so the refusal is due to the user's rank and not to the
    // person named.
    for (const char* path : { "helmetTeam/expel", "helmetTeam/transfer" })
        EXPECT_EQ(post(path, { { "uid", "204812" }, { "userUid", "3" } })["msg"], "只有队长可以操作") << path;
    EXPECT_EQ(post("helmetTeam/lampColor", { { "uid", "204812" }, { "color", "255255255" } })["msg"], "只有队长可以设置队伍灯光");
    EXPECT_EQ(post("helmetTeam/setTeamIm", { { "teamCode", "204812" }, { "imCode", "x" } })["msg"], "只有队长可以设置队伍聊天");
}

TEST_F(TeamServiceTest, MembersAreListedForMembersAndCaptainActionsNeedAnotherMember)
{
    // Asks anew at each call, so the same request can be compared before and after the join.
    auto fetch = [&] { return get("helmetTeam/memberList?code=204812"); };
    EXPECT_EQ(fetch()["msg"], "未找到群组或群组已解散") << "not a member yet";
    post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H1" } });
    auto list = fetch()["data"];
    EXPECT_EQ(list["number"], "3");
    ASSERT_EQ(list["list"].size(), 3u);
    // The captain comes first and the user, who joined last, third. Name and picture come from the
    // users' entries, and details that are not known are empty text rather than missing.
    EXPECT_EQ(list["list"][0], (nlohmann::json { { "userId", "2" }, { "isCaptain", "1" }, { "name", "踏雪无痕" }, { "url", "a.png" }, { "phone", "" }, { "achievement", "" }, { "level", "" } }));
    EXPECT_EQ(list["list"][2]["userId"], "1");

    // In a team of one the captain has nobody to expel or hand over to, not even oneself.
    post("helmetTeam/leave", { { "uid", "204812" } });
    const std::string code = post("/helmetTeam/getCode")["data"];
    post("helmetTeam/createTroop", { { "uid", code }, { "password", "1234" } });
    // Makes sure that the create request, whose answer is not looked at, worked; otherwise the
    // refusals below could have another cause.
    ASSERT_EQ(service->teamOf("1"), code);
    EXPECT_EQ(post("helmetTeam/transfer", { { "uid", code }, { "userUid", "3" } })["msg"], "该用户不是队员");
    // Unlike user 3 above, the captain is in the team, yet gets the same answer: oneself is not
    // accepted as the member to act on.
    EXPECT_EQ(post("helmetTeam/expel", { { "uid", code }, { "userUid", "1" } })["msg"], "该用户不是队员") << "not oneself";
}

// Users with positions near Beidahu (one far away), a team of the signed-in user, two levels.
const char* const kNearby = R"({"me":"1","users":[
    {"userUid":"1","name":"我","lat":"43.43","lon":"126.62"},
    {"userUid":"2","name":"队友","lat":"43.44","lon":"126.62","sex":"1"},
    {"userUid":"3","name":"路人","lat":"43.43","lon":"126.64","sex":"2","levelSort":"3","levelName":"初级滑手","resort":"北大湖滑雪场"},
    {"userUid":"4","name":"远方","lat":"40.96","lon":"115.45","sex":"2","levelSort":"3"},
    {"userUid":"5","name":"无位置","sex":"1","levelSort":"3"}],
    "teams":[{"code":"204812","password":"2048","captain":"1","members":["1","2"],"imCode":"T-2048"}],
    "levels":[{"uid":"L3","level":"初级滑手","levelSort":"3"},{"uid":"L9","level":"高级滑手","levelSort":"9"}]})";

// The same fixture on a document where the user is captain of a team with user 2 and the users
// have positions, or none.
class TeamServiceNearby : public TeamServiceTest {
protected:
    const char* document() const override { return kNearby; }
};

// Follows the invite mark through its values: "0" for someone not invited, "1" once invited, "2"
// for a member of the user's team.
TEST_F(TeamServiceNearby, PositionsNearbySkiersAndInvitations)
{
    auto positions = get("helmetTeam/getListGps?teamCode=204812")["data"];
    // Both members, the user included.
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[1], (nlohmann::json { { "userUid", "2" }, { "name", "队友" }, { "avatar", "" }, { "lat", "43.44" }, { "lon", "126.62" } }));
    EXPECT_EQ(get("helmetTeam/getListGps?teamCode=999999")["status"], 500);

    // The same spot as user 1's own position in the document, so the distances can be worked out
    // from there.
    const nlohmann::json here { { "latitude", "43.430000" }, { "longitude", "126.620000" } };
    auto near = post("user/annex", here)["data"];
    // Users 2 and 3 are left: user 1 is the one asking, user 4 is far away and user 5 has no
    // position. The nearest comes first.
    ASSERT_EQ(near.size(), 2u) << near.dump();
    EXPECT_EQ(near[0]["userUid"], "2"); // 1.1 km
    EXPECT_EQ(near[0]["invite"], "2"); // already in the team
    EXPECT_EQ(near[1]["userUid"], "3");
    // 0.02 degrees of longitude at latitude 43.43 are about 0.02 x 111.3 x cos(43.43) = 1.62 km,
    // given as text with one decimal.
    EXPECT_EQ(near[1]["distance"], "1.6");
    EXPECT_EQ(near[1]["gender"], "2");
    EXPECT_EQ(near[1]["invite"], "0");
    EXPECT_EQ(post("user/annex", { { "latitude", "north" }, { "longitude", "1" } })["msg"], "位置信息无效");

    const nlohmann::json invitation { { "userId", "3" }, { "lat", "43.430000" }, { "lon", "126.620000" } };
    EXPECT_EQ(post("userInviteTeam/insert", invitation)["status"], 200);
    EXPECT_EQ(post("userInviteTeam/insert", invitation)["msg"], "已邀请过该用户");
    // Three refusals with their own reasons: invited before, already in the team, and unknown to
    // the service.
    EXPECT_EQ(post("userInviteTeam/insert", { { "userId", "2" }, { "lat", "1" }, { "lon", "1" } })["msg"], "该用户已在队伍中");
    EXPECT_EQ(post("userInviteTeam/insert", { { "userId", "9" }, { "lat", "1" }, { "lon", "1" } })["msg"], "用户不存在");
    EXPECT_EQ(post("user/annex", here)["data"][1]["invite"], "1");

    // Out of a team, nobody can be invited.
    EXPECT_EQ(post("helmetTeam/disband", { { "uid", "204812" } })["status"], 200);
    EXPECT_EQ(post("userInviteTeam/insert", { { "userId", "4" }, { "lat", "1" }, { "lon", "1" } })["msg"], "您当前未处于队伍中");
}

// Matching needs a user in no team, so the first request is refused and the same one succeeds once
// the team is disbanded.
TEST_F(TeamServiceNearby, RandomMatchingPairsTwoSkiersInNoTeam)
{
    EXPECT_EQ(post("user/findList")["data"].size(), 2u);
    const nlohmann::json ask { { "latitude", "43.430000" }, { "longitude", "126.620000" }, { "sex", "2" }, { "levelUid", "L3" } };
    EXPECT_EQ(post("user/random", ask)["msg"], "您已在队伍中");
    ASSERT_EQ(post("helmetTeam/disband", { { "uid", "204812" } })["status"], 200);

    auto match = post("user/random", ask)["data"];
    // Users 3 and 4 both have sex 2 and level 3, the level of L3, but user 4 is far away.
    EXPECT_EQ(match["userUid"], "3");
    EXPECT_EQ(match["distance"], "1.6");
    EXPECT_EQ(match["snowResortsName"], "北大湖滑雪场");
    auto other = ask;
    other["levelUid"] = "L9";
    // L9 is a known level that no user in the document has, so the search finds nobody. L0 is not
    // in the list of levels at all, which is an error in the request and has its own message.
    EXPECT_EQ(post("user/random", other)["msg"], "暂未匹配到合适的滑友，请稍后再试");
    other["levelUid"] = "L0";
    EXPECT_EQ(post("user/random", other)["msg"], "请选择滑雪等级");

    auto pair = post("helmetTeam/randomCreateTroop", { { "userId", "3" } });
    ASSERT_EQ(pair["status"], 200);
    const std::string code = pair["data"];
    // One request puts both into the new team, with the one who asked as captain.
    EXPECT_EQ(service->teamOf("1"), code);
    EXPECT_EQ(service->teamOf("3"), code);
    auto status = post("user/getUserTeam")["data"];
    EXPECT_EQ(status["type"], "1");
    EXPECT_EQ(status["captain"], "1");
    EXPECT_EQ(post("helmetTeam/setTeamIm", { { "teamCode", code }, { "imCode", "G-1" } })["status"], 200);
    EXPECT_EQ(post("helmetTeam/randomCreateTroop", { { "userId", "4" } })["msg"], "您已在队伍中");
}

// A document is refused whole, with a null service and a reason. The cases are a document that is
// no object, no signed-in user, a user without an id, a captain who is not first among the
// members, and a person in two teams.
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
