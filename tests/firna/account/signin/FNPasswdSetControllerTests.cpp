/*
 * Exercises the screen on which a signed-in user sets a new password, from typing into the two
 * fields to the request and the way back. The fixture stores a session and a profile, then pushes
 * the screen over a plain base screen, so leaving it shows as a pop to that base. Input that fails
 * a check must give a toast and send nothing, while accepted input sends one request and closes
 * the screen a second later. The timing tests move the app's clock by hand, so the delay is
 * checked from both sides.
 */
#include "SignInFixture.h"

#include "firna/account/signin/FNPasswdSetController.h"
#include "firna/common/FNUserInfoModel.h"

using signin_test::SignInTest;

namespace {

const char* const kPath = "/app/user/setPassWord";

class NewPassword : public SignInTest {
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("tok-current", "LoginToken");
        // The profile must be stored before the screen is created, because the account line is
        // built from its name.
        FNUserInfoModel profile;
        profile.name = "雪道飞人";
        ZKTools::shareInstance().setUserInfo(profile);
        base = std::make_shared<ui::ViewController>();
        navigation = ui::NavigationController::create(base);
        app.setRoot(navigation);
        screen = std::make_shared<FNPasswdSetController>();
        navigation->pushViewController(screen, false);
        app.settle();
    }

    // An empty argument leaves its field untouched, which is how the cases with missing input are
    // made. A failed ASSERT in here only leaves this helper, so the calling test still runs on.
    void enter(const std::string& password, const std::string& again)
    {
        if (!password.empty()) {
            ASSERT_TRUE(driver.type("#pwdField", password));
        }
        if (!again.empty()) {
            ASSERT_TRUE(driver.type("#pwdReField", again));
        }
        ASSERT_TRUE(driver.tap("#confirmBtn"));
    }

    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<FNPasswdSetController> screen;
};

TEST_F(NewPassword, ShowsTheAccountAndMaskedFields)
{
    EXPECT_EQ(screen->title(), "密码");
    EXPECT_TRUE(driver.shows("用户账户：雪道飞人"));
    EXPECT_TRUE(driver.shows("新密码"));
    EXPECT_TRUE(driver.shows("确认密码"));
    EXPECT_TRUE(field("pwdField").secureTextEntry);
    EXPECT_TRUE(field("pwdReField").secureTextEntry);
    EXPECT_EQ(field("pwdField").placeholder(), "请输入新密码");
    EXPECT_EQ(field("pwdReField").placeholder(), "请再次输入新密码");
    // The button's bottom 44 above the view's bottom, 37 in from each side.
    ui::Rect confirm = button("confirmBtn").frame();
    // The top lies 44 + 55 = 99 above the view's bottom, and the width is 375 - 2 * 37 = 301.
    EXPECT_EQ(confirm, ui::Rect(37, screen->view()->bounds().height() - 44 - 55, 375 - 74, 55));
}

struct NewPasswordCase {
    const char* name;
    const char* password;
    const char* again;
    const char* toast;
};

class NewPasswordChecks : public NewPassword, public ::testing::WithParamInterface<NewPasswordCase> {
};

TEST_P(NewPasswordChecks, FirstFailingCheckIsShown)
{
    const auto& c = GetParam();
    enter(c.password, c.again);
    app.settle();
    EXPECT_TRUE(toast(c.toast));
    EXPECT_TRUE(server.requests(kPath).empty());
    // Confirming puts the keyboard away even when the input is turned down, so neither field keeps
    // the focus.
    EXPECT_FALSE(field("pwdField").isFirstResponder());
    EXPECT_FALSE(field("pwdReField").isFirstResponder());
}

// The cases follow the order of the checks: password missing, confirmation missing, format, then
// equality. The format cases use equal entries so that only the format can fail. Five and nineteen
// characters are turned down, while the six of abc123 pass and get as far as the comparison.
INSTANTIATE_TEST_SUITE_P(NewPassword, NewPasswordChecks,
    ::testing::Values(NewPasswordCase { "Empty", "", "", "请输入新密码" },
        NewPasswordCase { "NoConfirmation", "abc123", "", "请再次输入新密码" },
        NewPasswordCase { "LettersOnly", "abcdef", "abcdef", "密码只能包含数字和字母" },
        NewPasswordCase { "FiveCharacters", "abc12", "abc12", "密码只能包含数字和字母" },
        NewPasswordCase { "NineteenCharacters", "abcdefghij123456789", "abcdefghij123456789", "密码只能包含数字和字母" },
        NewPasswordCase { "Differ", "abc123", "abc124", "两次输入密码不一致" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewPassword, AcceptedShowsTheMsgAndLeavesOneSecondLater)
{
    server.reply("POST", kPath, R"({"status":200,"msg":"修改成功"})");
    enter("newPass88", "newPass88");
    ASSERT_TRUE(waitForReplies(kPath, 1, false));

    auto requests = server.requests(kPath);
    ASSERT_EQ(requests.size(), 1u);
    // Only the password is sent. The confirmation is compared on the device and never becomes part
    // of the body.
    EXPECT_EQ(requests[0].json(), core::Json::parse(R"({"password":"newPass88"})"));
    EXPECT_EQ(requests[0].header("Authorization"), "tok-current");
    EXPECT_TRUE(toast("修改成功"));

    // Checks the delay from both sides: at 0.9 the screen is still on top, and at 1.1 the base
    // screen is back.
    app.advance(0.9);
    app.settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    app.advance(0.2);
    app.settle();
    EXPECT_EQ(navigation->topViewController(), base.get());
    EXPECT_EQ(stored("LoginToken"), "tok-current") << "no session key is written";
    expectLogFreeOf({ "newPass88" });
}

TEST_F(NewPassword, ScreenLeftBeforeTheSecondTouchesNothing)
{
    server.reply("POST", kPath, R"({"status":200,"msg":"修改成功"})");
    enter("newPass88", "newPass88");
    ASSERT_TRUE(waitForReplies(kPath, 1, false));
    // The user goes on to another screen before the second is over: it stays on top.
    auto next = std::make_shared<ui::ViewController>();
    navigation->pushViewController(next, false);
    // Goes well past the one second, so the delayed leave has had its chance to run. It must not
    // pop the screen that now lies on top.
    app.advance(1.5);
    app.settle();
    EXPECT_EQ(navigation->topViewController(), next.get());
}

struct RefusalCase {
    const char* name;
    int httpStatus;
    const char* body;
    const char* toast;
};

class NewPasswordRefused : public NewPassword, public ::testing::WithParamInterface<RefusalCase> {
};

TEST_P(NewPasswordRefused, StaysWithTheMessage)
{
    const auto& c = GetParam();
    server.reply("POST", kPath, devserver::Reply::json(c.body, c.httpStatus));
    enter("newPass88", "newPass88");
    ASSERT_TRUE(waitForReplies(kPath));
    EXPECT_TRUE(toast(c.toast));
    // Twice the delay of the accepted case, which shows that a refusal does not schedule a leave
    // either.
    app.advance(2);
    app.settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

// The two bodies carry their text under different keys: "msg" when HTTP succeeds but the status
// inside is 500, and "message" when HTTP itself fails.
INSTANTIATE_TEST_SUITE_P(NewPassword, NewPasswordRefused,
    ::testing::Values(RefusalCase { "ServerRefuses", 200, R"({"status":500,"msg":"新密码不能与旧密码相同"})", "新密码不能与旧密码相同" },
        RefusalCase { "TransportFailure", 500, R"({"timestamp":"t","status":500,"error":"e","message":"服务器开小差了","path":"/x"})", "服务器开小差了" }),
    [](const auto& info) { return std::string(info.param.name); });

}
