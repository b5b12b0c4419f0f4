/*
 * Follows the sign-in by text message, where opening the screen already asks for a code and the
 * fourth digit typed already signs in. The fixture therefore sets a good answer for the code
 * request before any screen is opened, and tests that need another answer replace it first. A
 * successful request starts a countdown on the resend button, which is checked second by second on
 * the app's clock and must end together with the screen. A refused request or sign-in has to leave
 * the user able to try again.
 */
#include "SignInFixture.h"

#include "firna/account/signin/FNVerificationCodeVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/KLCodeView.h"

using signin_test::SignInTest;

namespace {

class SmsCodeSignIn : public SignInTest {
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        server.reply("GET", kCodePath, R"({"status":200,"msg":"发送成功"})");
    }

    // The phone must be set before the screen is shown, because the code request goes out on
    // opening and carries it.
    std::shared_ptr<FNVerificationCodeVC> open(const std::string& phone = "13900001111")
    {
        auto screen = std::make_shared<FNVerificationCodeVC>();
        screen->Phone = phone;
        return showInStack(screen);
    }

    // Looks the button up on each call, so the title is read as it stands after the clock was
    // moved.
    std::string buttonTitle() { return button("senderCodeBtn").currentTitle(); }
};

TEST_F(SmsCodeSignIn, AsksForACodeOnOpeningAndTakesTheKeyboard)
{
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath));

    auto requests = server.requests(kCodePath);
    ASSERT_EQ(requests.size(), 1u) << "one code request, without any tap";
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].queryValue("phone"), "13900001111");
    EXPECT_TRUE(toast("验证码发送成功"));
    EXPECT_TRUE(driver.shows("请输入验证码"));
    // The number is masked on screen although the request above carried it in full.
    EXPECT_TRUE(driver.shows("验证码已通过短信发送至 +86 139****1111"));
    EXPECT_TRUE(field("contentF").isFirstResponder());
    EXPECT_TRUE(screen->testView().countingDown);
}

TEST_F(SmsCodeSignIn, ResendCountsDown59StepsOnTheClock)
{
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath, 1, false));
    auto& sendCode = button("senderCodeBtn");

    // The first count shows at once.
    EXPECT_EQ(buttonTitle(), "59s 后重新发送");
    EXPECT_FALSE(sendCode.isUserInteractionEnabled());
    EXPECT_EQ(hexadecimalFromUIColor(sendCode.currentTitleColor()), "#2E6BE5");
    // The steps add up to the whole count: 59 - 1 = 58, 58 - 48 = 10, 10 - 9 = 1, and one more
    // second brings the resend title, 59 seconds in all.
    app.advance(1);
    EXPECT_EQ(buttonTitle(), "58s 后重新发送");
    app.advance(48);
    EXPECT_EQ(buttonTitle(), "10s 后重新发送");
    app.advance(9);
    EXPECT_EQ(buttonTitle(), "01s 后重新发送");

    // Taps during the count do nothing.
    (void)driver.tap("#senderCodeBtn");
    app.settle();
    // Still the single request made on opening, so the tap during the count sent nothing.
    EXPECT_EQ(server.requests(kCodePath).size(), 1u);

    app.advance(1);
    EXPECT_EQ(buttonTitle(), "重新发送");
    EXPECT_EQ(hexadecimalFromUIColor(sendCode.currentTitleColor()), "#2E6BE5");
    EXPECT_TRUE(sendCode.isUserInteractionEnabled());
    EXPECT_FALSE(screen->testView().countingDown);

    // Resend: a second request and a new count.
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    ASSERT_TRUE(waitForReplies(kCodePath, 2, false));
    EXPECT_EQ(server.requests(kCodePath).size(), 2u);
    EXPECT_EQ(buttonTitle(), "59s 后重新发送");
}

TEST_F(SmsCodeSignIn, CountdownStopsWhenTheScreenGoes)
{
    // A base screen is needed below, since the root of a navigation stack cannot be popped.
    auto base = std::make_shared<ui::ViewController>();
    auto navigation = ui::NavigationController::create(base);
    app.setRoot(navigation);
    auto screen = std::make_shared<FNVerificationCodeVC>();
    screen->Phone = "13900001111";
    navigation->pushViewController(screen, false);
    app.settle();
    ASSERT_TRUE(waitForReplies(kCodePath, 1, false));
    ASSERT_TRUE(screen->testView().countingDown);

    // Weak pointers watch the screen and its button without keeping them alive, so they show
    // whether anything else still does.
    std::weak_ptr<FNVerificationCodeVC> weakScreen = screen;
    std::weak_ptr<ui::View> weakButton = button("senderCodeBtn").shared_from_this();
    size_t before = core::RunLoop::main().pendingCount();
    // The test's own reference has to go before the pop, or the screen would live on through it
    // and the check below would fail.
    screen.reset();
    navigation->popViewController(false);
    app.settle();
    EXPECT_TRUE(weakScreen.expired()) << "the countdown does not hold the screen";
    EXPECT_TRUE(weakButton.expired());
    // Comparing with the count taken before the pop shows that pending work was removed. An
    // expired screen alone would not prove that its timer is gone.
    EXPECT_LT(core::RunLoop::main().pendingCount(), before) << "the timer went with the screen";
    app.advance(60); // nothing left to fire
}

struct CodeRequestCase {
    const char* name;
    int httpStatus;
    const char* body;
    const char* shown;
};

class SmsCodeRequestRefused : public SmsCodeSignIn, public ::testing::WithParamInterface<CodeRequestCase> {
};

TEST_P(SmsCodeRequestRefused, LeavesTheButtonUsable)
{
    const auto& c = GetParam();
    // Replaces the good answer from SetUp, and must do so before open(), which triggers the
    // request.
    server.reply("GET", kCodePath, devserver::Reply::json(c.body, c.httpStatus));
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath));

    EXPECT_TRUE(toast(c.shown));
    EXPECT_FALSE(toast("验证码发送成功"));
    EXPECT_EQ(buttonTitle(), "发送验证码");
    EXPECT_TRUE(button("senderCodeBtn").isUserInteractionEnabled());
    EXPECT_FALSE(screen->testView().countingDown);

    // It can be tapped again.
    server.reply("GET", kCodePath, R"({"status":200,"msg":"发送成功"})");
    // Clears the refusal's toast before the second try, which then has to start the countdown that
    // the first one did not.
    letToastsPass();
    ASSERT_TRUE(driver.tap("#senderCodeBtn"));
    ASSERT_TRUE(waitForReplies(kCodePath, 2));
    EXPECT_TRUE(screen->testView().countingDown);
}

// A status other than 200 inside a good HTTP answer shows the server's own "msg". An HTTP failure
// shows the fixed network text, not the "message" of its body.
INSTANTIATE_TEST_SUITE_P(SmsCode, SmsCodeRequestRefused,
    ::testing::Values(CodeRequestCase { "StatusNot200", 200, R"({"status":500,"msg":"发送过于频繁"})", "发送过于频繁" },
        CodeRequestCase { "TransportFailure", 502, R"({"message":"bad gateway"})", "当前网络请求超时,请稍候再试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmsCodeSignIn, FourthDigitSignsInWithTheCodeAndStartsTheSession)
{
    server.reply("POST", kLoginPath, R"({"status":200,"msg":"tok-SMS-7f3a9c","data":null})");
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath));

    // Stops one digit short on purpose: the sign-in hangs on the code being complete, not on each
    // keystroke.
    ASSERT_TRUE(driver.type("#contentF", "836"));
    app.settle();
    EXPECT_TRUE(server.requests(kLoginPath).empty()) << "three digits send nothing";
    ASSERT_TRUE(driver.type("#contentF", "1"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    auto body = lastBody(kLoginPath);
    // The password goes out as an empty string, since this sign-in is proved by the code alone.
    EXPECT_EQ(body, core::Json::parse(R"({"account":"13900001111","code":"8361","password":"","type":"app"})"));
    EXPECT_EQ(server.requests(kLoginPath)[0].method, "POST");
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("LoginToken"), "tok-SMS-7f3a9c");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(stored("lookaroundstatus"), "0");

    // "确定" afterwards sends the sign-in a second time.
    letToastsPass();
    ASSERT_TRUE(driver.tap("#SaveBtn"));
    // The count covers both sign-ins: the one started by the fourth digit and the one from the
    // button.
    ASSERT_TRUE(waitForReplies(kLoginPath, 2));
    EXPECT_EQ(server.requests(kLoginPath).size(), 2u);

    expectLogFreeOf({ "tok-SMS-7f3a9c", "\"8361\"", "code=8361", "code\":\"8361" });
}

TEST_F(SmsCodeSignIn, ConfirmWithThreeDigitsAsksForTheCode)
{
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath));
    letToastsPass();
    ASSERT_TRUE(driver.type("#contentF", "123"));
    // The places show the digits themselves.
    std::vector<std::string> shown;
    // The cast skips subviews that are not code places. The fourth place has no digit yet and
    // gives an empty string, so the list still has four entries.
    for (const auto& place : named("codeView").subviews())
        if (auto* code = dynamic_cast<KLCodeView*>(place.get()))
            shown.push_back(findViewNamed<ui::Label>(*code, "codeLabel")->text());
    EXPECT_EQ(shown, (std::vector<std::string> { "1", "2", "3", "" }));
    ASSERT_TRUE(driver.tap("#SaveBtn"));
    app.settle();
    EXPECT_TRUE(toast("请输入验证码"));
    EXPECT_TRUE(server.requests(kLoginPath).empty());
    EXPECT_TRUE(field("contentF").isFirstResponder()) << "the keyboard stays";
}

TEST_F(SmsCodeSignIn, RefusedSignInKeepsTheCodeAndARetypedDigitSubmitsAgain)
{
    server.reply("POST", kLoginPath, R"({"status":500,"msg":"验证码错误"})");
    auto screen = open();
    ASSERT_TRUE(waitForReplies(kCodePath));
    ASSERT_TRUE(driver.type("#contentF", "4321"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    EXPECT_TRUE(toast("验证码错误"));
    // The refused code stays in the field, so the user can correct one digit instead of typing all
    // four again.
    EXPECT_EQ(field("contentF").text(), "4321");
    EXPECT_FALSE(core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus"))) << "not signed in";
    EXPECT_FALSE(isStored("LoginToken"));
    EXPECT_FALSE(isStored("userPhone"));

    // Deleting takes the text from 4321 to 432 without sending anything. Typing the 1 makes it
    // four digits again, and that triggers the second request.
    ASSERT_TRUE(driver.deleteBackward("#contentF"));
    ASSERT_TRUE(driver.type("#contentF", "1"));
    ASSERT_TRUE(waitForReplies(kLoginPath, 2));
    EXPECT_EQ(core::textAt(lastBody(kLoginPath), "code"), "4321");
}

}
