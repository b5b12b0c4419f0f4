/*
 * Drives the one-click sign-in screen and the carrier's page it opens, and checks what reaches the
 * server, the stored defaults and the window. One fixture launches the whole app signed out, so a
 * tap or a reported code travels from the service through the app's own handler to a screen change
 * or a sign-in request. The other leaves the app's screens out and passes the service a recording
 * handler, which pins down the order of the codes the app depends on. Both work on the same shared
 * service object, so carrier name, number and script have to be set before a token is requested.
 */
#include "SignInFixture.h"

#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/FNOneClickLoginController.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ViewToast.h"
#include "platform/sdk/oneclick/AuthorizationPage.h"

using signin_test::SignInApp;
using signin_test::SignInTest;

namespace {

// One shared object serves the test and the app alike, so a carrier, number or script set through
// it is what the app's own request meets.
oneclick::OneClickLogin& service() { return oneclick::OneClickLogin::shared(); }

// The app launched signed out on a phone whose carrier is known: the one-click screen is the
// root and the carrier's page covers it.
class OneClick : public SignInApp {
protected:
    void SetUp() override
    {
        SignInApp::SetUp();
        // This has to come before the launch, because the entry screen asks for the carrier's page
        // as it opens. With no carrier name the service answers 600008 and shows no page.
        service().setCarrierName(std::string("中国移动"));
        service().setPhoneNumber(std::string("13900001111"));
        // Stored as "0" rather than left absent, so the refusal and guest tests can check that the
        // value is still "0" afterwards.
        LPUserDefaults::saveValue("0", "LoginStatus");
    }

    // Launching makes the app request the page, and settling lets the page come up before the test
    // looks for it. Callers assert the result before using it, since the root may be a different
    // screen.
    FNOneClickLoginController* openEntry()
    {
        launch();
        app.settle();
        return signInRoot<FNOneClickLoginController>();
    }

    // A borrowed pointer that is only good while the service keeps the page, so fetch it again
    // after anything that may close the page.
    oneclick::AuthorizationPage* page() { return service().page().get(); }

    // Reports a code as the service does and lets the app handle it.
    void report(const std::string& code)
    {
        // Feeds the code straight into the current request without a tap, which makes codes
        // testable that no control on the page would produce.
        service().report(code);
        app.settle();
    }

    // Gives 0 when there is no sign-in stack, so a comparison with 1 or 2 fails cleanly instead of
    // dereferencing null.
    size_t stackSize() { return signInStack() ? signInStack()->viewControllers().size() : 0; }
};

TEST_F(OneClick, PageIsDressedByTheApp)
{
    ASSERT_TRUE(openEntry());
    ASSERT_TRUE(page()) << "the carrier's page covers the screen";
    EXPECT_DOUBLE_EQ(service().lastTimeout(), 3.0);
    auto& p = *page();
    const double width = ui::Screen::bounds().width();

    // The number set in SetUp, 13900001111, is shown with its first three and last four digits and
    // four stars between them.
    EXPECT_TRUE(driver.shows("139****1111"));
    EXPECT_EQ(p.numberLabel->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(p.signInButton->currentTitle(), "一键登录/注册");
    EXPECT_EQ(p.signInButton->currentTitleColor(), ui::Color::whiteColor());
    EXPECT_DOUBLE_EQ(p.signInButton->frame().height(), 55);
    // Half the screen width minus half the logo's 80 centres it: on a screen 375 wide, x is 187.5
    // - 40 = 147.5.
    EXPECT_EQ(p.logoView->frame(), ui::Rect(width / 2 - 40, 130, 80, 80));
    EXPECT_FALSE(driver.exists("#oneClickSlogan"));
    EXPECT_FALSE(driver.exists("#oneClickSwitch"));
    EXPECT_FALSE(driver.exists("#oneClickBackItem"));
    EXPECT_EQ(p.bar->backgroundColor(), ui::Color::clear());
    EXPECT_TRUE(p.settings().portraitOnly);

    // "去看看" in the bar (kept inside it), "其它手机号登录" 20 below the sign-in button.
    auto* lookAround = driver.find("去看看");
    ASSERT_TRUE(lookAround);
    EXPECT_TRUE(lookAround->isDescendantOf(*p.bar));
    // The right edge lies flush with the bar's, so with its width of 100 the button begins 100
    // before the end of the bar.
    EXPECT_DOUBLE_EQ(lookAround->frame().maxX(), p.bar->bounds().width());
    EXPECT_DOUBLE_EQ(lookAround->frame().y(), 20);
    EXPECT_DOUBLE_EQ(lookAround->frame().width(), 100);
    auto* other = driver.find("其它手机号登录");
    ASSERT_TRUE(other);
    ui::Rect signIn = p.signInButton->frame();
    EXPECT_EQ(other->frame(), ui::Rect(signIn.x(), signIn.maxY() + 20, signIn.width(), 30));

    // The privacy alert: a bottom card of 200 with its top corners rounded.
    EXPECT_EQ(p.privacyCard->frame(), ui::Rect(0, p.view()->bounds().height() - 200, width, 200));
    EXPECT_DOUBLE_EQ(p.privacyCard->layer().cornerRadius, 10);
    EXPECT_EQ(p.privacyCard->layer().maskedCorners, 1u | 2u);
    EXPECT_DOUBLE_EQ(p.privacyMask->alpha(), 0.3);
}

TEST_F(OneClick, OneTapSignInSendsTheTokenAndStartsTheSessionWithoutThePhone)
{
    // The session token arrives in "msg" while "data" is null, so this same string must turn up in
    // LoginToken and in the next Authorization header.
    server.reply("POST", kLoginPath, R"({"status":200,"msg":"tok-OC-39be11","data":null})");
    // The circle tab would store the profile's phone once it arrives: keep it away.
    server.reply("POST", "/app/user/userInfo", R"({"status":500,"msg":"稍后再试"})");
    // Both keys start from known values: a phone written by the sign-in would replace the empty
    // string, and the guest flag has to change from "1" to "0".
    LPUserDefaults::saveValue("", "userPhone");
    LPUserDefaults::saveValue("1", "lookaroundstatus");
    ASSERT_TRUE(openEntry());
    // Ticking the box first matters: without it the tap on the sign-in button raises the privacy
    // alert and no request goes out.
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox"));
    ASSERT_TRUE(driver.tap("一键登录/注册"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    const std::string carrierToken = service().lastToken();
    ASSERT_EQ(carrierToken.size(), 32u);
    // The whole body is compared, so an extra or missing field fails too. Account, password and
    // code are sent as empty strings, not left out.
    EXPECT_EQ(lastBody(kLoginPath), (core::Json { { "account", "" }, { "password", "" }, { "code", "" }, { "token", carrierToken }, { "type", "app" } }));
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("LoginToken"), "tok-OC-39be11");
    EXPECT_EQ(stored("userPhone"), "") << "the one-click road writes no phone";
    EXPECT_EQ(stored("lookaroundstatus"), "0");
    EXPECT_TRUE(dynamic_cast<FNTabBarViewController*>(root()));
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(service().isPageShown()) << "the carrier's page is closed";
    // The first call made after the sign-in shows that the new token is already in use for
    // requests, not merely stored.
    ASSERT_TRUE(app.pumpUntil([&] { return !server.requests("/app/user/setGpsToken").empty(); }));
    EXPECT_EQ(server.requests("/app/user/setGpsToken")[0].header("Authorization"), "tok-OC-39be11");
    expectLogFreeOf({ carrierToken, "tok-OC-39be11" });
}

// With the box unticked the first tap only raises the alert. Agreeing there continues the same
// sign-in, so no second tap on the button is needed.
TEST_F(OneClick, PrivacyAlertAgreementGoesOnWithTheSignIn)
{
    server.reply("POST", kLoginPath, R"({"status":200,"msg":"tok-OC-2"})");
    ASSERT_TRUE(openEntry());
    ASSERT_TRUE(driver.tap("一键登录/注册"));
    app.settle();
    ASSERT_TRUE(page()->isPrivacyAlertShown()) << "the agreement was not ticked";
    EXPECT_TRUE(server.requests(kLoginPath).empty());
    ASSERT_TRUE(driver.tap("#oneClickPrivacyAgree"));
    ASSERT_TRUE(waitForReplies(kLoginPath));
    EXPECT_EQ(core::textAt(lastBody(kLoginPath), "token"), service().lastToken());
}

TEST_F(OneClick, RefusalIsShownAboveTheCarrierPage)
{
    server.reply("POST", kLoginPath, R"({"status":500,"msg":"该号码无法一键登录"})");
    // An earlier token is planted so that the test can tell "left alone" from "cleared" after the
    // refusal.
    LPUserDefaults::saveValue("tok-prev", "LoginToken");
    ASSERT_TRUE(openEntry());
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox"));
    ASSERT_TRUE(driver.tap("一键登录/注册"));
    ASSERT_TRUE(waitForReplies(kLoginPath));

    EXPECT_TRUE(toast("该号码无法一键登录")) << "visible to the user, over the page";
    // The toast is looked up on the window, not on the entry screen's view, because the carrier's
    // page covers that view and would hide it.
    auto* hud = hud::ProgressHud::HUDForView(app.window());
    ASSERT_TRUE(hud);
    EXPECT_TRUE(service().isPageShown()) << "the page stays open";
    EXPECT_EQ(stored("LoginStatus"), "0");
    EXPECT_EQ(stored("LoginToken"), "tok-prev");
    EXPECT_TRUE(signInRoot<FNOneClickLoginController>());
}

TEST_F(OneClick, TransportFailureIsShownAboveTheCarrierPageToo)
{
    // Here the HTTP status itself is 500 and the text sits in "message" instead of "msg". The user
    // must still get to read it.
    server.reply("POST", kLoginPath, devserver::Reply::json(R"({"timestamp":"t","status":500,"error":"e","message":"服务繁忙","path":"/p"})", 500));
    ASSERT_TRUE(openEntry());
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox"));
    ASSERT_TRUE(driver.tap("一键登录/注册"));
    ASSERT_TRUE(waitForReplies(kLoginPath));
    EXPECT_TRUE(toast("服务繁忙"));
    EXPECT_TRUE(service().isPageShown());
}

TEST_F(OneClick, OtherNumberLeadsToThePhoneSignInWhoseBackShowsThePageAgain)
{
    auto* entry = openEntry();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(driver.tap("其它手机号登录"));
    app.settle();
    EXPECT_FALSE(service().isPageShown()) << "closed without animation";
    auto* phone = signInTop<FNLoginVC>();
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->type, 1);
    EXPECT_EQ(stackSize(), 2u);

    ASSERT_TRUE(driver.tap("#backButton"));
    app.settle();
    auto* again = signInRoot<FNOneClickLoginController>();
    ASSERT_TRUE(again) << "a new root, not a pop";
    EXPECT_EQ(stackSize(), 1u);
    // The launch made the first request and the new root made the second. A plain pop to the old
    // screen would have left the count at 1.
    EXPECT_EQ(service().requestCount(), 2);
    EXPECT_TRUE(service().isPageShown());
}

TEST_F(OneClick, LookAroundEntersGuestModeAndLeavesTheSessionAlone)
{
    LPUserDefaults::saveValue("tok-prev", "LoginToken");
    ASSERT_TRUE(openEntry());
    ASSERT_TRUE(driver.tap("去看看"));
    app.settle();
    EXPECT_EQ(stored("lookaroundstatus"), "1");
    EXPECT_EQ(stored("LoginStatus"), "0");
    EXPECT_EQ(stored("LoginToken"), "tok-prev");
    EXPECT_TRUE(dynamic_cast<FNTabBarViewController*>(root()));
    EXPECT_FALSE(service().isPageShown());
    // Gives running requests up to 5 to finish, so that a sign-in request sent late would still be
    // seen by the check below.
    app.pumpUntil([] { return NetRequestManager::initHttpManager().activeCount() == 0; }, 5);
    EXPECT_TRUE(server.requests(kLoginPath).empty());
}

TEST_F(OneClick, TokenWithoutTextSendsNothing)
{
    ASSERT_TRUE(openEntry());
    // Two variants of a success code without a usable token: the key missing altogether, and the
    // key present with empty text. Neither may start a sign-in or close the page.
    service().report(oneclick::Result { { "resultCode", "600000" } });
    service().report(oneclick::Result { { "resultCode", "600000" }, { "token", "" } });
    app.settle();
    app.pumpUntil([] { return NetRequestManager::initHttpManager().activeCount() == 0; }, 5);
    EXPECT_TRUE(server.requests(kLoginPath).empty());
    EXPECT_TRUE(service().isPageShown());
}

// What each result code does.
enum class Outcome { Nothing,
    // The page closes and the phone sign-in is pushed, while a toast on the entry screen stays.
    PhoneSignIn,
    // Ends on the phone sign-in as well, but the entry screen's toast is hidden on the way.
    Failure,
    // The page closes and the entry screen remains alone on the stack.
    PageClosedOnly };

struct CodeCase {
    const char* code;
    Outcome outcome;
};

class OneClickCodes : public OneClick, public ::testing::WithParamInterface<CodeCase> {
};

TEST_P(OneClickCodes, ResultCodeTable)
{
    const auto& c = GetParam();
    auto* entry = openEntry();
    ASSERT_TRUE(entry);
    // A toast left on the screen: failures hide it.
    showLoadingMeg(*entry->view(), "稍候", 0);
    report(c.code);
    // Moves the clock on so that closing the page and hiding the toast can finish before their
    // results are read.
    app.advance(0.5);
    app.settle();

    switch (c.outcome) {
    case Outcome::Nothing:
        EXPECT_TRUE(service().isPageShown());
        EXPECT_EQ(stackSize(), 1u);
        EXPECT_TRUE(hud::ProgressHud::HUDForView(*entry->view()));
        break;
    // Both outcomes share the navigation checks. The last comparison works in both directions: for
    // Failure the toast must be gone, for PhoneSignIn it must still be there.
    case Outcome::PhoneSignIn:
    case Outcome::Failure:
        EXPECT_FALSE(service().isPageShown());
        ASSERT_TRUE(signInTop<FNLoginVC>());
        EXPECT_EQ(signInTop<FNLoginVC>()->type, 1);
        // Only a failure hides what the screen showed.
        EXPECT_EQ(hud::ProgressHud::HUDForView(*entry->view()) == nullptr, c.outcome == Outcome::Failure);
        break;
    case Outcome::PageClosedOnly:
        EXPECT_FALSE(service().isPageShown());
        EXPECT_EQ(stackSize(), 1u);
        break;
    }
    EXPECT_TRUE(server.requests(kLoginPath).empty());
}

// Each case is named after its code, such as Code700010, so a failing run shows which code broke.
// The code 123456 belongs to neither the 600 nor the 700 group and pins down that such a code is
// handled as a failure.
INSTANTIATE_TEST_SUITE_P(OneClick, OneClickCodes,
    ::testing::Values(CodeCase { "700001", Outcome::Nothing }, CodeCase { "700002", Outcome::Nothing },
        CodeCase { "700003", Outcome::Nothing }, CodeCase { "700004", Outcome::Nothing },
        CodeCase { "700006", Outcome::Nothing }, CodeCase { "700007", Outcome::Nothing },
        CodeCase { "700008", Outcome::Nothing }, CodeCase { "700009", Outcome::Nothing },
        CodeCase { "700020", Outcome::Nothing }, CodeCase { "700000", Outcome::PhoneSignIn },
        CodeCase { "700010", Outcome::PageClosedOnly }, CodeCase { "600002", Outcome::Failure },
        CodeCase { "600011", Outcome::Failure }, CodeCase { "123456", Outcome::Failure }),
    [](const auto& info) { return std::string("Code") + info.param.code; });

TEST_F(OneClick, PageShownHidesToastsOfTheScreen)
{
    auto* entry = openEntry();
    ASSERT_TRUE(entry);
    showLoadingMeg(*entry->view(), "稍候", 0);
    // The service reports this code when its page appears. It already came once during openEntry,
    // so it is sent again now that there is a toast to hide.
    report("600001");
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(hud::ProgressHud::HUDForView(*entry->view()));
    EXPECT_TRUE(service().isPageShown());
}

TEST_F(OneClick, ServiceFailureBeforeThePageLeadsToThePhoneSignIn)
{
    // The script has to be set before openEntry, since the launch makes the request. Its first
    // entry makes the request fail with that code before a page is shown.
    service().setScript(oneclick::Script { std::string("600011"), std::nullopt, std::nullopt, false });
    ASSERT_TRUE(openEntry());
    app.settle();
    EXPECT_FALSE(service().isPageShown());
    ASSERT_TRUE(signInTop<FNLoginVC>());
    EXPECT_EQ(signInTop<FNLoginVC>()->type, 1);
}

// ---- the service stand-in on its own

class OneClickService : public SignInTest {
protected:
    // Collects results in order of arrival. The handler captures the recorder's address, so the
    // recorder must stay in place and alive for as long as reports can reach it.
    struct Recorder {
        std::vector<oneclick::Result> results;
        oneclick::ResultHandler handler()
        {
            return [this](const oneclick::Result& r) { results.push_back(r); };
        }
        std::vector<std::string> codes() const
        {
            std::vector<std::string> out;
            for (auto& r : results)
                out.push_back(r.at("resultCode"));
            return out;
        }
    };

    // Making the screen the app's root puts it into a window. The page cannot open over a
    // presenter without one, as the off-screen case below shows.
    std::shared_ptr<ui::ViewController> presenter()
    {
        auto screen = std::make_shared<ui::ViewController>();
        app.setRoot(screen);
        return screen;
    }

    // The app is not launched here, so the page and its codes come from the service alone. The
    // carrier differs from the other fixture's, and its name reappears in the title of the
    // agreement link.
    void SetUp() override
    {
        SignInTest::SetUp();
        service().setCarrierName(std::string("中国联通"));
        service().setPhoneNumber(std::string("13912345678"));
    }
};

TEST_F(OneClickService, MasksTheNumber)
{
    EXPECT_EQ(oneclick::OneClickLogin::maskedNumber("13912345678"), "139****5678");
    // Numbers of 0 and of 10 digits give three stars and no digits at all, rather than a partly
    // masked number.
    EXPECT_EQ(oneclick::OneClickLogin::maskedNumber(""), "***");
    EXPECT_EQ(oneclick::OneClickLogin::maskedNumber("1391234567"), "***");
}

TEST_F(OneClickService, ReportsThePageItsTapsTheTokenAndItsEnd)
{
    auto screen = presenter();
    Recorder recorder;
    oneclick::PageSettings settings;
    // With the alert enabled, a sign-in tap on the unticked page brings up the alert instead of a
    // token.
    settings.privacyAlert.shown = true;
    service().requestToken(3.0, *screen, settings, recorder.handler());
    app.settle();
    ASSERT_TRUE(service().isPageShown());
    EXPECT_TRUE(driver.shows("139****5678"));

    ASSERT_TRUE(driver.tap("#oneClickSignIn")); // not ticked: the alert
    ASSERT_TRUE(driver.tap("#oneClickPrivacyClose")); // closed
    ASSERT_TRUE(driver.tap("#oneClickAgreementLink")); // a link
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox")); // ticked
    ASSERT_TRUE(driver.tap("#oneClickSignIn")); // the token
    app.settle();
    service().closePage(false);
    app.settle();

    // The codes in order: 600001 page shown; 700002 and 700006 for the unticked tap and its alert;
    // 700007 alert closed; 700004 link; 700003 box; 700002 and 600000 for the ticked tap and its
    // token; 700020 for the end of the page. The indexes below count along this list, so a changed
    // tap above shifts them.
    EXPECT_EQ(recorder.codes(), (std::vector<std::string> { "600001", "700002", "700006", "700007", "700004", "700003", "700002", "600000", "700020" }));
    EXPECT_EQ(recorder.results[1].at("isChecked"), "0");
    EXPECT_EQ(recorder.results[4].at("urlName"), "《中国联通认证服务条款》");
    EXPECT_EQ(recorder.results[5].at("isChecked"), "1");
    EXPECT_EQ(recorder.results[7].at("token"), service().lastToken());
    EXPECT_FALSE(service().isPageShown());

    // The request is over: later reports go nowhere.
    service().report("700001");
    app.settle();
    EXPECT_EQ(recorder.results.size(), 9u);
}

TEST_F(OneClickService, EachSignInHandsOutAFreshToken)
{
    auto screen = presenter();
    Recorder recorder;
    service().requestToken(3.0, *screen, {}, recorder.handler());
    app.settle();
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox"));
    ASSERT_TRUE(driver.tap("#oneClickSignIn"));
    // The second tap is possible because handing out a token does not close the page; that is left
    // to the caller.
    ASSERT_TRUE(driver.tap("#oneClickSignIn"));
    app.settle();
    std::vector<std::string> tokens;
    for (auto& r : recorder.results)
        if (r.at("resultCode") == "600000")
            tokens.push_back(r.at("token"));
    // Stops the test before the two elements are indexed if a tap gave no token.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]);
}

TEST_F(OneClickService, FailuresEndTheRequest)
{
    auto screen = presenter();
    {
        Recorder recorder;
        service().setCarrierName(std::nullopt);
        service().requestToken(3.0, *screen, {}, recorder.handler());
        app.settle();
        EXPECT_EQ(recorder.codes(), (std::vector<std::string> { "600008" }));
        EXPECT_FALSE(service().isPageShown());
    }
    // The name is put back because the cases below need to get past the carrier check. Otherwise
    // they would end with 600008 as well.
    service().setCarrierName(std::string("中国联通"));
    {
        // A presenter that never reaches a window: the page fails once the time-out has passed.
        Recorder recorder;
        auto offscreen = std::make_shared<ui::ViewController>();
        offscreen->loadViewIfNeeded();
        service().requestToken(3.0, *offscreen, {}, recorder.handler());
        // The time-out is 3.0: at 2.9 nothing may have been reported, and 0.3 later, at 3.2, the
        // failure must be there.
        app.advance(2.9);
        EXPECT_TRUE(recorder.results.empty());
        app.advance(0.3);
        EXPECT_EQ(recorder.codes(), (std::vector<std::string> { "600002" }));
    }
    {
        // One page at a time.
        Recorder first, second;
        service().requestToken(3.0, *screen, {}, first.handler());
        app.settle();
        // The first request's page is still open, so this one fails at once without waiting for
        // the time-out, and the open page is left as it is.
        service().requestToken(3.0, *screen, {}, second.handler());
        app.settle();
        EXPECT_EQ(second.codes(), (std::vector<std::string> { "600002" }));
        EXPECT_TRUE(service().isPageShown());
    }
}

TEST_F(OneClickService, ScriptedSignInFailureAndKeptPage)
{
    auto screen = presenter();
    Recorder recorder;
    // The third entry replaces the token with a failure code when the user signs in. The final
    // true makes the back item report 700010 and leave the page open.
    service().setScript(oneclick::Script { std::nullopt, std::nullopt, std::string("600011"), true });
    oneclick::PageSettings settings; // back item shown
    service().requestToken(3.0, *screen, settings, recorder.handler());
    app.settle();
    ASSERT_TRUE(driver.tap("#oneClickAgreementBox"));
    ASSERT_TRUE(driver.tap("#oneClickSignIn"));
    ASSERT_TRUE(driver.tap("#oneClickBackItem"));
    app.settle();
    EXPECT_EQ(recorder.codes(), (std::vector<std::string> { "600001", "700003", "700002", "600011", "700010" }));
    EXPECT_TRUE(service().isPageShown());

    // With an empty script the back item behaves normally again: it reports 700000, the page
    // closes, and 700020 follows as the last code.
    service().setScript({});
    ASSERT_TRUE(driver.tap("#oneClickBackItem"));
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(recorder.codes().back(), "700020");
    EXPECT_EQ(recorder.codes()[recorder.codes().size() - 2], "700000");
    EXPECT_FALSE(service().isPageShown());
}

}
