/*
 * Covers the screen that serves both registration and a forgotten password, told apart by its
 * type. Tests open it in a navigation stack, fill the four fields through the driver and tap
 * either the submit or the code button. Submitting runs the local checks first, and only input
 * that passes them all goes to the sign-in path, whose accepted answer starts the session. Asking
 * for a code is a separate road with its own request and a countdown on the button.
 */
#include "SignInFixture.h"

#include "firna/account/signin/FNRegisterAccountVC.h"

using signin_test::SignInTest;

namespace {

class Registration : public SignInTest {
protected:
    // The type is set before the screen is shown, since the title depends on it: 0 is registration
    // and 1 is the forgotten password.
    std::shared_ptr<FNRegisterAccountVC> open(int type = 0)
    {
        auto screen = std::make_shared<FNRegisterAccountVC>();
        screen->type = type;
        return showInStack(screen);
    }

    void fill(const std::string& phone, const std::string& code, const std::string& password, const std::string& again)
    {
        // Pairs each field with a pointer to its text, so one loop types them from top to bottom.
        // Empty texts are skipped and leave the field as it was.
        const std::pair<const char*, const std::string*> fields[] = {
            { "#Phone", &phone }, { "#codeTF", &code }, { "#password", &password }, { "#verifyPassword", &again }
        };
        for (auto& [selector, text] : fields)
            if (!text->empty()) {
                ASSERT_TRUE(driver.type(selector, *text)) << selector;
            }
    }
};

TEST_F(Registration, TitleByTypeAndNoBackgroundLayer)
{
    auto registration = open(0);
    EXPECT_EQ(registration->title(), "注册账号");
    EXPECT_TRUE(registration->layer_Bg->hidden);
    auto forgotten = open(1);
    EXPECT_EQ(forgotten->title(), "忘记密码");
}

struct SubmitCase {
    const char* name;
    const char* phone;
    const char* code;
    const char* password;
    const char* again;
    const char* toast;
};

class RegistrationChecks : public Registration, public ::testing::WithParamInterface<SubmitCase> {
};

// The checks run in their order and the first failure is the toast; nothing is sent.
TEST_P(RegistrationChecks, FirstFailingCheckIsShown)
{
    const auto& c = GetParam();
    open();
    fill(c.phone, c.code, c.password, c.again);
    ASSERT_TRUE(driver.tap("#SaveBtn"));
    app.settle();
    EXPECT_TRUE(toast(c.toast)) << driver.dump();
    EXPECT_TRUE(server.requests(kLoginPath).empty());
    EXPECT_EQ(field("Phone").text(), c.phone) << "fields keep their text";
}

// Several cases break more than one rule to fix the order: phone, password length, password
// characters, code, then equality. LettersOnlyBeforeTheCode has a code of only three digits as
// well, yet the toast is about the password, so that check comes first.
INSTANTIATE_TEST_SUITE_P(Registration, RegistrationChecks,
    ::testing::Values(SubmitCase { "EmptyPhone", "", "1234", "abc123", "abc123", "请输入正确的手机号" },
        SubmitCase { "SecondDigitTwo", "12900001111", "1234", "abc123", "abc123", "请输入正确的手机号" },
        SubmitCase { "TenDigits", "1390000111", "1234", "abc123", "abc123", "请输入正确的手机号" },
        SubmitCase { "EmptyPassword", "13900001111", "1234", "", "", "请输入6-18位密码" },
        SubmitCase { "FiveCharacters", "13900001111", "1234", "abc12", "abc12", "请输入6-18位密码" },
        SubmitCase { "LettersOnlyBeforeTheCode", "13900001111", "123", "abcdef", "abcdef", "密码只能包含数字和字母" },
        SubmitCase { "DigitsOnly", "13900001111", "1234", "123456", "123456", "密码只能包含数字和字母" },
        SubmitCase { "ThreeDigitCode", "13900001111", "123", "abc123", "abc123", "请输入验证码" },
        SubmitCase { "NoCode", "13900001111", "", "abc123", "abc123", "请输入验证码" },
        SubmitCase { "PasswordsDiffer", "13900001111", "1234", "abc123", "abc124", "输入的两次密码不一致" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Registration, SubmitSignsInWithoutAskingForACodeFirst)
{
    server.reply("POST", kLoginPath, R"({"status":200,"msg":"tok-REG-51d0e2","data":null})");
    // Opened as the forgotten-password variant, which submits to the same sign-in path with the
    // same kind of body.
    open(1);
    fill("13900001111", "5927", "abc123", "abc123");
    ASSERT_TRUE(driver.tap("#SaveBtn"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    // The code is taken as typed: the screen does not insist that one was requested from here
    // first.
    EXPECT_TRUE(server.requests(kCodePath).empty());
    EXPECT_EQ(lastBody(kLoginPath), core::Json::parse(R"({"account":"13900001111","code":"5927","password":"abc123","type":"app"})"));
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("LoginToken"), "tok-REG-51d0e2");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(stored("lookaroundstatus"), "0");
    // The code is searched for in quotes and next to its key, because four bare digits could turn
    // up in a log by chance.
    expectLogFreeOf({ "abc123", "tok-REG-51d0e2", "\"5927\"", "code\":\"5927" });
}

TEST_F(Registration, RefusedSignInStaysOnTheScreen)
{
    server.reply("POST", kLoginPath, R"({"status":500,"msg":"验证码已过期"})");
    open();
    fill("13900001111", "5927", "abc123", "abc123");
    ASSERT_TRUE(driver.tap("#SaveBtn"));
    ASSERT_TRUE(waitForReplies(kLoginPath));
    EXPECT_TRUE(toast("验证码已过期"));
    // Reads the value by its truth, so an absent key and a stored "0" both count as signed out.
    EXPECT_FALSE(core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus"))) << "not signed in";
    EXPECT_FALSE(isStored("LoginToken"));
    EXPECT_TRUE(driver.exists("#SaveBtn"));
}

TEST_F(Registration, CodeNeedsAMobileNumber)
{
    open();
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    app.settle();
    EXPECT_TRUE(toast("请输入正确的手机号"));
    // The next check expects the same text, so the first toast has to be gone or it would satisfy
    // that check by itself.
    letToastsPass();
    // Wrong in two ways, with ten digits and a 2 in second place, where the first tap had no
    // number at all.
    ASSERT_TRUE(driver.type("#Phone", "1290000111"));
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    app.settle();
    EXPECT_TRUE(toast("请输入正确的手机号"));
    EXPECT_TRUE(server.requests(kCodePath).empty());
}

TEST_F(Registration, CodeRequestCountsDownFrom59)
{
    server.reply("GET", kCodePath, R"({"status":200,"msg":"验证码已发送"})");
    open();
    ASSERT_TRUE(driver.type("#Phone", "13900001111"));
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    ASSERT_TRUE(waitForReplies(kCodePath, 1, false));

    auto requests = server.requests(kCodePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("phone"), "13900001111");
    EXPECT_TRUE(toast("验证码已发送"));
    auto& sendCode = button("senderCodeBtn");
    EXPECT_EQ(sendCode.currentTitle(), "59s ");
    EXPECT_FALSE(sendCode.isUserInteractionEnabled());
    // The count starts at 59, so 58 seconds later it reads 59 - 58 = 1, padded to two digits. One
    // more second ends it and frees the button.
    app.advance(58);
    EXPECT_EQ(sendCode.currentTitle(), "01s ");
    app.advance(1);
    EXPECT_EQ(sendCode.currentTitle(), "重新发送");
    EXPECT_TRUE(sendCode.isUserInteractionEnabled());
}

TEST_F(Registration, CodeRequestAnsweredWithAnotherStatusShowsItsMsgWithoutCountdown)
{
    server.reply("GET", kCodePath, R"({"status":500,"msg":"该手机号已注册"})");
    auto screen = open();
    ASSERT_TRUE(driver.type("#Phone", "13900001111"));
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    ASSERT_TRUE(waitForReplies(kCodePath));
    EXPECT_TRUE(toast("该手机号已注册"));
    // The original title shows that no countdown was started. After a finished count it would read
    // differently.
    EXPECT_EQ(button("senderCodeBtn").currentTitle(), "发送验证码");
    EXPECT_FALSE(screen->testView().countingDown);

    letToastsPass();
    // With HTTP 503 the body's "message" is not shown. The user sees the fixed network text
    // instead, and the button stays usable.
    server.reply("GET", kCodePath, devserver::Reply::json(R"({"message":"down"})", 503));
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    // The count of 2 includes the refused request from the first half of the test.
    ASSERT_TRUE(waitForReplies(kCodePath, 2));
    EXPECT_TRUE(toast("当前网络请求超时,请稍候再试"));
    EXPECT_TRUE(button("senderCodeBtn").isUserInteractionEnabled());
}

TEST_F(Registration, FieldsStopAtTheirLimits)
{
    open();
    // Each text is one character too long: 12 for a limit of 11, 5 for 4, and 19 for 18. The last
    // character is dropped and the ones before it stay.
    fill("139000011112", "12345", "abcdefghij123456789", "abcdefghij123456789");
    EXPECT_EQ(field("Phone").text(), "13900001111");
    EXPECT_EQ(field("codeTF").text(), "1234");
    EXPECT_EQ(field("password").text(), "abcdefghij12345678");
    EXPECT_EQ(field("verifyPassword").text(), "abcdefghij12345678");
    EXPECT_TRUE(field("password").secureTextEntry);
    EXPECT_TRUE(field("verifyPassword").secureTextEntry);
}

}
