/*
 * Passes hand-written reply JSON to LoginSession::start and checks what the sign-in leaves behind:
 * the stored values, the toast, the afterRootSwitch callback and the push-token upload. The
 * fixture first fills the store with values from an earlier session and a guest visit, so a kept
 * value can be told from a rewritten one. Accepted replies must replace that state, refused ones
 * must leave it alone, and a sign-in interrupted between two writes must stay consistent. The
 * request body is checked separately, without the fixture.
 */
#include "SignInFixture.h"

#include "firna/account/signin/LoginSession.h"
#include "platform/storage/JsonFileStore.h"

using signin_test::SignInTest;

namespace {

const char* const kUploadPath = "/app/user/setGpsToken";

class SessionStart : public SignInTest {
protected:
    void SetUp() override
    {
        // Has to come first: it starts the fake server and stores the device token that the upload
        // sends.
        SignInTest::SetUp();
        screen = showInStack(std::make_shared<ui::ViewController>());
        // What an earlier session and a guest visit left.
        LPUserDefaults::saveValue("0", "LoginStatus");
        LPUserDefaults::saveValue("tok-old", "LoginToken");
        LPUserDefaults::saveValue("13800002222", "userPhone");
        LPUserDefaults::saveValue("1", "lookaroundstatus");
    }

    std::shared_ptr<ui::ViewController> screen;
};

TEST_F(SessionStart, StoresTheSessionThenUploadsThePushTokenWithTheNewToken)
{
    LoginSession::Road road;
    road.phone = "13900001111";
    bool after = false;
    // Must run before start returns, because the flag is checked right after the call without
    // pumping the run loop.
    road.afterRootSwitch = [&] {
        after = true;
        EXPECT_EQ(stored("LoginToken"), "tok-new-5c2e") << "the road's last step comes after the session is stored";
    };
    // The new token arrives in msg; data is null and must not matter.
    EXPECT_TRUE(LoginSession::start(*screen, true, core::Json::parse(R"({"status":200,"msg":"tok-new-5c2e","data":null})"), road));
    EXPECT_TRUE(after);
    EXPECT_TRUE(toast("登入成功"));
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("LoginToken"), "tok-new-5c2e");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(stored("lookaroundstatus"), "0");

    ASSERT_TRUE(waitForReplies(kUploadPath));
    auto uploads = server.requests(kUploadPath);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].header("Authorization"), "tok-new-5c2e") << "the upload already carries the new token";
    EXPECT_EQ(uploads[0].json(), (core::Json { { "deviceToken", signin_test::kDeviceToken }, { "type", "ios" } }));
    // Counts requests to all paths, so a stray call elsewhere fails here too.
    EXPECT_EQ(server.requestCount(), 1u) << "no further server call";
    expectLogFreeOf({ "tok-new-5c2e" });
}

TEST_F(SessionStart, ASignInCutShortAnywhereNeverLeavesASignedInStateWithoutItsToken)
{
    // The process dies after `survive` writes of the sign-in: nothing after reaches the disk.
    for (int survive = 0; survive <= 5; ++survive) {
        SCOPED_TRACE(survive);
        app.data.restart();
        LPUserDefaults::saveValue("0", "LoginStatus");
        // A tok-cut left by the previous round would hide a status that was written without its
        // token.
        LPUserDefaults::removeValueWithKey("LoginToken");
        int writes = 0;
        // Returning true fails the write. With survive at 2, writes 1 and 2 succeed and the third
        // and later ones fail.
        storage::JsonFileStore::setWriteFaultHook([&](const std::string&) { return ++writes > survive; });
        LoginSession::Road road;
        road.phone = "13900001111";
        LoginSession::start(*screen, true, core::Json::parse(R"({"status":200,"msg":"tok-cut"})"), road);
        // Must be removed before the next round, whose preparing writes would otherwise fail too;
        // the hook also refers to this round's counter.
        storage::JsonFileStore::setWriteFaultHook(nullptr);
        app.data.restart(); // the next start reads what reached the disk
        bool signedIn = core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus"));
        // Only this direction is an error: a token without the signed-in status is an acceptable
        // leftover.
        if (signedIn) {
            EXPECT_EQ(stored("LoginToken"), "tok-cut");
        }
        // Holds at 2 only if token and status are the first two writes of the sign-in.
        if (survive >= 2) {
            EXPECT_TRUE(signedIn) << "both writes reached the disk";
        }
        screen = showInStack(std::make_shared<ui::ViewController>());
    }
}

TEST_F(SessionStart, OneClickRoadLeavesThePhoneAsItWas)
{
    LoginSession::Road road;
    // No phone is set on this road, so the number of the earlier session has to survive.
    road.failuresOnKeyWindow = true;
    EXPECT_TRUE(LoginSession::start(*screen, true, core::Json::parse(R"({"status":200,"msg":"tok-oc"})"), road));
    EXPECT_EQ(stored("userPhone"), "13800002222");
    EXPECT_EQ(stored("LoginToken"), "tok-oc");
    EXPECT_EQ(stored("lookaroundstatus"), "0");
}

struct SessionRefusalCase {
    const char* name;
    bool success;
    const char* result; // JSON
    const char* toast;
};

class SessionRefused : public SessionStart, public ::testing::WithParamInterface<SessionRefusalCase> {
};

TEST_P(SessionRefused, StoresNothingAndShowsWhy)
{
    const auto& c = GetParam();
    LoginSession::Road road;
    road.phone = "13900001111";
    bool after = false;
    road.afterRootSwitch = [&] { after = true; };
    EXPECT_FALSE(LoginSession::start(*screen, c.success, core::Json::parse(c.result), road));
    // Lets delayed work run first, so a late callback or toast would be caught below.
    app.settle();

    EXPECT_TRUE(toast(c.toast));
    EXPECT_FALSE(toast("登入成功"));
    EXPECT_FALSE(after);
    EXPECT_EQ(stored("LoginStatus"), "0");
    EXPECT_EQ(stored("LoginToken"), "tok-old");
    EXPECT_EQ(stored("userPhone"), "13800002222");
    EXPECT_EQ(stored("lookaroundstatus"), "1");
    app.pumpUntil([] { return NetRequestManager::initHttpManager().activeCount() == 0; }, 5);
    EXPECT_EQ(server.requestCount(), 0u) << "no push-token upload";
}

// ErrorBody is a JSON string whose text is JSON again, and the toast shows its message field.
// FixedNetworkText is a string that is no JSON object and is shown as it is.
INSTANTIATE_TEST_SUITE_P(SessionStart, SessionRefused,
    ::testing::Values(SessionRefusalCase { "StatusNot200", true, R"({"status":500,"msg":"密码错误"})", "密码错误" },
        SessionRefusalCase { "StatusAsText", true, R"({"status":"401","msg":"账号不存在"})", "账号不存在" },
        SessionRefusalCase { "ErrorBody", false, R"("{\"timestamp\":\"t\",\"status\":500,\"error\":\"e\",\"message\":\"账号已冻结\",\"path\":\"/app/login/oauth/login\"}")", "账号已冻结" },
        SessionRefusalCase { "FixedNetworkText", false, R"("当前网络请求超时,请稍候再试")", "当前网络请求超时,请稍候再试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionStart, KeyWindowRoadShowsRefusalsAboveEverything)
{
    LoginSession::Road road;
    road.failuresOnKeyWindow = true;
    LoginSession::start(*screen, true, core::Json::parse(R"({"status":500,"msg":"一键登录失败"})"), road);
    auto* hud = hud::ProgressHud::HUDForView(app.window());
    ASSERT_TRUE(hud) << "the toast sits on the key window";
    EXPECT_EQ(hud->detailsLabel().text(), "一键登录失败");
    // The toast must not sit on the screen's own view as well.
    EXPECT_FALSE(hud::ProgressHud::HUDForView(*screen->view()));
}

// Unused fields are sent as empty text, not left out; the token key appears only when the fourth
// argument is given.
TEST(SignInBody, FlatTextsByRoad)
{
    EXPECT_EQ(LoginSession::requestBody("13900001111", "abc123", ""),
        core::Json::parse(R"({"account":"13900001111","password":"abc123","code":"","type":"app"})"));
    EXPECT_EQ(LoginSession::requestBody("", "", "", std::string("carrier-tok")),
        core::Json::parse(R"({"account":"","password":"","code":"","token":"carrier-tok","type":"app"})"));
}

}
