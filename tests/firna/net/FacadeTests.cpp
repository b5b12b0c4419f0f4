/*
 * Runs the API clients' calls against a loopback server and compares what arrives there with what
 * the app is expected to send. One test walks a table of endpoints, holding each reply back long
 * enough to read the activity indicator. Two more make the same call against the loopback server
 * and the recording fake and require equal outcomes, so that tests built on the fake mean the same
 * as tests over HTTP. The last two follow the IM account import, which has its own address and
 * signature. Tokens, settings and the signature provider are shared by the whole process, so tests
 * set what they rely on and put back what the fixture does not.
 */
#include "FakeServer.h"
#include "NetFixture.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/social/chat/GenerateTestUserSig.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace {

// One row of the table: how to fire a call, and what the server and the indicator should show for
// it.
struct Endpoint {
    const char* name;
    // Hides which client and method are called, so one loop can drive every row with the same
    // parameters.
    std::function<void(const core::Json&, NetResponseHandle)> call;
    const char* path; // as the server sees it
    const char* method;
    // Whether the indicator count is 1 or 0 while the request is still unanswered.
    bool indicator;
};

// Expands to two initialisers, the method's name as text and a lambda that forwards to it, which
// fill name and call of an Endpoint. NAMED(device, requestHelmetbindWithParam) therefore leaves
// only the path, method and indicator to write in the row.
#define NAMED(client, method) #method, [](const core::Json& p, NetResponseHandle h) { apiClients().client.method(p, std::move(h)); }

// Rows with a lambda written out are for methods that take a path besides the parameters, which
// NAMED cannot pass. Paths are compared character for character, so a doubled slash in a row is
// expected on the wire as well.
std::vector<Endpoint> catalogue()
{
    return {
        { NAMED(account, requestLoginWithParam), "/app/login/oauth/login", "POST", true },
        { NAMED(device, requestsetGpsTokenWithParam), "/app/user/setGpsToken", "POST", false },
        { "requestSendCodeWithParam /login/getCode", [](const core::Json& p, NetResponseHandle h) { apiClients().account.requestSendCodeWithParam(p, api_paths::loginGetCode, std::move(h)); }, "/app//login/getCode", "GET", true },
        { "requestSendCodeWithParam login/code", [](const core::Json& p, NetResponseHandle h) { apiClients().account.requestSendCodeWithParam(p, api_paths::loginCode, std::move(h)); }, "/app/login/code", "GET", true },
        { NAMED(device, requestgetUserHelmetWithParam), "/app/user/getUserHelmet", "POST", true },
        { NAMED(device, requestgetUsermodifyGpsWithParam), "/app/user/modifyGps", "POST", false },
        { NAMED(device, requestHelmetbindWithParam), "/app/user/bind", "POST", true },
        { NAMED(device, requestHelmetRelieveWithParam), "/app/user/relieve", "POST", true },
        { NAMED(teams, requestgetUserTeamWithParam), "/app/user/getUserTeam", "POST", true },
        { NAMED(teams, requestcreategetCodeWithParam), "/app//helmetTeam/getCode", "POST", false },
        { NAMED(teams, requestcreateTroopWithParam), "/app/helmetTeam/createTroop", "POST", true },
        { NAMED(teams, requestjoinTeamTroopWithParam), "/app/helmetTeam/joinTeam", "POST", true },
        { NAMED(teams, requestleaveHelmetTeamWithParam), "/app/helmetTeam/leave", "POST", true },
        { NAMED(teams, requestdisbandHelmetTeamWithParam), "/app/helmetTeam/disband", "POST", true },
        { NAMED(account, requestagreementWithParam), "/app/agreement/findOne", "POST", true },
        { NAMED(teams, requestmemberListWithParam), "/app/helmetTeam/memberList", "GET", false },
        { NAMED(teams, requesthelmetTeamexpelWithParam), "/app/helmetTeam/expel", "POST", true },
        { NAMED(teams, requesthelmetTeamtransferWithParam), "/app/helmetTeam/transfer", "POST", true },
        { NAMED(teams, requestannexWithParam), "/app/user/annex", "POST", false },
        { NAMED(teams, requestuserInviteTeamInsertWithParam), "/app/userInviteTeam/insert", "POST", true },
        { NAMED(teams, requestsetTeamImWithParam), "/app/helmetTeam/setTeamIm", "POST", true },
        { NAMED(teams, requestsetTeamlampColorWithParam), "/app/helmetTeam/lampColor", "POST", true },
        { NAMED(teams, requestuserFindListWithParam), "/app/user/findList", "POST", true },
        { NAMED(teams, requestuserRandomWithParam), "/app/user/random", "POST", true },
        { NAMED(teams, requestrandomCreateTroopWithParam), "/app/helmetTeam/randomCreateTroop", "POST", true },
        { NAMED(maps, requestgetSnowResortsNameWithParam), "/app/snowResorts/getName", "POST", true },
        { NAMED(maps, requesgetSnowByCityListWithParam), "/app/snowResorts/getSnowByCity", "GET", false },
        { NAMED(teams, requestgetListGpsWithParam), "/app/helmetTeam/getListGps", "GET", true },
        { NAMED(account, requestUserInfoWithParam), "/app/user/userInfo", "POST", true },
        { NAMED(teams, requestuserInviteTeamfindWithParam), "/app/userInviteTeam/find", "POST", false },
        { NAMED(skiing, requestgetUserSkiingWithParam), "/app/userSkiing/getUserSkiing", "POST", false },
        { NAMED(skiing, requestuserSkiingRecordListWithParam), "/app/userSkiingRecord/find", "POST", false },
        { NAMED(circle, requestinsertcircleWithParam), "/app/circle/insert", "POST", true },
        { NAMED(circle, requestcircleListFindWithParam), "/app/circle/find", "POST", false },
        { NAMED(circle, requestcircleLoveWithParam), "/app/circle/love", "GET", true },
        { NAMED(circle, requestcircleCollectionWithParam), "/app/circle/collection", "GET", true },
        { NAMED(maps, requestsnowResortsListFindWithParam), "/app/snowResorts/find", "POST", false },
        { NAMED(circle, requestcirclefindOneWithParam), "/app/circle/findOne", "POST", false },
        { NAMED(teams, requestuserPublicitypublicityWithParam), "/app/userPublicity/publicity", "POST", true },
        { NAMED(circle, requestcirclecommentsFindWithParam), "/app/circle/commentsFind", "GET", true },
        { NAMED(teams, requestusergetTouUserInfoWithParam), "/app/user/getTouUserInfo", "POST", true },
        { NAMED(circle, requestcirclecommentsInsertWithParam), "/app/circle/commentsInsert", "POST", true },
        { NAMED(circle, requestcirclecommentsLoveWithParam), "/app/circle/commentsLove", "POST", true },
        { NAMED(teams, requestuserFriendfindWithParam), "/app/userFriend/find", "POST", true },
        { NAMED(coach, requestuserPersonafindOneApplicationWithParam), "/app/userPersona/findOneApplication", "POST", true },
        { NAMED(coach, requestuserPersonaAddApplicationWithParam), "/app/userPersona/addApplication", "POST", false },
        { "requestUpdateUsertelWithParam", [](const core::Json& p, NetResponseHandle h) { apiClients().account.requestUpdateUsertelWithParam({ "user/updateTel", NetRequestTypePOST }, p, std::move(h)); }, "/app/user/updateTel", "POST", true },
        { "requestRegistWithParam", [](const core::Json& p, NetResponseHandle h) { apiClients().account.requestRegistWithParam(p, { "login/regist", NetRequestTypePOST }, std::move(h)); }, "/app/login/regist", "POST", true },
        { NAMED(maps, requestCityJsonWithParam), "/app/city.json", "GET", false },
    };
}

class Facade : public NetFixture { };

TEST_F(Facade, EveryNamedMethodKeepsItsPathTypeAndIndicator)
{
    auto all = catalogue();
    // Guards the table itself: a row lost from it would otherwise go unnoticed. Adding an endpoint
    // means raising this number.
    EXPECT_EQ(all.size(), 49u);
    for (auto& endpoint : all) {
        SCOPED_TRACE(endpoint.name);
        // Both are cleared so that the wait for one request and the at(0) below refer to this row
        // and not to the one before.
        server.clearReplies();
        server.clearRequests();
        // The reply matches any method and any path under /app/, so a wrong path still gets an
        // answer and shows up as a failed comparison instead of a timeout. Being held, it keeps
        // the request open until release.
        server.reply("*", "/app/*", held(R"({"status":200,"msg":"","data":{}})"));
        HandlerRecord record;
        // One text and one number, to show that a JSON body keeps the types apart while a query
        // writes both as plain text.
        endpoint.call({ { "id", "7" }, { "page", 1 } }, record.handle());
        core::RunLoop::main().runPending();
        // Once the request has arrived and its reply is held, the indicator is sure to be read in
        // mid-request.
        ASSERT_TRUE(waitForRequests(1));
        EXPECT_EQ(showTimes(), endpoint.indicator ? 1 : 0);
        server.release();
        ASSERT_TRUE(waitFor(record));
        EXPECT_TRUE(record.success);
        // Calls without an indicator must end at 0 too; a count left over would spoil the next
        // row's reading.
        EXPECT_EQ(showTimes(), 0);

        auto seen = server.requests().at(0);
        EXPECT_EQ(seen.path, endpoint.path);
        EXPECT_EQ(seen.method, endpoint.method);
        if (std::string(endpoint.method) == "GET") {
            // A GET carries its parameters in the query and sends no body.
            EXPECT_EQ(seen.query, "id=7&page=1");
            EXPECT_TRUE(seen.body.empty());
        } else {
            // Compared as parsed JSON, so spacing and the order of keys do not matter, but "7" and
            // 7 would differ.
            EXPECT_EQ(seen.json(), nlohmann::json({ { "id", "7" }, { "page", 1 } }));
        }
    }
}

// The recording fake the screen tests run on answers as the server does: the same call and reply
// give the handler the same outcome, and the fake's record of what arrived is the server's.
TEST_F(Facade, TheRecordingFakeAgreesWithTheServer)
{
    // Made once and captured by value in the upload case, so both runs send the same picture and
    // the form data can be compared byte for byte.
    auto picture = ui::Image::withColor(ui::Color::rgb255(200, 40, 40), { 4, 4 });
    // The rule's path and the arriving path are kept apart because they can differ: the rule
    // /app/helmetTeam/getCode has to answer a request for /app//helmetTeam/getCode, on the server
    // and on the fake alike.
    struct Case {
        const char* name;
        // Takes nothing but the handler, so the identical call can be made once for each server.
        std::function<void(NetResponseHandle)> call;
        const char* method; // the rule's
        const char* rulePath;
        devserver::Reply reply;
        const char* path; // as it arrives
    } cases[] = {
        { "a GET with its query", [](NetResponseHandle h) { apiClients().circle.requestcircleLoveWithParam({ { "id", "7" }, { "n", 2 } }, std::move(h)); },
            "GET", "/app/circle/love", devserver::Reply::json(R"({"status":200,"msg":"成功","data":{"love":1.5}})"), "/app/circle/love" },
        { "a POST refused with an error body", [](NetResponseHandle h) { apiClients().account.requestUserInfoWithParam({ { "a", 1.25 } }, std::move(h)); },
            "POST", "/app/user/userInfo", devserver::Reply::json(R"({"message":"服务器开小差"})", 502), "/app/user/userInfo" },
        { "a path with a doubled slash", [](NetResponseHandle h) { apiClients().teams.requestcreategetCodeWithParam({ { "x", "y" } }, std::move(h)); },
            "POST", "/app/helmetTeam/getCode", devserver::Reply::json(R"({"status":200,"msg":"","data":"1234"})"), "/app//helmetTeam/getCode" },
        { "a refused sign-in", [](NetResponseHandle h) { apiClients().account.userEmergencyPhone(core::Json::object(), std::move(h)); },
            "POST", "/app/user/emergencyPhone", devserver::Reply::json(R"({"status":403,"msg":"登录信息失效，请重新登录"})"), "/app/user/emergencyPhone" },
        { "a picture's form", [picture](NetResponseHandle h) { apiClients().uploads.FileUploadWithParamDict({ { "kind", "avatar" } }, picture, "a.jpg", std::move(h)); },
            "POST", "/api/", devserver::Reply::json(R"({"code":0,"url":"https://img.example.test/a.jpg"})"), "/api/" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What one run leaves behind. The handler given to the call points into this object, so
        // the run has to wait for the answer before it returns.
        struct Seen {
            HandlerRecord handler;
            devserver::RecordedRequest request;
            int signInEntries = 0;
            std::string token;
        };
        // Generic over the server: the loopback server and the fake need only share clearRequests,
        // reply and requests.
        auto run = [&](auto& on) {
            Seen seen;
            // Both runs start with the same token, status value and sign-in count. Without this,
            // whatever a refused sign-in changed during the first run would look like a
            // disagreement in the second.
            LPUserDefaults::saveValue("token-3c1", "LoginToken");
            LPUserDefaults::saveValue("0", "lookaroundstatus");
            signInEntries = 0;
            on.clearRequests();
            on.reply(c.method, c.rulePath, c.reply);
            c.call(seen.handler.handle());
            EXPECT_TRUE(waitFor(seen.handler));
            // The handler's call need not be the last effect of a reply, so the app settles before
            // the sign-in count and the token are read.
            app.settle();
            seen.request = on.requests().at(0);
            seen.signInEntries = signInEntries;
            seen.token = core::textOf(LPUserDefaults::valueWithKey("LoginToken"));
            return seen;
        };
        // The server's run comes first and sets the standard. The fake is started only after it
        // and stopped before the next case, so that the next first run reaches the loopback server
        // again.
        Seen wire = run(server);
        testing_support::FakeServer fake;
        fake.start();
        Seen faked = run(fake);
        fake.stop();

        // Pinned to a number, so a second call to the handler on the fake's side fails even though
        // success and result would still match.
        EXPECT_EQ(faked.handler.calls, 1);
        EXPECT_EQ(faked.handler.success, wire.handler.success);
        EXPECT_EQ(faked.handler.result, wire.handler.result);
        EXPECT_EQ(faked.signInEntries, wire.signInEntries);
        EXPECT_EQ(faked.token, wire.token);
        // Of the request, only the path is held against a literal. The remaining parts are checked
        // by agreement between the two records.
        EXPECT_EQ(wire.request.path, c.path);
        EXPECT_EQ(faked.request.path, wire.request.path);
        EXPECT_EQ(faked.request.method, wire.request.method);
        EXPECT_EQ(faked.request.query, wire.request.query);
        EXPECT_EQ(faked.request.json(), wire.request.json());
        EXPECT_EQ(faked.request.header("Authorization"), wire.request.header("Authorization"));
        // Cuts the header at the first semicolon, so multipart/form-data with a boundary compares
        // as multipart/form-data. Without a semicolon, find gives npos and substr keeps the whole
        // text.
        auto type = [](const devserver::RecordedRequest& r) { return r.header("Content-Type").substr(0, r.header("Content-Type").find(';')); };
        EXPECT_EQ(type(faked.request), type(wire.request)); // a form's boundary is its own
        // Stops the test on a mismatch, because the loop uses one index for both lists and would
        // run past the shorter one.
        ASSERT_EQ(faked.request.form.size(), wire.request.form.size());
        for (size_t i = 0; i < wire.request.form.size(); ++i) {
            EXPECT_EQ(faked.request.form[i].name, wire.request.form[i].name);
            EXPECT_EQ(faked.request.form[i].fileName, wire.request.form[i].fileName);
            EXPECT_EQ(faked.request.form[i].contentType, wire.request.form[i].contentType);
            EXPECT_EQ(faked.request.form[i].data, wire.request.form[i].data);
        }
    }
}

// A document from an address of its own (the city list) comes whole, within its limit, and
// without the app server's token; the recording fake answers it as the server does.
TEST_F(Facade, ADocumentComesFromItsOwnAddressWithinItsLimit)
{
    // A token has to be saved, or the missing Authorization header checked below would prove
    // nothing.
    LPUserDefaults::saveValue("token-3c1", "LoginToken");
    // The answered flag separates a fetch that failed from one still under way, since neither has
    // a body.
    struct Outcome {
        std::optional<std::string> body;
        std::string failure;
        bool answered = false;
    };
    // Fetches the same document from whichever server is passed in. The address is built from that
    // server's own base address, not from the app server setting.
    auto fetch = [&](auto& on, const std::string& body, int status) {
        on.clearRequests();
        on.reply("GET", "/lists/city.json", devserver::Reply::json(body, status));
        Outcome outcome;
        // 16 is the size limit. The body {"provinces":[]} is exactly 16 characters long and must
        // arrive, so the limit itself is still allowed.
        apiClients().maps.requestCityList(on.baseUrl() + "/lists/city.json", 16, [&](std::optional<std::string> b, const std::string& f) {
            // Captures the local outcome by reference, so the wait below has to see the answer
            // before the function returns.
            outcome = { std::move(b), f, true };
        });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return outcome.answered; }, 20));
        EXPECT_FALSE(on.requests("/lists/city.json").at(0).hasHeader("Authorization"));
        return outcome;
    };
    // The second body has 21 characters and fails by size alone, as its status is 200. The third
    // is well within the limit and fails by its status alone.
    struct Case {
        const char* body;
        int status;
        bool arrives;
    } cases[] = { { R"({"provinces":[]})", 200, true }, { R"({"provinces":[1,2,3]})", 200, false }, { "{}", 404, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Outcome wire = fetch(server, c.body, c.status);
        testing_support::FakeServer fake;
        fake.start();
        Outcome faked = fetch(fake, c.body, c.status);
        fake.stop();
        EXPECT_EQ(wire.body.has_value(), c.arrives);
        EXPECT_EQ(faked.body, wire.body);
        // Only whether there is a failure text is compared; its wording may differ between the
        // two.
        EXPECT_EQ(faked.failure.empty(), wire.failure.empty());
    }
}

// Makes two imports, one refused and one accepted, then inspects the accepted request and the log
// of both.
TEST_F(Facade, TheImAccountImportNeverCarriesTheAppServersToken)
{
    core::Settings::set("FIRNA_IM_REST_URL", server.baseUrl() + "/v4/im_open_login_svc/account_import");
    core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
    core::Settings::set("FIRNA_IM_SECRET_KEY", "im-secret-key-for-tests");
    // Saved so that there is a token that could leak into the import; the header and target checks
    // below look for it.
    LPUserDefaults::saveValue("app-token-5e1d", "LoginToken");
    // Each of these rules answers once, in the order given: the first import gets the refusal, the
    // second the acceptance.
    server.replyOnce("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"FAIL","ErrorCode":70107})"));
    server.replyOnce("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"OK","ErrorCode":0})"));
    std::vector<core::Json> replies;
    // Capturing starts before the first import, because the test waits on a log line from it and
    // later searches the log of both.
    core::LogCapture capture;

    apiClients().teams.tencentImInsertWithUserId("u0", "n", "", [&](const core::Json& r) { replies.push_back(r); });
    // A refusal does not reach the block, so the log line is the only sign to wait for. Waiting
    // also makes sure the refusal is used up before the second import asks.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return capture.contains("IM account import refused"); }, 20));
    apiClients().teams.tencentImInsertWithUserId("u1", "雪友", "https://img.example.test/a.png", [&](const core::Json& r) { replies.push_back(r); });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return !replies.empty(); }, 20));

    ASSERT_EQ(replies.size(), 1u) << "only an ErrorCode 0 reply reaches the block";
    EXPECT_EQ(replies[0]["ActionStatus"], "OK");
    // Index 1 is the accepted import of u1; index 0 is the refused one.
    auto seen = server.requests("/v4/im_open_login_svc/account_import").at(1);
    EXPECT_FALSE(seen.hasHeader("Authorization"));
    EXPECT_FALSE(seen.hasHeader("Cookie"));
    // The target is searched besides the headers, so a token passed in the address would be found
    // too.
    EXPECT_EQ(seen.target.find("app-token-5e1d"), std::string::npos);
    EXPECT_EQ(seen.json(), nlohmann::json({ { "UserID", "u1" }, { "Nick", "雪友" }, { "FaceUrl", "https://img.example.test/a.png" } }));
    EXPECT_EQ(seen.queryValue("sdkappid"), "1400000001");
    // The request is signed as the administrator, not as the user being imported, who appears only
    // in the body.
    EXPECT_EQ(seen.queryValue("identifier"), "administrator");
    EXPECT_FALSE(seen.queryValue("usersig").empty());
    EXPECT_EQ(seen.queryValue("contenttype"), "json");
    // Neither the signature nor the key it is made with may turn up in the log, on the refused
    // path or the accepted one.
    EXPECT_FALSE(capture.contains(seen.queryValue("usersig")));
    EXPECT_FALSE(capture.contains("im-secret-key-for-tests"));

    // The fixture's TearDown clears other settings, not these three, so they are cleared here
    // before another test can read them.
    core::Settings::clear("FIRNA_IM_REST_URL");
    core::Settings::clear("FIRNA_IM_APP_ID");
    core::Settings::clear("FIRNA_IM_SECRET_KEY");
}

// Shows both sides of the provider: an installed one decides the signature sent with an import,
// and with none installed the phone's own generator is used.
TEST_F(Facade, SignaturesComeFromTheOneProvider)
{
    // A signature the app server issued takes the place of the phone's generator.
    struct ServerIssued : UserSigProvider {
        // Keeps the identifiers asked for, so the test can tell who was signed for and how often.
        std::vector<std::string> asked;
        std::string userSigFor(const std::string& identifier) override
        {
            asked.push_back(identifier);
            return "server-issued-" + identifier;
        }
    };
    auto provider = std::make_shared<ServerIssued>();
    UserSigProvider::install(provider);
    // Only the address is set at this point; the signature does not depend on an app id or key
    // while the installed provider supplies it.
    core::Settings::set("FIRNA_IM_REST_URL", server.baseUrl() + "/v4/im_open_login_svc/account_import");
    server.reply("POST", "/v4/im_open_login_svc/account_import", devserver::Reply::json(R"({"ActionStatus":"OK","ErrorCode":0})"));
    bool answered = false;
    apiClients().teams.tencentImInsertWithUserId("u1", "n", "", [&](const core::Json&) { answered = true; });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return answered; }, 20));
    // Asked exactly once, and for the administrator although u1 is imported.
    EXPECT_EQ(provider->asked, std::vector<std::string> { "administrator" });
    // The provider's text goes into the query unchanged.
    EXPECT_EQ(server.requests("/v4/im_open_login_svc/account_import").at(0).queryValue("usersig"), "server-issued-administrator");

    // Removes the test's provider, which is shared by the process, and so brings back the default
    // that the next lines check.
    UserSigProvider::install(nullptr);
    core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
    core::Settings::set("FIRNA_IM_SECRET_KEY", "im-secret-key-for-tests");
    EXPECT_EQ(UserSigProvider::shared().userSigFor("u1"), GenerateTestUserSig::genTestUserSig("u1")) << "by default, the phone's generator";
    core::Settings::clear("FIRNA_IM_REST_URL");
    core::Settings::clear("FIRNA_IM_APP_ID");
    core::Settings::clear("FIRNA_IM_SECRET_KEY");
}

}
