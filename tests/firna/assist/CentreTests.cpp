// The ski-assist centre: its bottom bar and pages, the mine page with the order totals, the
// preference switches and the subscription description.

#include "AssistViews.h"
#include "ListsFixture.h"
#include "firna/assist/FNPreferenceSettingVC.h"
#include "firna/assist/FNSubscriptionDescriptionVC.h"

#include "firna/assist/FNAidCenterMyMineVC.h"
#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "platform/core/Settings.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Replies.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// Base of the tests in this file. It prepares the server replies that the centre's pages ask for
// on opening, so a test registers just the replies it is about. The lists come back empty because
// the checks here concern the bar, the totals and the switches, not rows.
class Centre : public ListsLoopbackTest { // the subscription page is served by the server
protected:
    void SetUp() override
    {
        ListsLoopbackTest::SetUp();
        for (const char* path : { "/app/userPersonaInfo/findList", "/app/serveRole/findListServeRole", "/app/serveOrder/userList" })
            server.reply("POST", path, pageReply(Json::array()));
        // The amount is counted in hundredths: 12345 has to appear on the mine page as "123.45",
        // while the two totals appear as plain numbers.
        server.reply("POST", "/app/serveOrder/countUserOrder",
            jsonReply(200, "成功", Json { { "amount", 12345 }, { "courseTotal", 7 }, { "dayTotal", 2 } }));
    }
    // The screen model and the agreement hosts are set through static calls and would carry over
    // into the next test. They are undone here rather than at the end of the test that sets them,
    // because a failed ASSERT leaves the test body early.
    void TearDown() override
    {
        ui::Screen::reset();
        core::Settings::clear("FIRNA_AGREEMENT_HOSTS");
        ListsLoopbackTest::TearDown();
    }
};

// There are two nested page containers. The outer one, lobby and mine, moves by the bar alone, so
// its scrolling is off; the inner one, inside the lobby, can be swiped.
TEST_F(Centre, TheBarSwitchesPagesAndTitlesAndOnlyTheLobbySwipes)
{
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    EXPECT_EQ(centre->title(), "助滑中心");
    auto& pages = viewIn<category::ListContainer>(*centre, "centrePages");
    EXPECT_FALSE(pages.scrollEnabled());
    EXPECT_TRUE(viewIn<category::ListContainer>(*centre, "lobbyPages").scrollEnabled());
    ASSERT_TRUE(driver.tap("我的"));
    waitForReplies();
    EXPECT_EQ(centre->title(), "我的");
    // The cast checks which screen stands at index 1 of the outer container; it gives null, and so
    // fails, for another class.
    EXPECT_TRUE(dynamic_cast<FNAidCenterMyMineVC*>(pages.page(1)));
    ASSERT_TRUE(driver.tap("大厅"));
    // Back in the lobby the title is a single space, not the "助滑中心" that the screen carried when
    // it was first opened.
    EXPECT_EQ(centre->title(), " ");
    EXPECT_EQ(pages.currentIndex(), 0);
}

TEST_F(Centre, TheBarAndTheRaisedButtonStandByTheScreen)
{
    // Three screen sizes are tried because some measures scale with the width and others do not.
    // The centre is opened anew for each model, after the model is set, so that its layout starts
    // from the new size.
    for (const char* model : { "iPhoneSE", "iPhone8Plus", "iPhone11" }) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(ui::Screen::configureModel(model));
        const auto& screen = ui::Screen::main();
        // Measures in dp scale from a design 375 wide and are then rounded up. At a width of 414
        // the factor is 1.104, so 140 dp gives 154.56 and becomes 155, and 64 dp gives 70.656 and
        // becomes 71.
        const double dp = screen.width / 375;
        auto centre = open<FNAidCenterVC>();
        waitForReplies();
        // The bar's height of 60 is in points and is not scaled. It stands on top of the bottom
        // safe area, and the pages end exactly where it begins.
        const double barTop = screen.height - screen.safeAreaInsets.bottom - 60;
        auto& tabs = viewIn<category::TitleBar>(*centre, "centreTabs");
        EXPECT_EQ(tabs.frame(), ui::Rect(0, barTop, screen.width, 60));
        EXPECT_EQ(viewIn(*centre, "centrePages").frame(), ui::Rect(0, 0, screen.width, barTop));
        // Two items 140 dp wide at the edges, the rest of the width between them.
        EXPECT_EQ(tabs.itemFrame(0).x(), 0);
        EXPECT_EQ(tabs.itemFrame(0).width(), std::ceil(140 * dp));
        // Just the right edge is checked for the second item. Together with the first item
        // starting at 0, this fixes both to the sides of the screen whatever room is left between
        // them.
        EXPECT_DOUBLE_EQ(tabs.itemFrame(1).maxX(), screen.width);
        auto& centerCircle = viewIn(*centre, "centerCircle");
        const ui::Rect circle = centerCircle.frame();
        EXPECT_EQ(circle.width(), std::ceil(64 * dp));
        EXPECT_DOUBLE_EQ(circle.midX(), screen.width / 2);
        // The circle rises 20 dp above the top edge of the bar, rounded up: at a factor of 1.104
        // that is 22.08, so 23 points.
        EXPECT_EQ(circle.y(), barTop - std::ceil(20 * dp));
        EXPECT_EQ(viewIn(*centre, "centerButton").frame().width(), std::ceil(54 * dp));
        // Above the bar and the lists.
        const auto& subviews = centre->view()->subviews();
        EXPECT_EQ(subviews.back().get(), &centerCircle);
    }
}

TEST_F(Centre, TheBarTitlesCarryTheirPictures)
{
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    // The item is looked up by its identifier among the direct children of the bar. It stays null
    // when nothing matches or the match is not a button, and the ASSERT below stops the test
    // before it is used.
    ui::Button* lobbyItem = nullptr;
    for (const auto& child : viewIn(*centre, "centreTabs").subviews())
        if (child->identifier() == "categoryTitle0")
            lobbyItem = dynamic_cast<ui::Button*>(child.get());
    ASSERT_TRUE(lobbyItem);
    ASSERT_TRUE(lobbyItem->imageForState(ui::ControlState::Normal));
    ASSERT_TRUE(lobbyItem->imageForState(ui::ControlState::Selected));
    EXPECT_EQ(lobbyItem->imageForState(ui::ControlState::Normal)->name(), "AidCenter_tabBar02_icon");
    EXPECT_EQ(lobbyItem->imageForState(ui::ControlState::Selected)->name(), "AidCenter_tabBar02_icon_sel");
    // The frames of the picture and the title are read next, so the layout has to be brought up to
    // date first.
    lobbyItem->layoutIfNeeded();
    const ui::Rect image = lobbyItem->imageView().frame(), title = lobbyItem->titleLabel().frame();
    EXPECT_EQ(image.size, ui::Size(24, 24));
    // The picture stands above the title; half a point of overlap is tolerated for rounding.
    EXPECT_LT(image.maxY(), title.y() + 0.5);
    EXPECT_DOUBLE_EQ(image.midX(), lobbyItem->bounds().width() / 2);
    EXPECT_TRUE(lobbyItem->titleLabel().font().weight == ui::FontWeight::Bold);
}

// The totals are asked for when the mine page is first shown, and coming back to it from a pushed
// screen must not ask again.
TEST_F(Centre, TheMinePageShowsTheTotalsAndAsksForThemOnce)
{
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    ASSERT_TRUE(driver.tap("我的"));
    waitForReplies();
    auto* mine = dynamic_cast<FNAidCenterMyMineVC*>(viewIn<category::ListContainer>(*centre, "centrePages").page(1));
    ASSERT_TRUE(mine);
    EXPECT_EQ(viewIn<ui::Label>(*mine, "priceLabel").text(), "123.45");
    EXPECT_EQ(viewIn<ui::Label>(*mine, "allCourseLabel").text(), "7");
    EXPECT_EQ(viewIn<ui::Label>(*mine, "currentCourseLabel").text(), "2");
    // Pushing the appointments and popping them makes the mine page appear a second time. That
    // second appearance is what the request count at the end is about: it must still be one.
    ASSERT_TRUE(driver.tap("我的预约"));
    app.settle();
    auto* appointments = dynamic_cast<FNMyAppointmentVC*>(top());
    ASSERT_TRUE(appointments);
    EXPECT_TRUE(appointments->hidesBottomBarWhenPushed);
    waitForReplies();
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/serveOrder/countUserOrder").size(), 1u);
}

// Adds the two switches of the settings screen. Their states come from the server, so a test
// chooses them through the reply it registers.
class Preferences : public Centre {
protected:
    // The reply has to be in place before the screen opens, since the screen reads the state as it
    // appears.
    std::shared_ptr<FNPreferenceSettingVC> openSettings(int subscribe, int course)
    {
        server.reply("POST", "/app/user/getUserGpsData", jsonReply(200, "成功", Json { { "subscribe", subscribe }, { "course", course } }));
        auto screen = open<FNPreferenceSettingVC>();
        waitForReplies();
        return screen;
    }
    static ui::Switch& subscriptionSwitch(FNPreferenceSettingVC& screen) { return viewIn<ui::Switch>(screen, "SubscriptionSwitch"); }
    static ui::Switch& courseSwitch(FNPreferenceSettingVC& screen) { return viewIn<ui::Switch>(screen, "courseSwitch"); }
    // Acts as a user's touch would: the state changes first and the event follows, so a handler
    // that reads the switch sees the new value. Setting the state by itself sends nothing to the
    // server.
    void flip(ui::Switch& toggle)
    {
        toggle.setOn(!toggle.isOn());
        toggle.sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
        waitForReplies();
    }
};

TEST_F(Preferences, AnyNonZeroStateIsOnAndTheStateIsReadOnEveryAppearance)
{
    // The subscription state 2 is used rather than 1 to show that the switch is on for a value
    // other than 0, not just for 1.
    auto screen = openSettings(2, 0);
    EXPECT_EQ(screen->title(), "偏好设置");
    EXPECT_TRUE(subscriptionSwitch(*screen).isOn());
    EXPECT_FALSE(courseSwitch(*screen).isOn());
    // Turning the subscription on opens the description; coming back without agreeing shows the
    // server's state again.
    server.reply("POST", "/app/user/getUserGpsData", jsonReply(200, "成功", Json { { "subscribe", 0 }, { "course", 1 } }));
    server.reply("POST", "/app/agreement/findOneMode", jsonReply(200, "成功", Json { { "subscriptionMode", "" } }));
    // The switch is on after loading, so it is first put off without an event. The flip that
    // follows then goes from off to on, which is the direction that opens the description.
    subscriptionSwitch(*screen).setOn(false);
    flip(subscriptionSwitch(*screen));
    ASSERT_TRUE(dynamic_cast<FNSubscriptionDescriptionVC*>(top()));
    // Turning the subscription on sends no status by itself; at this point the description has
    // merely been opened.
    EXPECT_TRUE(server.requests("/app/user/setUserGpsStatus").empty());
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_FALSE(subscriptionSwitch(*screen).isOn());
    // The course switch was not touched, so its change from off to on can come only from the
    // second reading of the server's state.
    EXPECT_TRUE(courseSwitch(*screen).isOn());
    EXPECT_EQ(server.requests("/app/user/getUserGpsData").size(), 2u);
}

TEST_F(Preferences, EachToggleNamesItsSwitchAndARefusalOrFailurePutsItBack)
{
    struct Case {
        const char* name;
        bool subscription;
        std::string reply; // "" for a dropped connection
        // True when the switch has to return to the state it had before the touch.
        bool back;
    };
    const Case cases[] = {
        { "subscription off, accepted", true, jsonReply(200, "设置成功"), false },
        { "course on, accepted", false, jsonReply(200, "设置成功"), false },
        { "course, refused", false, jsonReply(500, "设置失败"), true },
        { "subscription off, refused", true, jsonReply(500, "设置失败"), true },
        { "course, failed", false, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by the cases, so the requests of the case before are dropped;
        // otherwise the count of one status request below would fail from the second case on.
        server.clearRequests();
        // The subscription starts on and the course off. Flipping the subscription therefore turns
        // it off, which sends a status straight away instead of opening the description.
        auto screen = openSettings(1, 0);
        // An empty string selects the failure case: a 502 whose body is not JSON. A refusal, in
        // contrast, is a well-formed reply with the code 500 inside it.
        if (c.reply.empty())
            server.reply("POST", "/app/user/setUserGpsStatus", devserver::Reply::json("bad gateway", 502));
        else
            server.reply("POST", "/app/user/setUserGpsStatus", c.reply);
        ui::Switch& toggle = c.subscription ? subscriptionSwitch(*screen) : courseSwitch(*screen);
        const bool before = toggle.isOn();
        flip(toggle);
        const auto sent = bodies("/app/user/setUserGpsStatus");
        ASSERT_EQ(sent.size(), 1u);
        // The request names the switch, 1 for the subscription and 2 for the course, and says
        // nothing of the new state; the whole body is compared, so an extra key would fail.
        EXPECT_EQ(sent[0], (Json { { "type", c.subscription ? 1 : 2 } }));
        app.settle();
        // In "course, refused" the switch starts off, the flip turns it on and the refusal must
        // put it off again. In "course on, accepted" it must stay on.
        EXPECT_EQ(toggle.isOn(), c.back ? before : !before);
        if (!c.reply.empty() && c.back) {
            EXPECT_TRUE(driver.showsToast("设置失败"));
        }
    }
}

class Subscription : public Centre {
protected:
    // Registers the page address first, because the screen asks for it on opening, then moves the
    // clock on half a second so that a permitted page has time to be shown.
    std::shared_ptr<FNSubscriptionDescriptionVC> openDescription(const std::string& address)
    {
        server.reply("POST", "/app/agreement/findOneMode", jsonReply(200, "成功", Json { { "subscriptionMode", address } }));
        auto screen = open<FNSubscriptionDescriptionVC>();
        waitForReplies();
        app.advance(0.5);
        app.settle();
        return screen;
    }
};

TEST_F(Subscription, ConfirmingNeedsTheBoxAndAnAcceptedReplyCloses)
{
    server.reply("POST", "/app/serveRole/setStatus", jsonReply(500, "开通失败"));
    // A plain screen is put underneath and the description is pushed by hand, so that closing it
    // has somewhere to return to and the end of the test can recognise that place.
    auto root = open<ui::ViewController>();
    auto screen = std::make_shared<FNSubscriptionDescriptionVC>();
    server.reply("POST", "/app/agreement/findOneMode", jsonReply(200, "成功", Json::object()));
    navigation->pushViewController(screen, false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(screen->title(), "订阅说明");
    // The colour is taken before the box is ticked and serves as the reference for the change that
    // the tick must bring.
    const auto grey = viewIn(*screen, "orderButtom").backgroundColor();
    ASSERT_TRUE(driver.tap("#orderButtom"));
    EXPECT_TRUE(driver.showsToast("请先阅读并同意<订阅模式说明>"));
    waitForReplies();
    // The hint alone would not prove that the confirmation was held back, so the absence of a
    // request is checked as well.
    EXPECT_TRUE(server.requests("/app/serveRole/setStatus").empty());
    app.advance(1.5);
    app.settle();
    ASSERT_TRUE(driver.tap("#aggrementButton"));
    EXPECT_NE(viewIn(*screen, "orderButtom").backgroundColor(), grey);
    ASSERT_TRUE(driver.tap("#orderButtom"));
    waitForReplies();
    EXPECT_EQ(server.requests("/app/serveRole/setStatus").size(), 1u);
    EXPECT_EQ(top(), screen.get()) << "a refusal keeps the screen";
    app.advance(1.5);
    app.settle();
    // The box is not tapped again after the refusal. The second confirmation therefore also shows
    // that the agreement survives a refused attempt.
    server.reply("POST", "/app/serveRole/setStatus", jsonReply(200, "开通成功"));
    ASSERT_TRUE(driver.tap("#orderButtom"));
    waitForReplies();
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(top(), root.get());
}

TEST_F(Subscription, OnlyTheAppsOwnPagesAndNamedHttpsHostsAreShown)
{
    // The setting is a comma-separated list, and the space after the comma must not become part of
    // the second host.
    core::Settings::set("FIRNA_AGREEMENT_HOSTS", "help.example.com, docs.example.org");
    const std::string own = server.baseUrl() + "/service/subscription.html";
    devserver::Reply page;
    page.body = "<html><body><p>订阅模式说明正文</p></body></html>";
    page.contentType = "text/html; charset=utf-8";
    server.reply("GET", "/service/subscription.html", page);
    struct Case {
        std::string address;
        bool shown;
    };
    const Case cases[] = {
        { own, true },
        { "https://help.example.com/subscription", true },
        { "https://docs.example.org", true },
        { "https://evil.example.com/subscription", false },
        { "https://help.example.com.evil.net/", false },
        { "https://help.example.com@evil.net/", false },
        { "https://help.example.com:8443/", false },
        { "http://help.example.com/subscription", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "不是地址", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(FNSubscriptionDescriptionVC::pageAllowed(c.address), c.shown);
    }
    auto shown = openDescription(own);
    // The page is fetched from the app's server, then shown on the clock.
    ASSERT_TRUE(app.pumpUntil([&] { return viewIn<web::WebView>(*shown, "webView").isLoading() || !viewIn<web::WebView>(*shown, "webView").URL().empty(); }));
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(viewIn<web::WebView>(*shown, "webView").URL(), own);
    EXPECT_TRUE(driver.shows("订阅模式说明正文"));
    auto blank = openDescription("https://evil.example.com/subscription");
    EXPECT_NE(viewIn<web::WebView>(*blank, "webView").URL(), "https://evil.example.com/subscription");
    // A refused address leaves the web view without content, not merely with another address.
    EXPECT_TRUE(viewIn<web::WebView>(*blank, "webView").html().empty());
}

}
