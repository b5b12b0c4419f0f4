/*
 * Drives the phone sign-in screen by taps and typing and checks what it shows, sends and stores.
 * Most tests put the screen on a navigation stack of its own, where they cover the code and
 * password modes, the input checks, the field limits and the screens it pushes. A table of bad
 * inputs reuses that fixture to show that a failed check stops before any request. The last test
 * launches the app and follows a password sign-in from the request through the stored session to
 * the tab shell. Server replies have to be registered before the tap that asks for them.
 */
#include "SignInFixture.h"

#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/FNRegisterAccountVC.h"
#include "firna/account/signin/FNVerificationCodeVC.h"
#include "firna/app/FNTabBarViewController.h"
#include "platform/ui/Animation.h"

using signin_test::SignInApp;
using signin_test::SignInTest;

namespace {

// Keeps the navigation stack in a member, so tests can look at what was pushed after open() has
// returned.
class PhoneSignIn : public SignInTest {
protected:
    // The type is set before the screen becomes part of the window, because it decides whether the
    // back button is there: not for 0, but for 1. Calling this again replaces the whole stack.
    std::shared_ptr<FNLoginVC> open(int type = 0)
    {
        auto screen = std::make_shared<FNLoginVC>();
        screen->type = type;
        navigation = ui::NavigationController::create(screen);
        app.setRoot(navigation);
        app.settle();
        return screen;
    }

    // This is a toggle, not a setter: a second call goes back to code mode. A failed ASSERT leaves
    // just this helper, so the calling test carries on.
    void toPasswordMode()
    {
        ASSERT_TRUE(driver.tap("#ToPasswordLogin"));
        app.settle();
    }

    // The sign-in button's distance below the phone row.
    double buttonOffset() { return named("LoginBtn").frame().y() - named("phoneView").frame().maxY(); }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PhoneSignIn, OpensInCodeMode)
{
    open();
    EXPECT_EQ(label("descLabel").text(), "验证码登录");
    EXPECT_EQ(button("ToPasswordLogin").currentTitle(), "密码登录");
    EXPECT_FALSE(button("ToPasswordLogin").isSelected());
    EXPECT_FALSE(driver.exists("#PassWordTF")) << "the password row is hidden";
    EXPECT_FALSE(driver.exists("#backButton")) << "type 0 has no back button";
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(field("phoneTF").attributedPlaceholder()->string(), "请输入手机号");
    EXPECT_EQ(field("phoneTF").attributedPlaceholder()->runs[0].color, ui::Color::whiteColor());
    // The password field can still be looked up by name while its row is hidden, although
    // driver.exists reports it as missing.
    EXPECT_EQ(field("PassWordTF").attributedPlaceholder()->string(), "请输入密码");
    EXPECT_EQ(field("PassWordTF").attributedPlaceholder()->runs[0].color, ui::Color::whiteColor());
    EXPECT_TRUE(field("PassWordTF").secureTextEntry);
    EXPECT_DOUBLE_EQ(buttonOffset(), 56);

    // The second screen replaces the first as root, so the back button found here belongs to type
    // 1.
    auto pushed = open(1);
    EXPECT_TRUE(driver.exists("#backButton"));
}

TEST_F(PhoneSignIn, SwitchingModesTwiceReturnsToTheFirstState)
{
    open();
    // Earlier animations are forgotten, so last() can be relied on to be the one from this mode
    // switch.
    ui::Animation::clearHistory();
    toPasswordMode();
    EXPECT_TRUE(button("ToPasswordLogin").isSelected());
    EXPECT_EQ(label("descLabel").text(), "密码登录");
    EXPECT_EQ(button("ToPasswordLogin").currentTitle(), "验证码登录");
    EXPECT_TRUE(driver.exists("#PassWordTF"));
    // For a screen 375 wide this is 375 × 0.36 = 135. The button moves down from 56 to make room
    // for the password row.
    EXPECT_DOUBLE_EQ(buttonOffset(), 135) << "screen width × 0.36, rounded up";
    ASSERT_TRUE(ui::Animation::last());
    EXPECT_DOUBLE_EQ(ui::Animation::last()->duration, 0.1);

    ASSERT_TRUE(driver.tap("#ToPasswordLogin"));
    app.settle();
    EXPECT_FALSE(button("ToPasswordLogin").isSelected());
    EXPECT_EQ(label("descLabel").text(), "验证码登录");
    EXPECT_EQ(button("ToPasswordLogin").currentTitle(), "密码登录");
    EXPECT_FALSE(driver.exists("#PassWordTF"));
    EXPECT_DOUBLE_EQ(buttonOffset(), 56);
}

// One row of bad input. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits; an empty phone or password means the field is left untouched.
struct CheckCase {
    const char* name;
    bool passwordMode;
    const char* phone;
    const char* password;
    const char* toast;
};

class PhoneSignInChecks : public PhoneSignIn, public ::testing::WithParamInterface<CheckCase> {
};

// A failing check must leave everything as it was: no screen is pushed, the typed text stays and
// the server sees no request at all.
TEST_P(PhoneSignInChecks, FirstFailingCheckIsShownAndNothingIsSent)
{
    const auto& c = GetParam();
    open();
    if (c.passwordMode)
        toPasswordMode();
    if (*c.phone) {
        ASSERT_TRUE(driver.type("#phoneTF", c.phone));
    }
    if (*c.password) {
        ASSERT_TRUE(driver.type("#PassWordTF", c.password));
    }
    ASSERT_TRUE(driver.tap("#LoginBtn"));
    app.settle();
    EXPECT_TRUE(toast(c.toast)) << driver.dump();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(field("phoneTF").text(), c.phone) << "fields keep their text";
    EXPECT_EQ(server.requestCount(), 0u);
}

// Each password row has a valid phone. "abc12" mixes letters and digits, so just its length fails;
// "abcdef" and "123456" are long enough but lack the mix; "abc_123" has the mix plus a forbidden
// character. The empty password breaks both rules and gets the length message, so length is
// checked first.
INSTANTIATE_TEST_SUITE_P(PhoneSignIn, PhoneSignInChecks,
    ::testing::Values(CheckCase { "CodeModeEmptyPhone", false, "", "", "请输入正确的手机号" },
        CheckCase { "CodeModeSecondDigitTwo", false, "12900001111", "", "请输入正确的手机号" },
        CheckCase { "CodeModeTenDigits", false, "1390000111", "", "请输入正确的手机号" },
        CheckCase { "PasswordModeEmptyPhone", true, "", "abc123", "请输入正确的手机号" },
        CheckCase { "PasswordModeBadPhone", true, "10900001111", "abc123", "请输入正确的手机号" },
        CheckCase { "EmptyPassword", true, "13900001111", "", "请输入6-18位密码" },
        CheckCase { "FiveCharacters", true, "13900001111", "abc12", "请输入6-18位密码" },
        CheckCase { "SixLetters", true, "13900001111", "abcdef", "密码只能包含数字和字母" },
        CheckCase { "SixDigits", true, "13900001111", "123456", "密码只能包含数字和字母" },
        CheckCase { "OtherCharacters", true, "13900001111", "abc_123", "密码只能包含数字和字母" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneSignIn, CodeModeHandsTheNumberToTheSmsScreenIgnoringThePassword)
{
    // The code is requested by the road to the SMS screen, so its reply must be ready before the
    // tap on the sign-in button.
    server.reply("GET", kCodePath, R"({"status":200,"msg":"ok"})");
    open();
    toPasswordMode();
    // "x" would fail the password checks. It is left in the field when the mode is switched back,
    // so reaching the SMS screen shows that code mode does not look at it.
    ASSERT_TRUE(driver.type("#PassWordTF", "x"));
    ASSERT_TRUE(driver.tap("#ToPasswordLogin"));
    ASSERT_TRUE(driver.type("#phoneTF", "13900001111"));
    ASSERT_TRUE(driver.tap("#LoginBtn"));
    app.settle();

    auto* sms = dynamic_cast<FNVerificationCodeVC*>(navigation->topViewController());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->Phone, "13900001111");
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the pushed screen has its bar";
    ASSERT_TRUE(waitForReplies(kCodePath));
    EXPECT_TRUE(server.requests(kLoginPath).empty());
}

TEST_F(PhoneSignIn, FieldsAreCutAtTheirLimitsExceptWhileComposing)
{
    open();
    toPasswordMode();
    // Twelve digits are cut to 11 here, and the 19 password characters below are cut to 18.
    ASSERT_TRUE(driver.type("#phoneTF", "139000011112"));
    EXPECT_EQ(field("phoneTF").text(), "13900001111");
    ASSERT_TRUE(driver.type("#PassWordTF", "abcdefghij123456789"));
    EXPECT_EQ(field("PassWordTF").text(), "abcdefghij12345678");

    // Simplified Chinese composition: the cut waits until the composition ends.
    ASSERT_TRUE(driver.deleteBackward("#PassWordTF", 2));
    // Two deletions left 16 characters, so the unfinished "nih" brings the field to 19, one over
    // the limit, and it must stay. Passing nullopt leaves the composition open.
    ASSERT_TRUE(driver.compose("#PassWordTF", { "n", "ni", "nih" }, std::nullopt));
    EXPECT_EQ(field("PassWordTF").text(), "abcdefghij123456nih");
    // Ends the composition with two characters, and 16 + 2 = 18 just fits. The "z" typed
    // afterwards would be the 19th and is dropped.
    ASSERT_TRUE(driver.compose("#PassWordTF", { "niha" }, std::string("你好")));
    EXPECT_EQ(field("PassWordTF").text(), "abcdefghij123456你好");
    ASSERT_TRUE(driver.type("#PassWordTF", "z"));
    EXPECT_EQ(field("PassWordTF").text(), "abcdefghij123456你好");

    // Another keyboard language cuts at once.
    ASSERT_TRUE(driver.compose("#phoneTF", { "ab" }, std::nullopt, "ja-JP"));
    // The phone field was already full at 11, so the two composed letters are cut even though that
    // composition has not ended.
    EXPECT_EQ(field("phoneTF").text(), "13900001111");
}

// Both links open the same screen class. Its type selects the purpose, 0 for registering and 1 for
// a forgotten password, and the title follows.
TEST_F(PhoneSignIn, RegisterAndForgottenPasswordOpenTheirScreens)
{
    open();
    ASSERT_TRUE(driver.tap("#registerButton"));
    app.settle();
    auto* registration = dynamic_cast<FNRegisterAccountVC*>(navigation->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->type, 0);
    EXPECT_TRUE(registration->hidesBottomBarWhenPushed);
    EXPECT_EQ(registration->title(), "注册账号");

    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("#forgetButton"));
    app.settle();
    auto* forgotten = dynamic_cast<FNRegisterAccountVC*>(navigation->topViewController());
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(forgotten->type, 1);
    EXPECT_EQ(forgotten->title(), "忘记密码");
}

TEST_F(PhoneSignIn, RefusedSignInLeavesTheSessionAlone)
{
    server.reply("POST", kLoginPath, R"({"status":500,"msg":"密码错误"})");
    LPUserDefaults::saveValue("0", "LoginStatus");
    // Differs from the number typed below, so a refused sign-in that overwrote the stored phone
    // would be noticed.
    LPUserDefaults::saveValue("13800002222", "userPhone");
    open();
    toPasswordMode();
    ASSERT_TRUE(driver.type("#phoneTF", "13900001111"));
    ASSERT_TRUE(driver.type("#PassWordTF", "abc123"));
    ASSERT_TRUE(driver.tap("#LoginBtn"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    EXPECT_TRUE(toast("密码错误"));
    EXPECT_EQ(stored("LoginStatus"), "0");
    EXPECT_FALSE(isStored("LoginToken"));
    EXPECT_EQ(stored("userPhone"), "13800002222");
    EXPECT_EQ(field("PassWordTF").text(), "abc123");
    EXPECT_TRUE(button("ToPasswordLogin").isSelected());
    // The upload of the GPS token belongs to the start of a session, so its absence shows that
    // none was started.
    EXPECT_TRUE(server.requests("/app/user/setGpsToken").empty());
}

// The whole road in the app: password sign-in, the session start, the tab shell as the root.
class PhoneSignInApp : public SignInApp {
};

TEST_F(PhoneSignInApp, PasswordSignInStartsTheSessionAndShowsTheTabShell)
{
    // On success the token arrives in msg, while data is null. The stored LoginToken is compared
    // with that text further down.
    server.reply("POST", kLoginPath, R"({"status":200,"msg":"tok-PWD-a8f41b","data":null})");
    // Starts at "1" so that the later "0" proves the sign-in itself reset it.
    LPUserDefaults::saveValue("1", "lookaroundstatus");
    launch();
    ASSERT_TRUE(signInRoot<FNLoginVC>()) << "no carrier: the phone sign-in is the entry";
    EXPECT_EQ(signInRoot<FNLoginVC>()->type, 0);

    ASSERT_TRUE(driver.tap("#ToPasswordLogin"));
    ASSERT_TRUE(driver.type("#phoneTF", "13900001111"));
    ASSERT_TRUE(driver.type("#PassWordTF", "Ski2024pass"));
    ASSERT_TRUE(driver.tap("#LoginBtn"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    auto requests = server.requests(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The password road still sends the code field, as an empty string.
    EXPECT_EQ(requests[0].json(), core::Json::parse(R"({"account":"13900001111","password":"Ski2024pass","code":"","type":"app"})"));
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("LoginToken"), "tok-PWD-a8f41b");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(stored("lookaroundstatus"), "0");

    auto* shell = dynamic_cast<FNTabBarViewController*>(root());
    ASSERT_TRUE(shell) << "the tab shell replaces the sign-in stack";
    // The delegate must hold the very shell that is on screen, not a second instance.
    EXPECT_EQ(delegate->mainTabBarController.get(), shell);
    EXPECT_EQ(shell->selectedIndex(), 0u);

    // The upload follows the sign-in on its own time, so the test pumps until at least one has
    // arrived; otherwise the loop below could pass over an empty list.
    ASSERT_TRUE(app.pumpUntil([&] { return !server.requests("/app/user/setGpsToken").empty(); }));
    for (const auto& upload : server.requests("/app/user/setGpsToken"))
        EXPECT_EQ(upload.header("Authorization"), "tok-PWD-a8f41b");
    // Neither the password nor the token may turn up in the log at any point of this road.
    expectLogFreeOf({ "Ski2024pass", "tok-PWD-a8f41b" });
}

}
