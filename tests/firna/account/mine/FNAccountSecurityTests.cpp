// Account security: the phone change with its sheet and countdown, the account deletion with its
// confirmation, and the three roads that end a sign-in with their order of effects.
#include "MineFixture.h"

#include "firna/account/mine/FNAccountCanView.h"
#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/account/mine/FNModifyPhoneView.h"
#include "firna/account/settings/FNLogOutRoad.h"
#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/FNPasswdSetController.h"
#include "firna/common/FNUserHelmetModel.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

using namespace mine_test;

namespace {

// A test calls open() for a signed-in start, sets the server's replies, arms watchLogOut() and
// then acts. expectSignedOut() relies on that order: it looks for the seeded values and for
// exactly one recorded moment.
class AccountSecurity : public MineTest {
protected:
    // Seeds what the end of a sign-in is measured by. The helmet must be gone afterwards, while
    // lookaroundstatus and the notification setting must survive.
    std::shared_ptr<FNAccountSecurityVC> open()
    {
        launch();
        // The device tab's helmet, kept in memory like the profile.
        FNUserHelmetModel helmet;
        helmet.status = "1";
        helmet.helmetNo = "H-77";
        ZKTools::shareInstance().setHelmetModel(helmet);
        LPUserDefaults::saveValue("0", "lookaroundstatus");
        LPUserDefaults::saveValue(R"({"type":1})", LPUserDefaults::notificationKey());
        return push<FNAccountSecurityVC>();
    }

    // Taps the row by its text and lets half a second pass so the sheet is up before its fields
    // are looked for. A failed ASSERT leaves only this helper, not the calling test.
    void openSheet(const std::string& row)
    {
        ASSERT_TRUE(driver.tap(row));
        app.advance(0.5);
        app.settle();
    }

    // Records the state at the instant the notification is posted, which is how the tests tell the
    // order of effects: what is already true then came before it, the rest after. It must be armed
    // before the road starts.
    void watchLogOut()
    {
        witness.watch([this] {
            return LogOutWitness::Moment { rootIsShell(), stored("LoginStatus"), !LPUserDefaults::valueWithKey("LoginToken").is_null(),
                driver.showsToast("当前登录账号发生变化,请重新登录") || driver.showsToast("注销成功") };
        });
    }

    // Everything a finished road leaves: the sign-in entry, the cleared keys, an empty holder and
    // no chat sign-in; and what every road keeps.
    void expectSignedOut()
    {
        // The root must be a navigation stack with the sign-in screen at its bottom, not merely
        // showing it on top of something else.
        auto* navigation = dynamic_cast<ui::NavigationController*>(root());
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(dynamic_cast<FNLoginVC*>(navigation->viewControllers().front().get()));
        EXPECT_FALSE(delegate->mainTabBarController);
        EXPECT_EQ(stored("LoginStatus"), "0");
        EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
        // The phone is overwritten with an empty string, whereas the token above reads as null.
        EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "");
        EXPECT_FALSE(ZKTools::shareInstance().UserInfo());
        EXPECT_FALSE(ZKTools::shareInstance().helmetModel());
        EXPECT_EQ(im::IMManager::shared().getLoginStatus(), im::LoginStatus::LoggedOut);
        EXPECT_EQ(stored("lookaroundstatus"), "0");
        // The key is spelled out with the phone number because the stored phone is already cleared
        // here.
        EXPECT_EQ(stored("Notification13900001111"), R"({"type":1})");
        ASSERT_EQ(witness.moments.size(), 1u) << "the notification is posted once";
    }

    LogOutWitness witness;
};

TEST_F(AccountSecurity, ShowsTheStoredPhoneAndOpensTheSetPasswordScreen)
{
    auto screen = open();
    EXPECT_EQ(screen->title(), "账号与安全");
    EXPECT_EQ(named<ui::Label>(*screen, "phoneNum").text(), "13900001111");
    ASSERT_TRUE(driver.tap("设置密码"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNPasswdSetController*>(mineStack().topViewController()));

    // Whether the phone is missing or stored empty, the label stays empty. A new screen is pushed
    // each time so that it reads the changed value.
    for (const auto& stored : { core::Json(), core::Json(""), core::Json(nullptr) }) {
        if (stored.is_null())
            LPUserDefaults::removeValueWithKey("userPhone");
        else
            LPUserDefaults::saveValue(stored, "userPhone");
        auto again = push<FNAccountSecurityVC>();
        EXPECT_EQ(named<ui::Label>(*again, "phoneNum").text(), "");
    }
}

// This road has its own order: entry, notification, clearing. The phone change notifies first,
// then shows its toast, then the entry; the deletion shows its toast, notifies, then shows the
// entry. All three clear last.
TEST_F(AccountSecurity, SettingsRoadShowsTheEntryThenNotifiesThenClears)
{
    open();
    // Chat and profile have to be signed in beforehand, otherwise finding them empty at the end
    // would prove nothing.
    ASSERT_EQ(im::IMManager::shared().getLoginStatus(), im::LoginStatus::LoggedIn);
    ASSERT_TRUE(ZKTools::shareInstance().UserInfo());
    watchLogOut();
    FNLogOutRoad::logOutFromSettings();
    app.settle();

    ASSERT_EQ(witness.moments.size(), 1u);
    EXPECT_FALSE(witness.moments[0].shellWasRoot) << "the sign-in entry comes first";
    EXPECT_EQ(witness.moments[0].loginStatus, "1") << "the clearing comes last";
    EXPECT_TRUE(witness.moments[0].tokenStored);
    expectSignedOut();
    EXPECT_TRUE(server.requests("/app/user/loginOut").empty()) << "no server call on this road";
}

TEST_F(AccountSecurity, AcceptedPhoneChangeNotifiesToastsShowsTheEntryAndClears)
{
    open();
    server.reply("POST", "/app/user/modifyPhone", reply(200, "修改成功"));
    watchLogOut();
    openSheet("修改手机号");
    EXPECT_TRUE(driver.shows("修改手机"));
    ASSERT_TRUE(driver.type("#textField", "13700002222"));
    ASSERT_TRUE(driver.type("#CodeTF", "4321"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();

    // The whole list is compared, so this also checks that the change was sent exactly once.
    EXPECT_EQ(bodies("/app/user/modifyPhone"), (std::vector<core::Json> { { { "phone", "13700002222" }, { "code", "4321" } } }));
    ASSERT_EQ(witness.moments.size(), 1u);
    EXPECT_TRUE(witness.moments[0].shellWasRoot) << "the notification comes before the sign-in entry";
    EXPECT_EQ(witness.moments[0].loginStatus, "1");
    EXPECT_FALSE(witness.moments[0].toastShown) << "the toast comes after the notification";
    EXPECT_TRUE(driver.showsToast("当前登录账号发生变化,请重新登录")) << "still readable on the sign-in entry";
    expectSignedOut();
}

TEST_F(AccountSecurity, RefusedOrFailedPhoneChangeKeepsTheSignIn)
{
    auto screen = open();
    // Replies queued with replyOnce are used up in order, one for each turn of the loop below.
    server.replyOnce("POST", "/app/user/modifyPhone", devserver::Reply::json(reply(500, "验证码错误")));
    // A real HTTP 502 with a gateway's own body, whose message field must still reach the user as
    // the toast.
    server.replyOnce("POST", "/app/user/modifyPhone",
        devserver::Reply::json(R"({"timestamp":"t","status":502,"error":"Bad Gateway","message":"服务暂不可用","path":"/app/user/modifyPhone"})", 502));
    watchLogOut();
    for (const char* expected : { "验证码错误", "服务暂不可用" }) {
        SCOPED_TRACE(expected);
        openSheet("修改手机号");
        ASSERT_TRUE(driver.type("#textField", "13700002222"));
        ASSERT_TRUE(driver.type("#CodeTF", "4321"));
        ASSERT_TRUE(driver.tap("确定"));
        waitForReplies();
        EXPECT_TRUE(driver.showsToast(expected));
        // Clears the first text away before the next turn looks for its own.
        letToastsPass();
    }
    // No notification was posted, so nothing that listens for the end of a sign-in was set off by
    // a failure.
    EXPECT_TRUE(witness.moments.empty());
    EXPECT_TRUE(rootIsShell());
    EXPECT_EQ(stored("LoginStatus"), "1");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(bodies("/app/user/modifyPhone").size(), 2u);
    EXPECT_EQ(named<ui::Label>(*screen, "phoneNum").text(), "13900001111");
}

TEST_F(AccountSecurity, PhoneSheetChecksLimitsAndTexts)
{
    open();
    openSheet("修改手机号");
    // Twelve digits are cut to the 11 of a phone number and, below, seven to the 6 of a code; the
    // surplus at the end is dropped.
    ASSERT_TRUE(driver.type("#textField", "139000011112"));
    ASSERT_TRUE(driver.type("#CodeTF", "1234567"));
    auto* phone = driver.findAs<ui::TextField>("#textField");
    auto* code = driver.findAs<ui::TextField>("#CodeTF");
    EXPECT_EQ(phone->text(), "13900001111");
    EXPECT_EQ(code->text(), "123456");

    // While Chinese composition is under way the cut waits; it comes when the composition ends.
    phone->setText("1390000111");
    // Ten digits and two composed letters make 12 characters, one over the limit, and stay uncut
    // for now.
    ASSERT_TRUE(driver.compose("#textField", { "ab" }, std::nullopt));
    EXPECT_EQ(phone->text(), "1390000111ab");
    // Ending the composition with "12" gives 139000011112, which is then cut to 11 digits.
    ASSERT_TRUE(driver.compose("#textField", {}, std::string("12")));
    EXPECT_EQ(phone->text(), "13900001111");

    struct Case {
        const char* phone;
        const char* code;
        const char* toast;
    };
    // One fault in each case: a digit too few, the right length with a prefix that is not
    // accepted, and a good number without a code. The first two carry a code, so only the number
    // can be refused.
    const Case cases[] = { { "1390000111", "1234", "请输入正确的手机号" }, { "12900001111", "1234", "请输入正确的手机号" },
        { "13900001111", "", "请输入短信验证码" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        phone->setText(c.phone);
        code->setText(c.code);
        ASSERT_TRUE(driver.tap("确定"));
        EXPECT_TRUE(driver.showsToast(c.toast));
        app.advance(1.5);
        EXPECT_TRUE(driver.exists("#CodeTF")) << "the sheet stays open";
    }
    // These checks run before anything is sent, so the server has seen none of the attempts.
    EXPECT_TRUE(server.requests("/app/user/modifyPhone").empty());
}

TEST_F(AccountSecurity, CodeRequestCountsDownOnlyAfterAnAcceptedRequest)
{
    open();
    openSheet("修改手机号");
    auto* send = driver.findAs<ui::Button>("#CoderightBtn");
    ASSERT_TRUE(send);

    // An invalid number asks nothing.
    ASSERT_TRUE(driver.type("#textField", "1234"));
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    EXPECT_TRUE(driver.showsToast("请输入正确的手机号"));
    EXPECT_TRUE(server.requests("/app/login/code").empty());
    letToastsPass();

    // A refused request shows its text and does not count down; a failed one the fixed text.
    driver.findAs<ui::TextField>("#textField")->setText("13700002222");
    server.replyOnce("GET", "/app/login/code", devserver::Reply::json(reply(500, "发送过于频繁")));
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("发送过于频繁"));
    // The unchanged title shows that no count has begun, so the user can ask again at once.
    EXPECT_EQ(send->currentTitle(), "获取验证码");
    letToastsPass();
    // The body is not JSON, so there is no server text to show and the fixed one takes its place.
    server.replyOnce("GET", "/app/login/code", devserver::Reply::json("<html>", 500));
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("当前网络请求超时,请稍候再试"));
    EXPECT_EQ(send->currentTitle(), "获取验证码");
    letToastsPass();

    server.replyOnce("GET", "/app/login/code", devserver::Reply::json(reply(200, "发送成功")));
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    // Third request: the refused, the failed and this one. The invalid number sent none.
    ASSERT_TRUE(app.pumpUntil([&] { return server.requests("/app/login/code").size() == 3; }));
    ASSERT_TRUE(app.pumpUntil([&] { return send->currentTitle() == "59s "; }));
    EXPECT_TRUE(driver.showsToast("发送成功"));
    EXPECT_EQ(server.requests("/app/login/code").back().queryValue("phone"), "13700002222");
    EXPECT_FALSE(send->isUserInteractionEnabled());
    EXPECT_FALSE(driver.tap("#CoderightBtn")) << "touches are ignored while it counts";
    // 58 seconds after "59s " the title is "01s ", padded to two digits. One second more ends the
    // count and makes the button usable again.
    app.advance(58);
    EXPECT_EQ(send->currentTitle(), "01s ");
    EXPECT_FALSE(send->isUserInteractionEnabled());
    app.advance(1);
    EXPECT_EQ(send->currentTitle(), "重新发送");
    EXPECT_TRUE(send->isUserInteractionEnabled());
    // Still three, so the tap during the count sent nothing.
    EXPECT_EQ(server.requests("/app/login/code").size(), 3u);
}

TEST_F(AccountSecurity, TheCountdownGoesWithItsClosedSheet)
{
    open();
    // Weak pointers follow the sheet and its button without keeping them alive, so they expire as
    // soon as the last real owner lets go.
    std::weak_ptr<FNModifyPhoneView> sheet;
    std::weak_ptr<ui::Button> button;
    {
        // The strong pointer ends with this block. From then on only the app's own references hold
        // the sheet, as in real use.
        auto view = FNModifyPhoneView::initClick({});
        view->show();
        sheet = view;
    }
    app.settle();
    auto* send = driver.findAs<ui::Button>("#CoderightBtn");
    ASSERT_TRUE(send);
    // The shared pointer made here is a temporary and is gone after the statement; a strong copy
    // kept in the test would make the expiry check below fail.
    button = std::static_pointer_cast<ui::Button>(send->shared_from_this());
    server.replyOnce("GET", "/app/login/code", devserver::Reply::json(reply(200, "发送成功")));
    driver.findAs<ui::TextField>("#textField")->setText("13700002222");
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    ASSERT_TRUE(app.pumpUntil([&] { return button.lock()->titleForState(ui::ControlState::Normal) == "59s "; }));
    EXPECT_EQ(button.lock()->titleForState(ui::ControlState::Normal), "59s ");
    app.advance(1);
    EXPECT_EQ(button.lock()->titleForState(ui::ControlState::Normal), "58s ");
    // Closed with 58 seconds still to count. A timer that held the sheet strongly would keep it
    // alive well past the next second.
    sheet.lock()->dismiss();
    app.advance(1);
    EXPECT_TRUE(sheet.expired()) << "nothing holds a closed sheet for the rest of its count";
    EXPECT_TRUE(button.expired());
    app.advance(60); // no step of the count runs on the freed sheet
}

TEST_F(AccountSecurity, DeletionNeedsTheExactSentence)
{
    open();
    // The reply is ready from the start, but it must not be asked for until the sentence is right.
    server.reply("POST", "/app/user/loginOut", reply(500, "存在未完成订单"));
    openSheet("注销账号");
    EXPECT_TRUE(driver.shows("账号注销"));
    // Nothing, a trailing space, a leading space and a shortened sentence: the comparison is exact
    // and the input is not trimmed.
    for (const char* typed : { "", "我确认注销此账号 ", " 我确认注销此账号", "我确认注销" }) {
        SCOPED_TRACE(typed);
        driver.findAs<ui::TextField>("#textField")->setText(typed);
        ASSERT_TRUE(driver.tap("确定"));
        // Time passes before the check so that a sheet on its way out would have gone.
        app.advance(0.5);
        EXPECT_TRUE(driver.exists("#textField")) << "the sheet stays open";
    }
    // Gives a request sent by mistake the time to arrive before the count is read.
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/user/loginOut").empty());

    driver.findAs<ui::TextField>("#textField")->setText("我确认注销此账号");
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/user/loginOut"), (std::vector<core::Json> { core::Json::object() }));
    // The right sentence closes the sheet even though the server then refuses the deletion.
    EXPECT_FALSE(driver.exists("#textField"));
    EXPECT_TRUE(driver.showsToast("存在未完成订单"));
    EXPECT_TRUE(rootIsShell()) << "a refused deletion keeps the sign-in";
    EXPECT_EQ(stored("LoginStatus"), "1");
}

TEST_F(AccountSecurity, AcceptedDeletionToastsNotifiesShowsTheEntryAndClears)
{
    open();
    server.reply("POST", "/app/user/loginOut", reply(200, "注销成功"));
    // Armed before the sheet opens, so the moment recorded shows the toast already up while the
    // shell and the stored sign-in are still in place.
    watchLogOut();
    openSheet("注销账号");
    ASSERT_TRUE(driver.type("#textField", "我确认注销此账号"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();

    ASSERT_EQ(witness.moments.size(), 1u);
    EXPECT_TRUE(witness.moments[0].toastShown) << "the server's text comes first";
    EXPECT_TRUE(witness.moments[0].shellWasRoot) << "then the notification, before the sign-in entry";
    EXPECT_EQ(witness.moments[0].loginStatus, "1");
    EXPECT_TRUE(driver.showsToast("注销成功"));
    expectSignedOut();
}

TEST_F(AccountSecurity, NeitherTheCodeNorTheNewNumberReachesTheLog)
{
    open();
    // The capture starts before the first request, so both the code request and the phone change
    // fall within it.
    core::LogCapture log;
    // The reply itself carries the code, so logging the server's answer would be caught as well as
    // logging the typed field.
    server.reply("GET", "/app/login/code", reply(200, "发送成功", R"("864209")"));
    server.reply("POST", "/app/user/modifyPhone", reply(500, "验证码错误"));
    openSheet("修改手机号");
    ASSERT_TRUE(driver.type("#textField", "13700002222"));
    ASSERT_TRUE(driver.tap("#CoderightBtn"));
    waitForReplies();
    letToastsPass();
    ASSERT_TRUE(driver.type("#CodeTF", "864209"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    // The absence of the number and code means something only if the change was really sent with
    // them.
    ASSERT_EQ(server.requests("/app/user/modifyPhone").size(), 1u);
    // A line that is expected in the log shows that the capture works, so the two checks after it
    // cannot pass on an empty log.
    EXPECT_TRUE(log.contains("sendet.tag = 0"));
    EXPECT_FALSE(log.contains("864209"));
    EXPECT_FALSE(log.contains("13700002222"));
}

}
