#include "NetFixture.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/social/chat/GenerateTestUserSig.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetApiManager.h"
#include "platform/core/Log.h"

namespace {

struct Endpoint {
    const char* name;
    std::function<void(const core::Json&, NetResponseHandle)> call;
    const char* path; // as the server sees it
    const char* method;
    bool indicator;
};

#define NAMED(method) #method, [](const core::Json& p, NetResponseHandle h) { NetApiManager::method(p, std::move(h)); }

std::vector<Endpoint> catalogue()
{
    return {
        { NAMED(requestLoginWithParam), "/app/login/oauth/login", "POST", true },
        { NAMED(requestsetGpsTokenWithParam), "/app/user/setGpsToken", "POST", false },
        { "requestSendCodeWithParam /login/getCode", [](const core::Json& p, NetResponseHandle h) { NetApiManager::requestSendCodeWithParam(p, "/login/getCode", std::move(h)); }, "/app//login/getCode", "GET", true },
        { "requestSendCodeWithParam login/code", [](const core::Json& p, NetResponseHandle h) { NetApiManager::requestSendCodeWithParam(p, "login/code", std::move(h)); }, "/app/login/code", "GET", true },
        { NAMED(requestgetUserHelmetWithParam), "/app/user/getUserHelmet", "POST", true },
        { NAMED(requestgetUsermodifyGpsWithParam), "/app/user/modifyGps", "POST", false },
        { NAMED(requestHelmetbindWithParam), "/app/user/bind", "POST", true },
        { NAMED(requestHelmetRelieveWithParam), "/app/user/relieve", "POST", true },
        { NAMED(requestgetUserTeamWithParam), "/app/user/getUserTeam", "POST", true },
        { NAMED(requestcreategetCodeWithParam), "/app//helmetTeam/getCode", "POST", false },
        { NAMED(requestcreateTroopWithParam), "/app/helmetTeam/createTroop", "POST", true },
        { NAMED(requestjoinTeamTroopWithParam), "/app/helmetTeam/joinTeam", "POST", true },
        { NAMED(requestleaveHelmetTeamWithParam), "/app/helmetTeam/leave", "POST", true },
        { NAMED(requestdisbandHelmetTeamWithParam), "/app/helmetTeam/disband", "POST", true },
        { NAMED(requestagreementWithParam), "/app/agreement/findOne", "POST", true },
        { NAMED(requestmemberListWithParam), "/app/helmetTeam/memberList", "GET", false },
        { NAMED(requesthelmetTeamexpelWithParam), "/app/helmetTeam/expel", "POST", true },
        { NAMED(requesthelmetTeamtransferWithParam), "/app/helmetTeam/transfer", "POST", true },
        { NAMED(requestannexWithParam), "/app/user/annex", "POST", false },
        { NAMED(requestuserInviteTeamInsertWithParam), "/app/userInviteTeam/insert", "POST", true },
        { NAMED(requestsetTeamImWithParam), "/app/helmetTeam/setTeamIm", "POST", true },
        { NAMED(requestsetTeamlampColorWithParam), "/app/helmetTeam/lampColor", "POST", true },
        { NAMED(requestuserFindListWithParam), "/app/user/findList", "POST", true },
        { NAMED(requestuserRandomWithParam), "/app/user/random", "POST", true },
        { NAMED(requestrandomCreateTroopWithParam), "/app/helmetTeam/randomCreateTroop", "POST", true },
        { NAMED(requestgetSnowResortsNameWithParam), "/app/snowResorts/getName", "POST", true },
        { NAMED(requesgetSnowByCityListWithParam), "/app/snowResorts/getSnowByCity", "GET", false },
        { NAMED(requestgetListGpsWithParam), "/app/helmetTeam/getListGps", "GET", true },
        { NAMED(requestUserInfoWithParam), "/app/user/userInfo", "POST", true },
        { NAMED(requestuserInviteTeamfindWithParam), "/app/userInviteTeam/find", "POST", false },
        { NAMED(requestgetUserSkiingWithParam), "/app/userSkiing/getUserSkiing", "POST", false },
        { NAMED(requestuserSkiingRecordListWithParam), "/app/userSkiingRecord/find", "POST", false },
        { NAMED(requestinsertcircleWithParam), "/app/circle/insert", "POST", true },
        { NAMED(requestcircleListFindWithParam), "/app/circle/find", "POST", false },
        { NAMED(requestcircleLoveWithParam), "/app/circle/love", "GET", true },
        { NAMED(requestcircleCollectionWithParam), "/app/circle/collection", "GET", true },
        { NAMED(requestsnowResortsListFindWithParam), "/app/snowResorts/find", "POST", false },
        { NAMED(requestcirclefindOneWithParam), "/app/circle/findOne", "POST", false },
        { NAMED(requestuserPublicitypublicityWithParam), "/app/userPublicity/publicity", "POST", true },
        { NAMED(requestcirclecommentsFindWithParam), "/app/circle/commentsFind", "GET", true },
        { NAMED(requestusergetTouUserInfoWithParam), "/app/user/getTouUserInfo", "POST", true },
        { NAMED(requestcirclecommentsInsertWithParam), "/app/circle/commentsInsert", "POST", true },
        { NAMED(requestcirclecommentsLoveWithParam), "/app/circle/commentsLove", "POST", true },
        { NAMED(requestuserFriendfindWithParam), "/app/userFriend/find", "POST", true },
        { NAMED(requestuserPersonafindOneApplicationWithParam), "/app/userPersona/findOneApplication", "POST", true },
        { NAMED(requestuserPersonaAddApplicationWithParam), "/app/userPersona/addApplication", "POST", false },
        { "requestUpdateUsertelWithParam", [](const core::Json& p, NetResponseHandle h) { NetApiManager::requestUpdateUsertelWithParam("user/updateTel", p, std::move(h)); }, "/app/user/updateTel", "POST", true },
        { "requestRegistWithParam", [](const core::Json& p, NetResponseHandle h) { NetApiManager::requestRegistWithParam(p, "login/regist", std::move(h)); }, "/app/login/regist", "POST", true },
        { NAMED(requestCityJsonWithParam), "/app/city.json", "GET", false },
    };
}

class Facade : public NetFixture { };

TEST_F(Facade, EveryNamedMethodKeepsItsPathTypeAndIndicator)
{
    auto all = catalogue();
    EXPECT_EQ(all.size(), 49u);
    for (auto& endpoint : all) {
        SCOPED_TRACE(endpoint.name);
        server.clearReplies();
        server.clearRequests();
        server.reply("*", "/app/*", held(R"({"status":200,"msg":"","data":{}})"));
        HandlerRecord record;
        endpoint.call({ { "id", "7" }, { "page", 1 } }, record.handle());
        core::RunLoop::main().runPending();
        ASSERT_TRUE(waitForRequests(1));
        EXPECT_EQ(showTimes(), endpoint.indicator ? 1 : 0);
        server.release();
        ASSERT_TRUE(waitFor(record));
        EXPECT_TRUE(record.success);
        EXPECT_EQ(showTimes(), 0);

        auto seen = server.requests().at(0);
        EXPECT_EQ(seen.path, endpoint.path);
        EXPECT_EQ(seen.method, endpoint.method);
        if (std::string(endpoint.method) == "GET") {
            EXPECT_EQ(seen.query, "id=7&page=1");
            EXPECT_TRUE(seen.body.empty());
        } else {
            EXPECT_EQ(seen.json(), nlohmann::json({ { "id", "7" }, { "page", 1 } }));
        }
    }
}

TEST_F(Facade, TheImAccountImportNeverCarriesTheAppServersToken)
{
    core::Settings::set("FIRNA_IM_REST_URL", server.baseUrl() + "/v4/im_open_login_svc/account_import");
    core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
    core::Settings::set("FIRNA_IM_SECRET_KEY", "im-secret-key-for-tests");
    LPUserDefaults::saveValue("app-token-5e1d", "LoginToken");
    server.replyOnce("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"FAIL","ErrorCode":70107})"));
    server.replyOnce("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"OK","ErrorCode":0})"));
    std::vector<core::Json> replies;
    core::LogCapture capture;

    NetApiManager::tencentImInsertWithUserId("u0", "n", "", [&](const core::Json& r) { replies.push_back(r); });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return capture.contains("IM account import refused"); }, 20));
    NetApiManager::tencentImInsertWithUserId("u1", "雪友", "https://img.example.test/a.png", [&](const core::Json& r) { replies.push_back(r); });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return !replies.empty(); }, 20));

    ASSERT_EQ(replies.size(), 1u) << "only an ErrorCode 0 reply reaches the block";
    EXPECT_EQ(replies[0]["ActionStatus"], "OK");
    auto seen = server.requests("/v4/im_open_login_svc/account_import").at(1);
    EXPECT_FALSE(seen.hasHeader("Authorization"));
    EXPECT_FALSE(seen.hasHeader("Cookie"));
    EXPECT_EQ(seen.target.find("app-token-5e1d"), std::string::npos);
    EXPECT_EQ(seen.json(), nlohmann::json({ { "UserID", "u1" }, { "Nick", "雪友" }, { "FaceUrl", "https://img.example.test/a.png" } }));
    EXPECT_EQ(seen.queryValue("sdkappid"), "1400000001");
    EXPECT_EQ(seen.queryValue("identifier"), "administrator");
    EXPECT_FALSE(seen.queryValue("usersig").empty());
    EXPECT_EQ(seen.queryValue("contenttype"), "json");
    EXPECT_FALSE(capture.contains(seen.queryValue("usersig")));
    EXPECT_FALSE(capture.contains("im-secret-key-for-tests"));

    core::Settings::clear("FIRNA_IM_REST_URL");
    core::Settings::clear("FIRNA_IM_APP_ID");
    core::Settings::clear("FIRNA_IM_SECRET_KEY");
}

TEST_F(Facade, SignaturesComeFromTheOneProvider)
{
    // A signature the app server issued takes the place of the phone's generator.
    struct ServerIssued : UserSigProvider {
        std::vector<std::string> asked;
        std::string userSigFor(const std::string& identifier) override
        {
            asked.push_back(identifier);
            return "server-issued-" + identifier;
        }
    };
    auto provider = std::make_shared<ServerIssued>();
    UserSigProvider::install(provider);
    core::Settings::set("FIRNA_IM_REST_URL", server.baseUrl() + "/v4/im_open_login_svc/account_import");
    server.reply("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"OK","ErrorCode":0})"));
    bool answered = false;
    NetApiManager::tencentImInsertWithUserId("u1", "n", "", [&](const core::Json&) { answered = true; });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return answered; }, 20));
    EXPECT_EQ(provider->asked, std::vector<std::string> { "administrator" });
    EXPECT_EQ(server.requests("/v4/im_open_login_svc/account_import").at(0).queryValue("usersig"), "server-issued-administrator");

    UserSigProvider::install(nullptr);
    core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
    core::Settings::set("FIRNA_IM_SECRET_KEY", "im-secret-key-for-tests");
    EXPECT_EQ(UserSigProvider::shared().userSigFor("u1"), GenerateTestUserSig::genTestUserSig("u1")) << "by default, the phone's generator";
    core::Settings::clear("FIRNA_IM_REST_URL");
    core::Settings::clear("FIRNA_IM_APP_ID");
    core::Settings::clear("FIRNA_IM_SECRET_KEY");
}

}
