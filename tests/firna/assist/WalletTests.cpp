// The coach's wallet: the amounts, the withdrawal with its WeChat binding, the monthly withdrawal
// records and income.

#include "AssistViews.h"
#include "ListsFixture.h"
#include "firna/assist/FNWithdrawVC.h"

#include "firna/app/AppDelegate.h"
#include "firna/assist/FNIncomeDetailCell.h"
#include "firna/assist/FNIncomeDetailVC.h"
#include "firna/assist/FNMyWalletVC.h"
#include "firna/assist/FNWithdrawalRecordCell.h"
#include "firna/assist/FNWithdrawalRecordVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "firna/common/FNWeChatAuthorizer.h"
#include "firna/common/FNWeChatOpenIdExchange.h"
#include "firna/common/FNWeChatOpenIdHttpExchange.h"
#include "firna/common/LPNoDataView.h"
#include "firna/net/NetPager.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>

#include "Replies.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// The code exchange as a test wants it: records the codes, answers with a set openid.
class FakeExchange : public FNWeChatOpenIdExchange {
public:
    // A test reads this to tell whether an exchange was attempted at all: an answer with the wrong
    // state must leave it empty.
    std::vector<std::string> codes;
    // Resetting this makes the exchange report failure. The default text is distinctive so that a
    // log search can find it if it leaks.
    std::optional<std::string> openid = std::string("o-secret-openid");
    void openIdForCode(const std::string& code, Done done) override
    {
        // The answer is given before this call returns, so no pumping is needed between the code's
        // arrival and the binding request that follows it.
        codes.push_back(code);
        done(openid);
    }
};

// Fixture for the coach's money screens. The WeChat API, the authorizer, the exchange and the
// settings are process-wide, so they are put into a known state before a test and put back after
// it; otherwise a pending request or a fake exchange would reach the next test.
class Wallet : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // Some tests expect exactly one or two authorisation requests, so none may remain from an
        // earlier test.
        wechat::WeChatApi::install(nullptr);
        wechat::WeChatApi::shared().registerApp("wxtest", "");
        // The fixture keeps its own pointer to the installed fake, which lets a test read the
        // codes and change the openid in the middle of a flow.
        exchange = std::make_shared<FakeExchange>();
        FNWeChatOpenIdExchange::install(exchange);
        FNWeChatAuthorizer::shared().cancel();
        // The fee and rules the withdrawal screen loads. A test that wants other terms sets a new
        // reply before it opens its screen.
        server.reply("POST", "/app/agreement/findData", jsonReply(200, "成功", Json { { "premium", 5 }, { "payoutsRules", "每月可提现三次" } }));
    }
    void TearDown() override
    {
        // Null brings back the default HTTP exchange, so the fake does not outlive the test that
        // owns it.
        FNWeChatOpenIdExchange::install(nullptr);
        FNWeChatAuthorizer::shared().cancel();
        wechat::WeChatApi::install(nullptr);
        core::Settings::clear("FIRNA_WECHAT_OPENID_URL");
        ListsScreenTest::TearDown();
    }
    // Opens the withdrawal screen with an available amount in fen and a server that reports the
    // coach as bound or not. It also sets the replies for the status and the application, so a
    // test that needs a refusal or a held status reply must not have them overwritten by a later
    // call here.
    std::shared_ptr<FNWithdrawVC> openWithdraw(int64_t available, bool bound)
    {
        server.reply("POST", "/app/userPersonaInfo/getStatus", jsonReply(200, "成功", Json(bound)));
        server.reply("POST", "/app/coachPurseRecord/apply", jsonReply(200, "提现申请已提交"));
        auto screen = open<FNWithdrawVC>([&](FNWithdrawVC& s) { s.setAvailableAmount(available); });
        waitForReplies();
        return screen;
    }
    // The button's action, as a tap runs it.
    static void press(FNWithdrawVC& screen, const char* button)
    {
        viewIn<ui::Button>(screen, button).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
    // Sets the text directly instead of typing it, so texts the keyboard filter would refuse, such
    // as "abc", still reach the check behind the button.
    void withdraw(FNWithdrawVC& screen, const std::string& text)
    {
        viewIn<ui::TextField>(screen, "amountField").setText(text);
        press(screen, "withdrawButton");
        waitForReplies();
    }
    // WeChat opens the app with an answer.
    void answer(const std::string& code, const std::string& state)
    {
        wechat::AuthResponse response;
        response.code = code;
        response.state = state;
        // An empty code stands for the user turning the request down, which WeChat reports as -2;
        // 0 is success.
        response.errCode = code.empty() ? -2 : 0;
        // Goes straight to the authorizer and skips the URL that carries the answer in the running
        // app. The test with AppDelegate covers that route.
        FNWeChatAuthorizer::shared().deliver(response);
        waitForReplies();
    }
    std::shared_ptr<FakeExchange> exchange;
};

// Pins the parser from typed text to fen. It judges only the form of the text: "49.99" gives 4999
// here, although the button later refuses it as too small.
TEST_F(Wallet, TypedAmountsAreReadStrictlyIntoWholeFen)
{
    // Most two-place decimals have no exact binary form, so multiplying by 100 and cutting off can
    // lose a fen; 64.02 must still give 6402. "1.234" is refused, not rounded. "1e5", "nan", "inf"
    // and "0x10" are forms the C library's number parsing accepts, so they need refusing on
    // purpose. Outer spaces are dropped, inner ones are not.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        { "50", 5000 },
        { "64.02", 6402 },
        { "80.45", 8045 },
        { "49.99", 4999 },
        { " 123.4 ", 12340 },
        { "0.01", 1 },
        { "abc", std::nullopt },
        { "1.234", std::nullopt },
        { "1e5", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "0x10", std::nullopt },
        { "-5", std::nullopt },
        { "0", std::nullopt },
        { "5 0", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [text, fen] : cases)
        EXPECT_EQ(FNWithdrawVC::amountInFen(text), fen) << "\"" << text << "\"";
}

// The amount field takes keys only as far as they make a money amount: two places at most, no
// leading zero before a digit.
TEST_F(Wallet, TheAmountFieldTakesAtMostTwoPlacesAndNoLeadingZero)
{
    // A refused key is skipped and typing goes on. For "050" the 5 would make "05" and the last 0
    // "00", so both are refused and "0" stays. For "12.3.4" the second point is refused but the 4
    // is still taken, giving "12.34".
    const std::pair<const char*, const char*> cases[] = {
        { "1.234", "1.23" },
        { "050", "0" },
        { "0.5", "0.5" },
        { "00.05", "0.05" },
        { "12.3.4", "12.34" },
        { "123", "123" },
        { ".5", ".5" },
    };
    auto screen = openWithdraw(12345, true);
    auto& field = viewIn<ui::TextField>(*screen, "amountField");
    for (const auto& [typed, held] : cases) {
        SCOPED_TRACE(typed);
        // Each case has to start from an empty field, because a key is judged together with the
        // text already there.
        field.setText("");
        // Types through the driver, since text set directly would not pass the filter under test.
        ASSERT_TRUE(driver.type("#amountField", typed));
        EXPECT_EQ(field.text(), held);
    }
    // The rule judges the whole text as it would stand after a key. Unfinished forms such as ""
    // and "12." must pass, or the user could not clear the field or go on to the decimals. " 5"
    // fails here even though the parser would drop the space.
    const std::pair<const char*, bool> typing[] = { { "", true }, { "0", true }, { "0.", true }, { "12.", true }, { "05", false },
        { "00", false }, { "1.234", false }, { "1.2.3", false }, { "-1", false }, { "1e3", false }, { " 5", false } };
    for (const auto& [text, ok] : typing)
        EXPECT_EQ(FNIsMoneyTyping(text), ok) << '"' << text << '"';
}

TEST_F(Wallet, TheScreenShowsTheFeeTheRulesAndTheAmount)
{
    auto screen = openWithdraw(12345, true);
    EXPECT_EQ(viewIn<ui::Label>(*screen, "availableLabel").text(), "可提现金额￥123.45");
    EXPECT_EQ(viewIn<ui::Label>(*screen, "premiumLabel").text(), "(提现手续费5%)");
    EXPECT_EQ(viewIn<ui::Label>(*screen, "ruleLabel2").text(), "每月可提现三次");
    // Replaces the terms from SetUp. They are read when a screen opens, so a second screen is
    // needed to see them. A fee of 0 is still shown as 0%, and empty rules must not disturb it.
    server.reply("POST", "/app/agreement/findData", jsonReply(200, "成功", Json { { "premium", 0 }, { "payoutsRules", "" } }));
    auto free = openWithdraw(12345, true);
    EXPECT_EQ(viewIn<ui::Label>(*free, "premiumLabel").text(), "(提现手续费0%)");
}

// Runs the button through both of its gates. The status request goes out in every case, even with
// an empty field, and the amount is judged only for a bound coach.
TEST_F(Wallet, TheBindingIsCheckedFirstThenTheAmount)
{
    struct Case {
        const char* text;
        bool bound;
        int64_t available;
        const char* toast; // nullptr: sent
        // The amount in fen the server should receive; it stays 0 in the cases that send nothing.
        int64_t sent;
    };
    // The amount must lie between 50 yuan and the available sum, both ends included where tested:
    // 4999 fen is refused and 5000 is sent, while 12346 is refused against 12345 available. Blank
    // text gets its own message, and text that is no number gets the same one as an amount out of
    // range.
    const Case cases[] = {
        { "", true, 12345, "请输入提现金额", 0 },
        { "   ", true, 12345, "请输入提现金额", 0 },
        { "49.99", true, 12345, "提现金额有误", 0 },
        { "123.46", true, 12345, "提现金额有误", 0 },
        { "abc", true, 12345, "提现金额有误", 0 },
        { "50", true, 12345, nullptr, 5000 },
        { "64.02", true, 12345, nullptr, 6402 },
        { "80.45", true, 12345, nullptr, 8045 },
        { "", false, 12345, nullptr, 0 }, // unbound: WeChat first, no amount message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.bound ? " bound" : " unbound"));
        // The request counts below are per case, so those of the case before must go.
        server.clearRequests();
        auto screen = openWithdraw(c.available, c.bound);
        // Authorisation requests pile up over the loop, so the unbound case compares with the
        // count before its tap.
        const size_t asked = wechat::WeChatApi::shared().authRequests().size();
        withdraw(*screen, c.text);
        EXPECT_EQ(server.requests("/app/userPersonaInfo/getStatus").size(), 1u);
        const auto applied = bodies("/app/coachPurseRecord/apply");
        if (c.toast) {
            EXPECT_TRUE(driver.showsToast(c.toast));
            EXPECT_TRUE(applied.empty());
        } else if (c.bound) {
            ASSERT_EQ(applied.size(), 1u);
            // Compares the whole body, so a field added to it would fail here too. The amount
            // travels as whole fen.
            EXPECT_EQ(applied[0], (Json { { "amount", c.sent } }));
            EXPECT_FALSE(viewIn(*screen, "SuccessView").isHidden());
            EXPECT_TRUE(viewIn(*screen, "WithdraView").isHidden());
            EXPECT_TRUE(viewIn<ui::Label>(*screen, "ruleLabel2").isHidden());
        } else {
            EXPECT_TRUE(applied.empty());
            EXPECT_FALSE(driver.showsToast("请输入提现金额"));
            EXPECT_EQ(wechat::WeChatApi::shared().authRequests().size(), asked + 1);
        }
        // The unbound case leaves its request waiting for WeChat; dropping it keeps it away from
        // the next screen.
        FNWeChatAuthorizer::shared().cancel();
    }
}

// The full amount goes through the field as text and back: 12345 becomes "123.45" and must be sent
// as 12345, with no fen lost on the way.
TEST_F(Wallet, WithdrawAllSendsExactlyTheAvailableAmountUnlessItIsTooSmall)
{
    auto screen = openWithdraw(12345, true);
    press(*screen, "allButton");
    EXPECT_EQ(viewIn<ui::TextField>(*screen, "amountField").text(), "123.45");
    press(*screen, "withdrawButton");
    waitForReplies();
    ASSERT_EQ(bodies("/app/coachPurseRecord/apply").size(), 1u);
    EXPECT_EQ(bodies("/app/coachPurseRecord/apply")[0]["amount"], 12345);

    server.clearRequests();
    // One fen under the 50 yuan minimum. Taking everything is no way round that limit, so the tap
    // gives the message and sends nothing.
    auto small = openWithdraw(4999, true);
    press(*small, "allButton");
    press(*small, "withdrawButton");
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("提现金额有误"));
    EXPECT_TRUE(server.requests("/app/coachPurseRecord/apply").empty());
}

TEST_F(Wallet, TheButtonSendsOnceUntilTheFlowEnds)
{
    devserver::Reply held = devserver::Reply::json(jsonReply(200, "成功", Json(true)));
    // Holding the status reply keeps the flow open for as long as the test needs, so the second
    // tap surely falls inside it.
    held.held = true;
    server.replyOnce("POST", "/app/userPersonaInfo/getStatus", held);
    server.reply("POST", "/app/coachPurseRecord/apply", jsonReply(500, "余额不足"));
    // Opened directly because openWithdraw would replace the refusal set above with a successful
    // application.
    auto screen = open<FNWithdrawVC>([&](FNWithdrawVC& s) { s.setAvailableAmount(12345); });
    waitForReplies();
    viewIn<ui::TextField>(*screen, "amountField").setText("60");
    press(*screen, "withdrawButton");
    press(*screen, "withdrawButton");
    // Waits until the request has reached the server. Before that there would be nothing to
    // release.
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(screen->testView().isBusy);
    server.release();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userPersonaInfo/getStatus").size(), 1u);
    EXPECT_EQ(server.requests("/app/coachPurseRecord/apply").size(), 1u);
    EXPECT_TRUE(driver.showsToast("余额不足"));
    EXPECT_TRUE(viewIn(*screen, "SuccessView").isHidden()) << "a refusal leaves the form";
    // The refusal must also end the busy state, or the coach could not correct the amount and try
    // again.
    EXPECT_FALSE(screen->testView().isBusy);
}

// Follows one binding from tap to server: status, WeChat request, code, openid, binding. The state
// sent with the request ties an answer to it, so an answer with another state is ignored and a
// state works once.
TEST_F(Wallet, AnUnboundCoachIsBoundThroughWeChatWithTheAnsweringStateOnly)
{
    // Starts before the flow, so that whatever is logged along the way is captured for the two
    // searches below.
    core::LogCapture log;
    auto screen = openWithdraw(12345, false);
    server.reply("POST", "/app/userPersonaInfo/setUserPersonaInfo", jsonReply(200, "绑定成功"));
    withdraw(*screen, "60");
    const auto& sent = wechat::WeChatApi::shared().authRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].scope, "snsapi_userinfo");
    // The state must be long enough not to be guessed or met by chance, since it is what an answer
    // is matched on.
    EXPECT_GE(sent[0].state.size(), 32u);
    EXPECT_TRUE(screen->testView().isBusy);
    press(*screen, "withdrawButton");
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userPersonaInfo/getStatus").size(), 1u) << "taps wait for WeChat's answer";

    // A wrong state must not end the flow either: the right answer after it is still accepted.
    answer("code-wrong", "not-the-state");
    EXPECT_TRUE(exchange->codes.empty());
    answer("code-1", sent[0].state);
    EXPECT_EQ(exchange->codes, (std::vector<std::string> { "code-1" }));
    const auto bound = bodies("/app/userPersonaInfo/setUserPersonaInfo");
    ASSERT_EQ(bound.size(), 1u);
    // The app's server gets only the openid; the code goes to the exchange alone.
    EXPECT_EQ(bound[0], (Json { { "wxOpenid", "o-secret-openid" } }));
    EXPECT_FALSE(screen->testView().isBusy);
    EXPECT_TRUE(server.requests("/app/coachPurseRecord/apply").empty()) << "the coach taps again";
    // The state is used up.
    answer("code-2", sent[0].state);
    // The first answer consumed the request, so repeating its state with a new code starts no
    // second exchange.
    EXPECT_EQ(exchange->codes.size(), 1u);
    EXPECT_FALSE(log.contains("code-1"));
    EXPECT_FALSE(log.contains("o-secret-openid"));

    // A second request gets a state of its own.
    withdraw(*screen, "60");
    ASSERT_EQ(wechat::WeChatApi::shared().authRequests().size(), 2u);
    EXPECT_NE(wechat::WeChatApi::shared().authRequests()[1].state, sent[0].state);
}

// Three ways a binding can fail: the user declines, the exchange gives no openid, the server
// refuses. Each one must clear the busy state, and only the last has a message to show.
TEST_F(Wallet, ATurnedDownOrFailedBindingEndsTheFlowAndOnlyTheServersRefusalIsSaid)
{
    auto screen = openWithdraw(12345, false);
    withdraw(*screen, "60");
    // Each tap adds a request with a state of its own, so the answer has to use the newest one.
    answer("", wechat::WeChatApi::shared().authRequests().back().state); // turned down
    EXPECT_FALSE(screen->testView().isBusy);
    EXPECT_TRUE(exchange->codes.empty());
    EXPECT_TRUE(server.requests("/app/userPersonaInfo/setUserPersonaInfo").empty());

    // From here the fake answers with no openid, which must stop the flow before anything is sent
    // to the server.
    exchange->openid.reset();
    withdraw(*screen, "60");
    answer("code-3", wechat::WeChatApi::shared().authRequests().back().state);
    EXPECT_FALSE(driver.showsToast("微信绑定失败")) << "a failed exchange ends the flow without a message";
    EXPECT_FALSE(screen->testView().isBusy);
    EXPECT_TRUE(server.requests("/app/userPersonaInfo/setUserPersonaInfo").empty());
    app.advance(1.5);

    exchange->openid = "o-2";
    server.reply("POST", "/app/userPersonaInfo/setUserPersonaInfo", jsonReply(500, "绑定失败"));
    withdraw(*screen, "60");
    answer("code-4", wechat::WeChatApi::shared().authRequests().back().state);
    EXPECT_TRUE(driver.showsToast("绑定失败"));
    EXPECT_FALSE(screen->testView().isBusy);
}

// Users can leave WeChat without deciding, and then no answer ever comes. Returning from the
// background therefore has to drop the pending request, or the button would stay locked.
TEST_F(Wallet, ComingBackFromWeChatWithoutAnAnswerFreesTheButton)
{
    auto screen = openWithdraw(12345, false);
    withdraw(*screen, "60");
    ASSERT_TRUE(screen->testView().isBusy);
    // Kept to play a late answer to this request after a newer one has taken its place.
    const std::string first = wechat::WeChatApi::shared().authRequests().back().state;
    // A return that is not from WeChat's trip (the app never left) changes nothing.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    EXPECT_TRUE(screen->testView().isBusy);

    // The user switches to WeChat, then back without deciding: no answer arrives.
    wechat::WeChatApi::shared().abandonAuthRequest();
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    waitForReplies();
    EXPECT_FALSE(screen->testView().isBusy);
    EXPECT_FALSE(FNWeChatAuthorizer::shared().isPending());
    withdraw(*screen, "60");
    ASSERT_EQ(wechat::WeChatApi::shared().authRequests().size(), 2u) << "the next tap asks WeChat again";
    answer("code-late", first);
    EXPECT_TRUE(exchange->codes.empty()) << "the dropped request's state answers nothing";

    // An answer that opens the app on its way back is taken before the app is active.
    ui::Application::shared().enterBackground();
    // Delivered while the app is still in the background. The answer has to be taken before the
    // return is handled, because a return drops a request that is still unanswered.
    answer("code-5", wechat::WeChatApi::shared().authRequests().back().state);
    ui::Application::shared().enterForeground();
    // Exactly one code: neither the late answer nor the return to the foreground led to another
    // exchange.
    EXPECT_EQ(exchange->codes, (std::vector<std::string> { "code-5" }));
}

// Covers the way in that the other tests skip, from the URL WeChat opens through AppDelegate to
// the authorizer's callback.
TEST_F(Wallet, TheAppHandsWeChatsAuthorisationAnswerToTheScreenThatAsked)
{
    std::vector<std::string> got;
    ASSERT_TRUE(FNWeChatAuthorizer::shared().request("snsapi_userinfo", [&](const wechat::AuthResponse& r) { got.push_back(r.code); }));
    // Copied now, because the matching answer below removes the pending request.
    const std::string state = wechat::WeChatApi::shared().pendingAuthRequest()->state;
    AppDelegate delegate;
    // A URL with a foreign state still counts as handled, since it is addressed to this app, but
    // its code must not reach the callback. Both URLs carry "c-9", so the single entry at the end
    // shows that one was dropped.
    EXPECT_TRUE(wechat::WeChatApi::shared().handleOpenURL(wechat::WeChatApi::authResponseURL("wxtest", "c-9", "other"), &delegate));
    EXPECT_TRUE(wechat::WeChatApi::shared().handleOpenURL(wechat::WeChatApi::authResponseURL("wxtest", "c-9", state), &delegate));
    EXPECT_FALSE(wechat::WeChatApi::shared().pendingAuthRequest());
    app.settle();
    EXPECT_EQ(got, (std::vector<std::string> { "c-9" }));
}

// The default exchange asks its own address over HTTP: the wire's test, on the loopback server.
class WalletOpenId : public ListsLoopbackTest {
protected:
    void TearDown() override
    {
        FNWeChatOpenIdExchange::install(nullptr);
        core::Settings::clear("FIRNA_WECHAT_OPENID_URL");
        ListsLoopbackTest::TearDown();
    }
};

TEST_F(WalletOpenId, TheDefaultExchangeAsksTheSetAddressAndReadsTheOpenid)
{
    // Puts the default HTTP exchange in place, which is the one under test here.
    FNWeChatOpenIdExchange::install(nullptr);
    // The code is sent to this address, so it needs HTTPS; plain HTTP passes only for the loopback
    // host. An empty setting counts as no address.
    const std::pair<const char*, bool> addresses[] = { { "https://auth.example.com/wx", true }, { "http://127.0.0.1:9/wx", true },
        { "http://auth.example.com/wx", false }, { "", false }, { "ftp://auth.example.com", false } };
    for (const auto& [address, allowed] : addresses) {
        core::Settings::set("FIRNA_WECHAT_OPENID_URL", address);
        EXPECT_EQ(FNWeChatOpenIdHttpExchange::address().has_value(), allowed) << address;
    }
    core::Settings::set("FIRNA_WECHAT_OPENID_URL", server.baseUrl() + "/wechat/openid");
    server.reply("POST", "/wechat/openid", R"({"openid":"o-77"})");
    // The outer optional tells whether the callback has run, the inner one whether it brought an
    // openid. With a single one, a failure would look like no answer yet.
    std::optional<std::optional<std::string>> got;
    FNWeChatOpenIdExchange::shared().openIdForCode("c-1", [&](std::optional<std::string> openid) { got = openid; });
    ASSERT_TRUE(app.pumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::optional<std::string>("o-77"));
    EXPECT_EQ(server.requests("/wechat/openid").front().json(), (Json { { "code", "c-1" } }));
    // An empty, null or missing openid and a body that is not JSON all have to end as no openid,
    // and the callback must still run.
    for (const char* body : { R"({"openid":""})", R"({"openid":null})", R"({"errcode":40029})", "not json" }) {
        server.reply("POST", "/wechat/openid", body);
        // Without this the wait would end at once on the answer of the previous round.
        got.reset();
        FNWeChatOpenIdExchange::shared().openIdForCode("c-2", [&](std::optional<std::string> openid) { got = openid; });
        ASSERT_TRUE(app.pumpUntil([&] { return got.has_value(); }));
        EXPECT_FALSE(*got) << body;
    }
}

TEST_F(Wallet, TheWalletShowsItsAmountsAndIsReadOnEveryAppearance)
{
    // Amounts come in fen and are shown as yuan with two places, so 30005 reads 300.05.
    server.reply("POST", "/app/coachPurse/findMy",
        jsonReply(200, "成功", Json { { "id", 1 }, { "amount", 88800 }, { "carryAmount", 12000 }, { "payoutsAmount", 30005 } }));
    auto wallet = open<FNMyWalletVC>();
    waitForReplies();
    EXPECT_EQ(wallet->title(), "我的钱包");
    EXPECT_EQ(viewIn<ui::Label>(*wallet, "payoutsLabel").text(), "300.05");
    EXPECT_EQ(viewIn<ui::Label>(*wallet, "carryLabel").text(), "提现中金额：120.00");
    EXPECT_EQ(viewIn<ui::Label>(*wallet, "availableLabel").text(), "可提现金额：888.00");
    server.reply("POST", "/app/userPersonaInfo/getStatus", jsonReply(200, "成功", Json(true)));
    ASSERT_TRUE(driver.tap("#walletRow1000"));
    app.settle();
    auto* withdraw = dynamic_cast<FNWithdrawVC*>(top());
    ASSERT_TRUE(withdraw);
    // The wallet hands over the raw fen and not the label's text, so the limit checked on the next
    // screen is exact.
    EXPECT_EQ(withdraw->testView().availableAmount, 88800);
    waitForReplies();
    // The state after a withdrawal of 60 yuan: 6000 fen move from the available amount to the one
    // in progress, 88800 to 82800 and 12000 to 18000. It is set before the pop, because
    // reappearing triggers the read.
    server.reply("POST", "/app/coachPurse/findMy",
        jsonReply(200, "成功", Json { { "id", 1 }, { "amount", 82800 }, { "carryAmount", 18000 }, { "payoutsAmount", 30005 } }));
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(viewIn<ui::Label>(*wallet, "availableLabel").text(), "可提现金额：828.00");
    EXPECT_EQ(server.requests("/app/coachPurse/findMy").size(), 2u);
}

// --- Monthly lists

Json withdrawal(int64_t id, int64_t amount, int status)
{
    // Only status 3, the failed withdrawal, carries a cause.
    return { { "id", id }, { "amount", amount }, { "status", status }, { "cause", status == 3 ? "账户有误" : "" },
        { "createTime", "2026-12-10 10:00:00" }, { "remainingAmount", 8880 } };
}

std::string monthReply(const Json& totals, const Json& rows)
{
    // The month's totals sit beside the page of rows in the same object. One page in total means
    // there is nothing more to load.
    Json data = totals;
    data["pageVo"] = { { "pages", 1 }, { "total", rows.size() }, { "list", rows } };
    return jsonReply(200, "成功", data);
}

TEST_F(Wallet, WithdrawalRecordsShowTheirStatusAmountAndCause)
{
    // One row for each known status, and a 9 to show what an unknown one does.
    Json rows = Json::array({ withdrawal(1, 12345, 1), withdrawal(2, 30000, 2), withdrawal(3, 5000, 3), withdrawal(4, 100, 9) });
    server.reply("POST", "/app/coachPurseRecord/findList", monthReply(Json { { "withdrawn", 30000 }, { "auditAmount", 12345 } }, rows));
    auto screen = open<FNWithdrawalRecordVC>();
    waitForReplies();
    EXPECT_EQ(screen->title(), "提现记录");
    EXPECT_EQ(viewIn<ui::Label>(*screen, "detailLabel").text(), "本月已提现￥300.00/待审核￥123.45");
    // The screen opens on the current month, so the expected text is worked out from the app's own
    // clock and does not depend on the day the test runs.
    const auto now = core::Calendar().components(core::Clock::shared().now());
    char month[16];
    // The month is padded to two digits, as in "2026-03", the form the request uses as well.
    std::snprintf(month, sizeof month, "%lld-%02d", static_cast<long long>(now.year), now.month);
    EXPECT_EQ(viewIn<ui::Button>(*screen, "SelectDateBtn").currentTitle(), month);
    EXPECT_EQ(bodies("/app/coachPurseRecord/findList")[0], (Json { { "page", 1 }, { "size", 10 }, { "data", { { "date", month }, { "userUid", "" } } } }));

    struct Case {
        const char* status;
        const char* amount;
        const char* colour;
        bool cause;
    };
    // Open and paid withdrawals show a minus; a failed one shows a plus, as the money returns to
    // the coach. An unknown status leaves both texts empty, and its colour is not checked.
    const Case cases[] = {
        { "用户提现", "-123.45", "#FF7712", false },
        { "提现成功", "-300.00", "#20B116", false },
        { "提现失败", "+50.00", "#F53131", true },
        { "", "", nullptr, false },
    };
    // One cell takes all four rows in turn, as a table reuses it. The last row follows the failed
    // one, so it also shows that the old texts are cleared and the cause is hidden again.
    auto cell = FNBaseViewCell::cellWithTableView<FNWithdrawalRecordCell>(viewIn<ui::TableView>(*screen, "tableview"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cell->setModel(screen->testView().dataArray[i]);
        EXPECT_EQ(viewIn<ui::Label>(*cell, "statusLabel").text(), cases[i].status);
        EXPECT_EQ(viewIn<ui::Label>(*cell, "withDrawnNum").text(), cases[i].amount);
        if (cases[i].colour) {
            EXPECT_EQ(viewIn<ui::Label>(*cell, "withDrawnNum").textColor(), colorWithHexString(cases[i].colour));
        }
        EXPECT_EQ(viewIn<ui::Label>(*cell, "reasonLabel").isHidden(), !cases[i].cause);
        // The cause row is 45 points high on a screen 375 wide, scaled to the actual width and
        // rounded up. Without a cause its height is 0, so it takes no space.
        EXPECT_EQ(FNWithdrawalRecordVC::causeRowHeight(screen->testView().dataArray[i]), cases[i].cause ? std::ceil(45 * ui::Screen::main().width / 375) : 0);
        EXPECT_EQ(viewIn<ui::Label>(*cell, "purseIdLabel").text(), "#" + std::to_string(i + 1));
        EXPECT_EQ(viewIn<ui::Label>(*cell, "availableLabel").text(), "可提现余额：￥88.80");
    }
    EXPECT_EQ(screen->testView().footerState, NetPagerFooterState::Hidden);
}

// Guards against a race: a reply for the month just left arrives after the new month's and must
// change neither rows nor totals.
TEST_F(Wallet, AnotherMonthEmptiesTheListAtOnceAndTheOldMonthsLateReplyIsDropped)
{
    // Its one row and its totals of 0.01 and 0.02 yuan differ from the new month's empty result,
    // so they would show if this reply were taken.
    devserver::Reply slow = devserver::Reply::json(monthReply(Json { { "withdrawn", 1 }, { "auditAmount", 2 } }, Json::array({ withdrawal(1, 100, 1) })));
    slow.held = true;
    server.replyOnce("POST", "/app/coachPurseRecord/findList", devserver::Reply::json(monthReply(Json { { "withdrawn", 500 }, { "auditAmount", 0 } }, Json::array({ withdrawal(7, 100, 2), withdrawal(8, 100, 2) }))));
    auto screen = open<FNWithdrawalRecordVC>();
    waitForReplies();
    ASSERT_EQ(screen->testView().dataArray.size(), 2u);
    // Pull down: the month's first page again, held back.
    server.replyOnce("POST", "/app/coachPurseRecord/findList", slow);
    ASSERT_TRUE(driver.pullDown("#tableview"));
    // The old month's request must have claimed the held reply before the next one is queued;
    // otherwise the two requests could get each other's replies.
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    server.replyOnce("POST", "/app/coachPurseRecord/findList", devserver::Reply::json(monthReply(Json { { "withdrawn", 0 }, { "auditAmount", 0 } }, Json::array())));
    screen->selectWithSelectTime("2026-03", "2026", "03");
    // Checked before the app is pumped again, so the rows must go with the choice itself and not
    // with the new reply.
    EXPECT_TRUE(screen->testView().dataArray.empty());
    EXPECT_EQ(viewIn<ui::TableView>(*screen, "tableview").numberOfRowsInSection(0), 0);
    EXPECT_EQ(viewIn<ui::Button>(*screen, "SelectDateBtn").currentTitle(), "2026-03");
    // Waits for the new totals while the old reply is still held back, which sets the order of
    // arrival: new first, old last.
    ASSERT_TRUE(app.pumpUntil([&] { return viewIn<ui::Label>(*screen, "detailLabel").text() == "本月已提现￥0.00/待审核￥0.00"; }));
    server.release();
    waitForReplies();
    EXPECT_TRUE(screen->testView().dataArray.empty()) << "the old month's reply came late";
    EXPECT_EQ(viewIn<ui::Label>(*screen, "detailLabel").text(), "本月已提现￥0.00/待审核￥0.00");
    EXPECT_EQ(bodies("/app/coachPurseRecord/findList").back()["data"]["date"], "2026-03");
    // Stays false if the table has no such view at all, so a missing hint fails the test as a
    // hidden one does.
    bool empty = false;
    for (const auto& child : viewIn<ui::TableView>(*screen, "tableview").subviews())
        if (auto* view = dynamic_cast<LPNoDataView*>(child.get()))
            empty = !view->isHidden();
    EXPECT_TRUE(empty);
}

TEST_F(Wallet, IncomeShowsWholeYuanBesideTwoDecimalTotals)
{
    // Amounts in a row are cut to whole yuan, not rounded: 12345 fen gives 123, and 99 fen gives 0
    // where rounding would give 1. The second row has no end time.
    Json rows = Json::array({ Json { { "code", "A1" }, { "name", "单板入门" }, { "amount", 12345 }, { "startTime", "2026-12-01 09:00" }, { "endTime", "2026-12-01 11:00" } },
        Json { { "code", "A2" }, { "name", "双板进阶" }, { "amount", 99 }, { "startTime", "2026-12-02 09:00" } } });
    server.reply("POST", "/app/serveOrder/findPage", monthReply(Json { { "totalAmount", 1234567 }, { "mothAmount", 12444 } }, rows));
    auto screen = open<FNIncomeDetailVC>();
    waitForReplies();
    EXPECT_EQ(screen->title(), "收益明细");
    EXPECT_EQ(viewIn<ui::Label>(*screen, "detailLabel").text(), "累计收益￥12345.67/本月收益￥124.44");
    // Unlike the withdrawal records, this request carries the month alone, without a user field.
    EXPECT_EQ(bodies("/app/serveOrder/findPage")[0]["data"], (Json { { "date", viewIn<ui::Button>(*screen, "SelectDateBtn").currentTitle() } }));
    auto cell = FNBaseViewCell::cellWithTableView<FNIncomeDetailCell>(viewIn<ui::TableView>(*screen, "tableview"));
    cell->setModel(screen->testView().dataArray[0]);
    EXPECT_EQ(viewIn<ui::Label>(*cell, "amountLabel").text(), "123元");
    EXPECT_EQ(viewIn<ui::Label>(*cell, "codeLabel").text(), "A1");
    // The cell still holds the first row's end time, so the missing one has to be written as empty
    // text.
    cell->setModel(screen->testView().dataArray[1]);
    EXPECT_EQ(viewIn<ui::Label>(*cell, "amountLabel").text(), "0元");
    EXPECT_EQ(viewIn<ui::Label>(*cell, "endTimeLabel").text(), "");
}

}
