// The skiing home tab, the medals and the level screens against a loopback app server.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/base/FNLoginAlertView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "firna/skiing/FNHelmetVC.h"
#include "firna/skiing/FNMileageDiaryVC.h"
#include "firna/skiing/FNMyLevelController.h"
#include "firna/skiing/FNMyMedalCell.h"
#include "firna/skiing/FNMyMedalVC.h"
#include "firna/skiing/FNSkiingVC.h"
#include "firna/snowmap/FNSnowMapVC.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Replies.h"
#include <cstdlib>
#include <ctime>

using testing_support::reply;

namespace {

// Fixture for the home tab tests, and the base of Medals and Level, which reuse its server, driver
// and signIn(). A test puts its replies in place, opens a screen, waits for the replies and then
// reads the views by name.
class SkiingHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        // The totals that opening the home tab gets by default. A test changes them by calling
        // reply() again for the same path. The time comes as text and the other two as numbers,
        // yet the labels must show all three alike.
        server.reply("POST", "/app/userSkiing/getUserSkiing", reply(200, "成功", R"({"day":12,"time":"36.5","mileage":186.4})"));
    }
    void TearDown() override
    {
        // Drops the fixture's hold on the tab tree before the server is finished. In tests that
        // open a screen of their own it is already null.
        tabs.reset();
        testing_support::finishServer(server);
    }
    // Writes the login state straight to the stored defaults, with no login request. A test that
    // doesn't call this runs as a guest. Call it before opening the screen.
    void signIn()
    {
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
    }
    // The home tab as the centre of a five-tab shell.
    FNHelmetVC& openHome()
    {
        // Each call builds a new shell, so a test can open the home tab several times. References
        // to views of an earlier shell must not be used after that.
        tabs = std::make_shared<ui::TabBarController>();
        std::vector<std::shared_ptr<ui::ViewController>> children;
        // Only index 2 holds the real screen. The others are plain controllers, needed because the
        // tests leave for tab 0 and expect the smart button to select tab 3.
        for (int i = 0; i < 5; ++i) {
            // As the app's shell makes its tabs: the root's own bar hidden.
            auto navigation = ui::NavigationController::create(i == 2 ? std::make_shared<FNHelmetVC>() : std::make_shared<ui::ViewController>());
            navigation->setNavigationBarHidden(true);
            children.push_back(navigation);
        }
        // The tabs must be there before index 2 can be selected, and the selection is made before
        // the shell becomes the root.
        tabs->setViewControllers(children);
        tabs->setSelectedIndex(2);
        app.setRoot(tabs);
        app.settle();
        // Without this wait the labels might be read before the totals have arrived.
        app.waitForReplies();
        return *home();
    }
    // The root of the middle tab's stack, also while another screen is pushed over it. It is null
    // if the root is of another type.
    FNHelmetVC* home() { return dynamic_cast<FNHelmetVC*>(stack().viewControllers().front().get()); }
    // The cast relies on openHome() having wrapped each tab in a navigation controller, so call
    // openHome() first.
    ui::NavigationController& stack() { return *static_cast<ui::NavigationController*>(tabs->viewControllers()[2].get()); }
    bool signInPromptShows() { return driver.find("class:FNLoginAlertView") != nullptr; }

    // Members are destroyed in reverse order: the tabs go first and the app harness last.
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<ui::TabBarController> tabs;
};

// Only the exact text "1" means connected. "10" catches a comparison by prefix, and the empty and
// absent values must both read as not connected.
TEST_F(SkiingHome, TotalsAndTheHelmetStateAreReadOnEveryAppearance)
{
    struct Case {
        const char* stored;
        bool connected;
    };
    for (Case c : { Case { "1", true }, Case { "0", false }, Case { "", false }, Case { "10", false }, Case { nullptr, false } }) {
        // A null case removes the key, so that an absent value is tested apart from an empty one.
        if (c.stored)
            LPUserDefaults::saveValue(c.stored, "deviceConnectStatus");
        else
            LPUserDefaults::removeValueWithKey("deviceConnectStatus");
        openHome();
        auto& deviceLabel = viewNamed<ui::Label>(driver, "deviceLabel");
        EXPECT_EQ(deviceLabel.text(), c.connected ? "智能头盔\n已连接" : "智能头盔\n未连接") << (c.stored ? c.stored : "none");
        EXPECT_EQ(deviceLabel.textColor(), colorWithHexString(c.connected ? "#1D253D" : "#787C8B"));
        EXPECT_EQ(viewNamed<ui::Button>(driver, "deviceIcon").currentImage()->name(), c.connected ? "SmartHelmet" : "SportsHelmet2");
    }
    // These come from the last shell opened in the loop. The number 12 must show without decimals.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "dayLabel").text(), "12");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "timeLabel").text(), "36.5");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "mileageLabel").text(), "186.4");

    // The failing reply is set before the tab is left, so the request made on coming back receives
    // it.
    server.reply("POST", "/app/userSkiing/getUserSkiing", reply(500, "服务繁忙"));
    tabs->setSelectedIndex(0);
    app.settle();
    tabs->setSelectedIndex(2);
    app.settle();
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    EXPECT_EQ(findViewNamed<ui::Label>(*home()->view(), "dayLabel")->text(), "12") << "a failed refresh keeps the totals";
}

// Covers the three ways the home tab appears: first opening, return from another tab, and return
// from a pushed screen. A screen that shows the bar again on any of them fails here.
TEST_F(SkiingHome, ATabRootShowsNoNavigationBarOnAnyAppearance)
{
    auto& screen = openHome();
    EXPECT_TRUE(stack().isNavigationBarHidden());
    EXPECT_EQ(screen.title(), "");
    auto& dayLabel = viewNamed<ui::Label>(driver, "dayLabel");
    // The label's top must lie from 20 up to, but not including, 64: at 64 or lower, space would
    // have been kept for a hidden bar.
    EXPECT_GE(dayLabel.frame().y(), 20.0);
    EXPECT_LT(dayLabel.frame().y(), 64.0) << "no band is left for a bar that is not there";
    tabs->setSelectedIndex(0);
    app.settle();
    tabs->setSelectedIndex(2);
    app.settle();
    EXPECT_TRUE(stack().isNavigationBarHidden()) << "a return to the tab";
    ASSERT_TRUE(driver.tap("#mapSnowButton"));
    app.settle();
    stack().popToRootViewController(false);
    app.settle();
    app.waitForReplies();
    EXPECT_TRUE(stack().isNavigationBarHidden()) << "a return from a pushed screen";
}

// signIn() is never called here. Recording, the map and the smart button work at once, while the
// diary and the team location bring up the sign-in prompt and push nothing.
TEST_F(SkiingHome, AGuestRecordsAndSeesTheMapButNeedsToSignInForDiaryAndTeam)
{
    openHome();
    ASSERT_TRUE(driver.tap("#letsGoButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNSkiingVC*>(stack().topViewController()));
    // Back to the root after each pushed screen, so that the next tap finds the home tab's own
    // buttons.
    stack().popToRootViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("#mapSnowButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNSnowMapVC*>(stack().topViewController()));
    stack().popToRootViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("#smartButton"));
    app.settle();
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    tabs->setSelectedIndex(2);
    app.settle();
    for (const char* entry : { "#diaryButton", "#groupLocationButton" }) {
        ASSERT_TRUE(driver.tap(entry));
        app.settle();
        EXPECT_TRUE(signInPromptShows()) << entry;
        EXPECT_EQ(stack().viewControllers().size(), 1u);
        // Clears the first prompt by hand. Left in place, it would make signInPromptShows() true
        // for the second entry whatever that entry did. Parts that aren't visible are skipped.
        for (const char* leftover : { "class:FNLoginAlertView", "#popupMask", "#popupContainer" })
            if (auto* view = driver.findVisible(leftover))
                view->removeFromSuperview();
    }
}

// Status "0" gives a toast and no new screen. Status "1" opens the map, and the team name from the
// reply becomes its teamCode.
TEST_F(SkiingHome, TheTeamMapOpensOnlyForAMemberWithTheTeamsCode)
{
    signIn();
    openHome();
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0","teamName":""})"));
    ASSERT_TRUE(driver.tap("#groupLocationButton"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("当前未处于队伍中"));
    EXPECT_EQ(stack().viewControllers().size(), 1u);
    app.advance(2);

    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"T-2048"})"));
    server.reply("GET", "/app/helmetTeam/getListGps", reply(200, "成功", "[]"));
    ASSERT_TRUE(driver.tap("#groupLocationButton"));
    app.waitForReplies();
    app.settle();
    auto* map = dynamic_cast<FNLocationMapVC*>(stack().topViewController());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->teamCode, "T-2048");
    // The tab bar goes with the map, so its refresh button can be tapped.
    const size_t asked = server.requests("/app/helmetTeam/getListGps").size();
    ASSERT_TRUE(driver.tap("#refreshButton"));
    app.waitForReplies();
    EXPECT_EQ(server.requests("/app/helmetTeam/getListGps").size(), asked + 1);

    stack().popToRootViewController(false);
    app.settle();
    // The same button that gave a guest the prompt now opens the diary.
    ASSERT_TRUE(driver.tap("#diaryButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNMileageDiaryVC*>(stack().topViewController()));
}

// Opens the medal screen directly as the root. The tabs stay null, so home() and stack() must not
// be used in these tests.
class Medals : public SkiingHome {
protected:
    // Login and both replies are in place before the screen exists, as it asks for them on
    // opening. In the default settings medal is 0, which shows as a switch that is off.
    FNMyMedalVC& openMedals(const std::string& medals, const std::string& settings = R"({"id":7,"userUid":10001,"fans":1,"medal":0})")
    {
        signIn();
        server.reply("POST", "/app/userMedal/list", reply(200, "成功", medals));
        server.reply("POST", "/app/userSet/getSet", reply(200, "成功", settings));
        screen = std::make_shared<FNMyMedalVC>();
        app.setRoot(ui::NavigationController::create(screen));
        app.settle();
        app.waitForReplies();
        app.settle();
        return *screen;
    }
    ui::TableView& table() { return viewNamed<ui::TableView>(driver, "tableview"); }
    // Asks the screen itself for the cell, so the row needn't be scrolled into view.
    std::shared_ptr<ui::TableViewCell> row(long section, long row) { return screen->cellForRowAtIndexPath(table(), ui::IndexPath { section, row }); }
    // Gives "placeholder" when the cell's NoDataView is showing, otherwise the text of its time
    // label.
    std::string rowTime(long section, long index)
    {
        auto cell = row(section, index);
        return findViewNamed(*cell, "NoDataView")->isHidden() ? findViewNamed<ui::Label>(*cell, "timeLabel")->text() : "placeholder";
    }
    // A row's condition: the medal's conditionText().
    std::string rowCondition(long section, long index) { return findViewNamed<ui::Label>(*row(section, index), "descLabel")->text(); }
    // Looks only at the table's direct children and returns the view even if it is hidden, or null
    // if there is none. Callers check both.
    LPNoDataView* emptyView()
    {
        for (const auto& v : table().subviews())
            if (auto* none = dynamic_cast<LPNoDataView*>(v.get()))
                return none;
        return nullptr;
    }
    std::shared_ptr<FNMyMedalVC> screen;
};

// Section 0 shows "list", the earned medals, and section 1 shows "medalList". An empty earned list
// still gives one row, the placeholder.
TEST_F(Medals, EarnedAndListedMedalsWithTheirDatesAndConditions)
{
    const char* tz = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may not survive the setenv below. An empty
    // copy stands for an unset variable.
    std::string previous = tz ? tz : "";
    // The date shown depends on the local zone: 16:30 UTC on 15 January is 00:30 on the 16th in
    // Shanghai, hence the expected 2024/01/16.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // The first medal's km of "0" and null drop leave only the time in its condition. The second
    // has all three parts, joined in the order distance, time, drop.
    auto& medals = openMedals(R"({"list":[],"medalList":[{"id":"1","name":"a","km":"0","time":"2","drop":null},
        {"id":"2","name":"b","km":"10","time":"3","drop":"500"},{"id":"3"},{"id":"4"},{"id":"5"}]})");
    EXPECT_TRUE(viewNamed(driver, "rightView").isHidden()) << "no medal, no public-display switch";
    EXPECT_EQ(medals.numberOfRowsInSection(table(), 0), 1);
    EXPECT_EQ(rowTime(0, 0), "placeholder");
    EXPECT_EQ(medals.numberOfRowsInSection(table(), 1), 5);
    EXPECT_EQ(rowTime(1, 4), "未获得");
    EXPECT_EQ(rowCondition(1, 0), "累计滑雪时长达2小时");
    EXPECT_EQ(rowCondition(1, 1), "累计滑雪里程达10km并且累计滑雪时长达3小时并且累计滑雪落差达500米");

    server.reply("POST", "/app/userMedal/list", reply(200, "成功", R"({"list":[{"id":"9","name":"初雪","km":"1","createTime":"2024-01-15T16:30:00.000+0000"},{"id":"8"}],"medalList":[]})"));
    refresh::RefreshHeader::of(table())->beginRefreshing(); // pulled down: the list again
    app.waitForReplies();
    EXPECT_FALSE(viewNamed(driver, "rightView").isHidden());
    EXPECT_EQ(rowTime(0, 0), "2024/01/16 获得");
    ASSERT_TRUE(emptyView());
    EXPECT_FALSE(emptyView()->isHidden()) << "an empty medal list shows the empty view";
    if (previous.empty())
        unsetenv("TZ");
    else
        setenv("TZ", previous.c_str(), 1);
    tzset();
}

// A failed save must undo both the switch and the model. The second tap then starts from off
// again, and a successful save leaves the switch on.
TEST_F(Medals, TheDisplaySwitchSavesWholeAndGoesBackWhenSavingFails)
{
    auto& medals = openMedals(R"({"list":[{"id":"1","name":"a","km":"1"}],"medalList":[{"id":"2"}]})");
    auto& statusSw = viewNamed<ui::Switch>(driver, "statusSw");
    EXPECT_FALSE(statusSw.isOn());
    server.reply("POST", "/app/userSet/setSet", reply(500, "保存失败"));
    ASSERT_TRUE(driver.tap("#statusSw"));
    app.waitForReplies();
    app.settle();
    // The whole settings object is sent back with only medal changed from 0 to 1. The other fields
    // must keep their values.
    EXPECT_EQ(server.requests("/app/userSet/setSet").back().json(), core::Json::parse(R"({"id":7,"userUid":10001,"fans":1,"medal":1})"));
    EXPECT_TRUE(driver.showsToast("保存失败"));
    EXPECT_FALSE(statusSw.isOn()) << "what was not saved is not shown as saved";
    EXPECT_EQ(medals.testView().statusModel->medal, 0);

    server.reply("POST", "/app/userSet/setSet", reply(200, "已保存"));
    ASSERT_TRUE(driver.tap("#statusSw"));
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(statusSw.isOn());
}

// 30 of 120 is 0.25. A requirement of 0 gives 0 instead of a division by zero, and 150 of 120,
// which would be 1.25, is held at 1. A phone number is masked only when it has 11 digits; 10 or 12
// give the dashes.
TEST(LevelBar, ProgressIsTheShareOfTheRequirementAndFullPastIt)
{
    EXPECT_DOUBLE_EQ(FNMyLevelController::progress(30, 120), 0.25);
    EXPECT_DOUBLE_EQ(FNMyLevelController::progress(0, 120), 0);
    EXPECT_DOUBLE_EQ(FNMyLevelController::progress(30, 0), 0);
    EXPECT_DOUBLE_EQ(FNMyLevelController::progress(150, 120), 1);
    EXPECT_EQ(FNMyLevelController::maskedPhoneText("13900001111"), "手机号: 139****1111");
    for (const char* other : { "", "1390000111", "139000011112" })
        EXPECT_EQ(FNMyLevelController::maskedPhoneText(other), "手机号: --") << other;
}

class Level : public SkiingHome {
protected:
    // The rank and name come from the stored user, which must be saved before the screen is made.
    // The experience figures come from the server's reply.
    FNMyLevelController& openLevel(const std::string& levelSort, const std::string& levelName = "中级滑手")
    {
        signIn();
        FNUserInfoModel user;
        user.name = "雪山飞狐";
        user.levelSort = levelSort;
        user.levelName = levelName;
        user.phone = "13900001111";
        ZKTools::shareInstance().setUserInfo(user);
        server.reply("POST", "/app/userLevel/findUserLevel", reply(200, "成功", R"({"level":"初级滑手","levelName":"中级滑手","userExp":150,"upTime":120})"));
        screen = std::make_shared<FNMyLevelController>();
        app.setRoot(ui::NavigationController::create(screen));
        app.settle();
        app.waitForReplies();
        return *screen;
    }
    std::shared_ptr<FNMyLevelController> screen;
};

TEST_F(Level, TheBadgeColourFollowsTheRankAndTheBarShowsTheExperience)
{
    struct Case {
        std::string sort;
        const char* colour;
        const char* badge;
    };
    // "x" is no number and gets the same colour as rank 21. With an empty rank the badge reads 初级
    // although the user still has a level name; the other badges show that name after a space.
    for (const Case& c : { Case { "3", "#16BAB5", " 中级滑手" }, Case { "21", "#FF3521", " 中级滑手" }, Case { "x", "#FF3521", " 中级滑手" },
             Case { "", "#A0C728", "初级" } }) {
        openLevel(c.sort);
        auto& levelButton = viewNamed<ui::Button>(driver, "levelButton");
        EXPECT_EQ(levelButton.backgroundColor(), colorWithHexString(c.colour)) << c.sort;
        EXPECT_EQ(viewNamed(driver, "sliderView").backgroundColor(), colorWithHexString(c.colour));
        EXPECT_EQ(levelButton.currentTitle(), c.badge);
    }
    EXPECT_EQ(viewNamed<ui::Label>(driver, "currentExpNum").text(), "当前exp: 150");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "upgradeExpNum").text(), "所需升级exp: 120");
    // 150 of 120 is held at 1, so the bar takes the full 345.
    EXPECT_NEAR(viewNamed(driver, "sliderView").frame().width(), 375 - 30, 0.01) << "past the requirement the bar is full";
    ASSERT_TRUE(driver.tap("#sliderView"));
    EXPECT_TRUE(driver.shows("每滑雪一公里,经验值增加1"));
}

}
