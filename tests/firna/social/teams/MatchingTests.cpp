// Random teammate matching: the three popups and the matching screen, from the lobby to the
// one-to-one team, against a loopback app server, scripted positions and addresses, and the
// in-process messaging service.
#include "AppHarness.h"
#include "FakeServer.h"
#include "MessagingFixture.h"
#include "ScreenViews.h"

#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/snowmap/FNMarketPointController.h"
#include "firna/snowmap/FNSelectLocationVC.h"
#include "firna/social/teams/FNGroupVC.h"
#include "firna/social/teams/FNMatchFriendsView.h"
#include "firna/social/teams/FNOneToOneGroupVC.h"
#include "firna/social/teams/FNRandomMatchingView.h"
#include "firna/social/teams/FNSelectTeammateLevelView.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/location/PositionSource.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include "Replies.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::reply;

namespace {

using core::Json;

// A popup's view by its name; the test fails at once without it.
template <typename T = ui::View>
T& named(ui::View& root, const std::string& identifier)
{
    // The search gives null when no view has the name. The exception ends the test at that point
    // and names the view, where a null reference would be undefined behaviour.
    T* found = findViewNamed<T>(root, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

// Row number, uid and levelSort differ on purpose of the checks: row 1 is L3 and row 2 is L6, so a
// mix-up of index and identifier shows. The popup tests parse this text directly, and the matching
// screen gets it as a server reply.
const char* const kLevels = R"([{"uid":"L1","level":"入门滑手","levelSort":"1"},{"uid":"L3","level":"初级滑手","levelSort":"3"},{"uid":"L6","level":"进阶滑手","levelSort":"6"}])";

std::vector<FNLevelListModel> levels() { return FNLevelListModel::arrayFromJson(Json::parse(kLevels)); }

// --- The popups

class MatchingPopups : public testing_support::ScreenTest {
protected:
    void SetUp() override { app.window(); }
    // Lets the countdown's firings that are due land on the main loop.
    bool labelReads(FNRandomMatchingView& view, const std::string& text)
    {
        // The label is looked up again on every try, and the result is handed back instead of
        // asserted, so the caller can report which text was missing.
        return app.pumpUntil([&] { return countdown(view).text() == text; }, 5.0);
    }
    static ui::Label& countdown(FNRandomMatchingView& view) { return named<ui::Label>(view, "CountdownLabel"); }
};

// The clock is driven by hand. The firing at 0 seconds writes 59s, those at 1 to 4 seconds write
// 58s to 55s, and the one at 5 seconds calls back instead of writing 54s.
TEST_F(MatchingPopups, TheCountdownReadsFiftyNineToFiftyFiveAndMatchesAtFiveSeconds)
{
    std::vector<std::string> answers;
    auto view = FNRandomMatchingView::initFileModelbuttonClick([&](const std::string& text) { answers.push_back(text); });
    view->show();
    // Watches the popup without owning it, so that its release can be checked once the test gives
    // up its own pointer.
    std::weak_ptr<FNRandomMatchingView> gone = view;
    EXPECT_EQ(countdown(*view).text(), "60S");
    EXPECT_TRUE(driver.shows("随机匹配中"));
    // Moving the clock by nothing lets the first firing, which is due at once, come through. Until
    // then the label keeps its starting text, with a capital S.
    app.advance(0);
    for (const char* text : { "59s", "58s", "57s", "56s", "55s" }) {
        ASSERT_TRUE(labelReads(*view, text)) << text;
        // No answer may come while any of the five texts is showing.
        EXPECT_TRUE(answers.empty());
        app.advance(1);
    }
    ASSERT_TRUE(app.pumpUntil([&] { return !answers.empty(); }, 5.0));
    EXPECT_EQ(answers, (std::vector<std::string> { "" }));
    EXPECT_EQ(countdown(*view).text(), "55s") << "54s never shows";
    // Checked while the test still owns the popup, since the timer is reached through it.
    EXPECT_TRUE(view->testView().timer->isCancelled());
    // The test's own pointer must go first, otherwise the weak pointer could not expire even if
    // the popup had closed properly.
    view.reset();
    app.advance(1);
    app.settle();
    EXPECT_TRUE(gone.expired()) << "the popup closed";
    // Twice the length of the whole countdown passes, so a timer that was still running would have
    // added a second answer.
    app.advance(10);
    view = gone.lock();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(MatchingPopups, ClosingTheCountdownEarlySendsNoMatch)
{
    // Both ways out, the cancel button and a touch on the mask around the card, have to stop the
    // timer.
    for (const char* close : { "取消匹配", "mask" }) {
        SCOPED_TRACE(close);
        bool called = false;
        auto view = FNRandomMatchingView::initFileModelbuttonClick([&](const std::string&) { called = true; });
        view->show();
        app.advance(0);
        // The label goes 59s, 58s, 57s, 56s in these three seconds, so the popup is closed two
        // seconds before the match is due.
        app.advance(3);
        ASSERT_TRUE(labelReads(*view, "56s"));
        if (std::string(close) == "mask")
            ASSERT_TRUE(driver.raw().tapAt(ui::Point { 20, 60 })); // on the mask, above the card
        else
            ASSERT_TRUE(driver.tap(close));
        EXPECT_TRUE(view->testView().timer->isCancelled());
        app.advance(10);
        // The timer's own work is drained first and then the main loop, so a late firing would
        // have landed before the check. This also matters for lifetime: the callback holds a
        // reference to a variable that exists for one turn of the loop only.
        view->testView().timer->waitIdle();
        app.settle();
        EXPECT_FALSE(called);
    }
}

TEST_F(MatchingPopups, TheResultShowsTheSkierWithBadgeColourAndSexIcon)
{
    const ui::Color fallback = colorWithHexString("#FF3521");
    const auto& colours = ZKTools::shareInstance().levelColorList();
    // An ASSERT, because entries 0 and 19 are read just below and a shorter list would be read
    // past its end.
    ASSERT_EQ(colours.size(), 20u);
    // Levels 1 to 20 take the colour at levelSort minus one, so 1 reads entry 0 and 20 reads entry
    // 19. Values just outside the range, a negative one and an empty text take the fallback.
    struct Badge {
        const char* levelSort;
        ui::Color colour;
    } badges[] = { { "0", fallback }, { "-1", fallback }, { "21", fallback }, { "", fallback }, { "1", colours[0] }, { "20", colours[19] } };
    for (const auto& b : badges) {
        SCOPED_TRACE(b.levelSort);
        FNMatchFriendsModel model;
        model.levelSort = b.levelSort;
        model.levelName = "初级滑手";
        auto view = FNMatchFriendsView::initTitle(model, nullptr);
        EXPECT_EQ(named<ui::Button>(*view, "levelButton").backgroundColor(), b.colour);
        // The button puts a space in front of the level name, so the expected text starts with
        // one.
        EXPECT_EQ(named<ui::Button>(*view, "levelButton").currentTitle(), " 初级滑手");
    }
    // Only 0 and the empty text give no icon. 2 has its own picture, and a value outside the known
    // ones, such as 7, gets the same picture as 1, unlike the nearby list, where gender 7 shows
    // none.
    struct Sex {
        const char* sex;
        const char* image;
    } sexes[] = { { "1", "nan" }, { "7", "nan" }, { "2", "nv" }, { "0", "" }, { "", "" } };
    for (const auto& s : sexes) {
        SCOPED_TRACE(s.sex);
        FNMatchFriendsModel model;
        model.sex = s.sex;
        auto view = FNMatchFriendsView::initTitle(model, nullptr);
        EXPECT_EQ(FNMatchFriendsView::sexImageName(s.sex), s.image);
        // Without a picture name the image view is not there at all, rather than present and
        // empty.
        EXPECT_EQ(findViewNamed(*view, "sexImageView") != nullptr, std::string(s.image) != "");
    }

    // Here userUid, levelSort and distance are JSON numbers, while the matching test further down
    // sends them as strings. The model has to take both, and the uid must come out as the text
    // 10004.
    auto model = FNMatchFriendsModel::fromJson(Json::parse(
        R"({"userUid":10004,"name":"雪地精灵","sex":"2","levelName":"初级滑手","levelSort":3,"distance":1.5,"snowResortsName":"北大湖滑雪场"})"));
    std::vector<std::string> entered;
    auto view = FNMatchFriendsView::initTitle(model, [&](const std::string& uid) { entered.push_back(uid); });
    view->show();
    app.settle();
    EXPECT_TRUE(driver.shows("匹配结果"));
    EXPECT_EQ(named<ui::Label>(*view, "distanceLabel").text(), "距您1.5km");
    EXPECT_EQ(named<ui::Label>(*view, "resortLabel").text(), "北大湖滑雪场");
    // levelSort 3 reads the entry at index 2.
    EXPECT_EQ(named<ui::Button>(*view, "levelButton").backgroundColor(), colours[2]);
    ASSERT_TRUE(driver.tap("进入组队"));
    EXPECT_EQ(entered, (std::vector<std::string> { "10004" }));
}

TEST_F(MatchingPopups, TheLevelPickerOpensOnTheFirstLevelAndOnlyConfirmHandsOneBack)
{
    std::vector<std::string> picked;
    auto pick = [&](const FNLevelListModel& level) { picked.push_back(level.uid); };

    auto cancelled = FNSelectTeammateLevelView::initFileModel(levels(), pick);
    cancelled->show();
    app.settle();
    EXPECT_EQ(named<ui::PickerView>(*cancelled, "pickerView").selectedRowInComponent(0), 0);
    EXPECT_EQ(named<ui::PickerView>(*cancelled, "pickerView").selectedTitles(), (std::vector<std::string> { "入门滑手" }));
    // The arguments are the row and then the component. Moving the wheel to L6 before cancelling
    // shows that a selection alone hands nothing back.
    named<ui::PickerView>(*cancelled, "pickerView").userSelectRow(2, 0);
    ASSERT_TRUE(driver.tap("取消"));
    // Gives the closed popup time to go, as the next one has buttons with the same titles and a
    // tap by title must not find the old one.
    app.advance(1);
    EXPECT_TRUE(picked.empty());

    // The row -1 means that the wheel is left alone, so confirming hands back the first level, L1.
    // Row 1 hands back L3.
    for (long row : { -1L, 1L }) {
        auto view = FNSelectTeammateLevelView::initFileModel(levels(), pick);
        view->show();
        app.settle();
        if (row >= 0)
            named<ui::PickerView>(*view, "pickerView").userSelectRow(row, 0);
        ASSERT_TRUE(driver.tap("确定"));
        app.advance(1);
    }
    EXPECT_EQ(picked, (std::vector<std::string> { "L1", "L3" }));

    // With nothing offered, "确定" hands nothing back.
    auto empty = FNSelectTeammateLevelView::initFileModel({}, pick);
    empty->show();
    app.settle();
    ASSERT_TRUE(driver.tap("确定"));
    app.advance(1);
    // Still the two picks from above: confirming an empty picker closes it without calling back.
    EXPECT_EQ(picked.size(), 2u);
}

// --- The matching screen

// The signed-in user 10001 in the tab shell, on the lobby of tab 1, signed in to the messaging
// service; addresses for two resorts.
class Matching : public testing_support::ScreenTest {
protected:
    // Everything the shell and the lobby ask for is scripted before a test builds the shell in
    // open, because the requests start as soon as it is shown. Tests replace single replies later,
    // and a new reply holds for the requests after it.
    void SetUp() override
    {
        testing_support::freshMessaging("10001", { { "10004", "雪地精灵", "" } });
        app.settle();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        server.reply("POST", "/app/user/setGpsToken", reply(200, "ok"));
        server.reply("POST", "/app/user/userInfo", reply(500, "未登录"));
        // Status 0 means that the user is in no team, which is why tab 1 opens on the lobby. The
        // test that forms a team switches this reply to status 1 before its last step.
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
        server.reply("POST", "/app/snowResorts/getName", reply(200, "成功", R"({"id":"3","name":"北大湖滑雪场"})"));
        server.reply("POST", "/app/user/findList", reply(200, "成功", kLevels));
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        maps::ReGeocode beidahu;
        beidahu.province = "吉林省";
        beidahu.city = "吉林市";
        maps::ReGeocode wanlong;
        wanlong.province = "河北省";
        wanlong.city = "张家口市";
        // Only positions near these two coordinates have an address. The 30, 100 used below lies
        // far from both and so stands for a place without one.
        maps::GeoSearch::shared().setPlaces({ { { 43.43, 126.62 }, 20000, beidahu }, { { 40.96, 115.45 }, 20000, wanlong } });
        core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "whenInUse");
        loc::LocationManager::resetAuthorization();
        // Counts the notifications in the fixture. The callback captures this, so the token is
        // kept as a member and ends together with the fixture.
        m_notified = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate", [this](const core::Notification&) { ++notified; });
    }
    // The messaging service and the settings are shared by the whole process, so what is left in
    // them would reach the next test.
    void TearDown() override
    {
        testing_support::finishServer(server);
        im::IMManager::install(nullptr);
        core::Settings::clear("FIRNA_LOCATION_AUTHORIZATION");
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // The lobby's one-to-one entry opens the screen.
    FNOneToOneGroupVC& open()
    {
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        app.settle();
        // The start-up requests must be over, with no activity view left, before the tab is
        // switched. EXPECT is used because an ASSERT cannot stand in a function that returns a
        // value; a screen that did not open ends in the exception below.
        EXPECT_TRUE(app.pumpUntil([] { return DSBaActivityView::currentShowTimes() == 0; }));
        shell->setSelectedIndex(1);
        app.settle();
        settle();
        EXPECT_TRUE(driver.tap("#oneGroupButton"));
        app.advance(1);
        app.settle();
        auto* screen = dynamic_cast<FNOneToOneGroupVC*>(teamStack().topViewController());
        if (!screen)
            throw std::runtime_error("the matching screen did not open");
        return *screen;
    }
    void settle()
    {
        app.waitForReplies();
        app.advance(1.2);
        app.settle();
    }
    // One position sets off a chain: the address is looked up for it, and the address may lead to
    // a request for the resort's name. The final settle waits for that last reply.
    void standAt(loc::Coordinate where)
    {
        loc::PositionSource::shared().setFixed(where);
        app.advance(0.1); // the address comes a moment later
        settle();
    }
    // The row counts within kLevels, so 1 chooses L3. The picker appears only after the level list
    // has been fetched, hence the wait before it is looked for. A failing ASSERT in here leaves
    // only this helper, and the calling test goes on.
    void chooseLevel(long row)
    {
        ASSERT_TRUE(driver.tap("#selectLeveBtn"));
        app.waitForReplies();
        app.advance(0.5);
        auto* picker = dynamic_cast<FNSelectTeammateLevelView*>(driver.findVisible("class:FNSelectTeammateLevelView"));
        ASSERT_TRUE(picker);
        named<ui::PickerView>(*picker, "pickerView").userSelectRow(row, 0);
        ASSERT_TRUE(driver.tap("确定"));
        app.advance(1);
        app.settle();
    }
    // Taps the match button and lets the countdown run out.
    void match()
    {
        ASSERT_TRUE(driver.tap("#matchButton"));
        auto* countdown = dynamic_cast<FNRandomMatchingView*>(driver.findVisible("class:FNRandomMatchingView"));
        ASSERT_TRUE(countdown);
        app.advance(0);
        // Before each new second the timer must have finished its pending firing, so none is
        // overtaken by the clock. After the firing at zero, five seconds bring the label through
        // 58s to 55s and then to the match.
        for (int second = 0; second < 5; ++second) {
            countdown->testView().timer->waitIdle();
            app.advance(1);
        }
        countdown->testView().timer->waitIdle();
        ASSERT_TRUE(app.pumpUntil([&] { return !server.requests("/app/user/random").empty(); }, 5.0));
        settle();
    }
    // Usable only after open, which creates the shell. A missing tab makes at() throw instead of
    // reading past the end.
    ui::NavigationController& teamStack() { return *shell->barViewControllers.at(1); }

    testing_support::FakeServer server;
    std::shared_ptr<FNTabBarViewController> shell;
    int notified = 0;

private:
    core::ObserverToken m_notified;
};

TEST_F(Matching, OnlyTheFirstPositionWithAnAddressNamesTheResortAndGoesWithTheMatch)
{
    // Started before the screen opens, so that everything logged during the test is searched at
    // the end.
    core::LogCapture log;
    auto& screen = open();
    EXPECT_TRUE(teamStack().isNavigationBarHidden());
    EXPECT_FALSE(screen.hidesBottomBarWhenPushed);
    EXPECT_EQ(named<ui::Button>(*screen.view(), "selectSexBtn").currentTitle(), "不限制");
    EXPECT_EQ(screen.testView().selectSex, "0");
    const std::string before = named<ui::Label>(*screen.view(), "SkiResortAddress").text();

    standAt({ 30.0, 100.0 }); // no address here
    EXPECT_TRUE(server.requests("/app/snowResorts/getName").empty());
    // A position without an address is not kept, so it does not use up the place of the first one;
    // the next position still names the resort.
    EXPECT_FALSE(screen.testView().myLocation);
    EXPECT_EQ(named<ui::Label>(*screen.view(), "SkiResortAddress").text(), before);

    standAt({ 43.43, 126.62 });
    auto asked = server.requests("/app/snowResorts/getName");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].json(), (Json { { "latitude", "43.430000" }, { "longitude", "126.620000" } }));
    EXPECT_EQ(named<ui::Label>(*screen.view(), "SkiResortAddress").text(), "当前所在雪场：北大湖滑雪场");
    EXPECT_EQ(screen.testView().selectCity, "吉林市");

    // Moving on changes the city, not the resort line or the position that goes with a match.
    server.reply("POST", "/app/snowResorts/getName", reply(200, "成功", R"({"id":"9","name":"万龙滑雪场"})"));
    // The server would now answer with the other resort, so the unchanged line and the unchanged
    // request count both show that it was not asked again.
    standAt({ 40.96, 115.45 });
    EXPECT_EQ(server.requests("/app/snowResorts/getName").size(), 1u);
    EXPECT_EQ(named<ui::Label>(*screen.view(), "SkiResortAddress").text(), "当前所在雪场：北大湖滑雪场");
    EXPECT_EQ(screen.testView().selectCity, "张家口市");
    EXPECT_EQ(screen.testView().province, "河北省");

    chooseLevel(1);
    // A refusal is enough here, as only the content of the request matters.
    server.reply("POST", "/app/user/random", reply(500, "暂未匹配到合适的滑友"));
    match();
    auto random = server.requests("/app/user/random");
    ASSERT_EQ(random.size(), 1u);
    // The user stands at 40.96, 115.45 by now, yet the request carries the first position. Sex 0
    // is the default of no restriction, and L3 is row 1 of the level list.
    EXPECT_EQ(random[0].json(), (Json { { "latitude", "43.430000" }, { "longitude", "126.620000" }, { "sex", "0" }, { "levelUid", "L3" } }));
    EXPECT_FALSE(log.contains("43.43")) << "positions stay out of the log";
    EXPECT_FALSE(log.contains("126.62"));
    EXPECT_FALSE(log.contains("吉林市"));
}

TEST_F(Matching, TheFiltersSexSheetAndLevelPickerEachTimeFetched)
{
    auto& screen = open();
    // The cancel case comes straight after a choice other than the default, so keeping the title
    // and the value 2 can be told apart from falling back to 0.
    struct Choice {
        const char* action;
        const char* title;
        const char* value;
    } choices[] = { { "女", "女", "2" }, { "取消", "女", "2" }, { "男", "男", "1" }, { "不限制", "不限制", "0" } };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.action);
        ASSERT_TRUE(driver.tap("#selectSexBtn"));
        app.settle();
        ASSERT_TRUE(driver.triggerAlertAction(c.action));
        app.settle();
        EXPECT_EQ(named<ui::Button>(*screen.view(), "selectSexBtn").currentTitle(), c.title);
        EXPECT_EQ(screen.testView().selectSex, c.value);
    }

    chooseLevel(2);
    ASSERT_TRUE(screen.testView().selectLevel);
    EXPECT_EQ(screen.testView().selectLevel->uid, "L6");
    EXPECT_EQ(named<ui::Button>(*screen.view(), "selectLeveBtn").currentTitle(), "进阶滑手");
    // Every tap fetches again and opens on the first level; "取消" keeps the choice.
    ASSERT_TRUE(driver.tap("#selectLeveBtn"));
    app.waitForReplies();
    app.advance(0.5);
    // One fetch from chooseLevel and one from this tap, so the list is not kept between openings.
    EXPECT_EQ(server.requests("/app/user/findList").size(), 2u);
    auto* picker = dynamic_cast<FNSelectTeammateLevelView*>(driver.findVisible("class:FNSelectTeammateLevelView"));
    ASSERT_TRUE(picker);
    // L6, at row 2, is the current choice, and still the picker starts at row 0. Confirming
    // without moving the wheel would therefore change the level.
    EXPECT_EQ(named<ui::PickerView>(*picker, "pickerView").selectedRowInComponent(0), 0);
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(1);
    EXPECT_EQ(screen.testView().selectLevel->uid, "L6");

    // No level offered: no picker.
    server.reply("POST", "/app/user/findList", reply(200, "成功", "[]"));
    ASSERT_TRUE(driver.tap("#selectLeveBtn"));
    app.waitForReplies();
    app.advance(0.5);
    EXPECT_FALSE(driver.findVisible("class:FNSelectTeammateLevelView"));
    EXPECT_TRUE(driver.showsToast("暂无可选的滑雪等级"));
    // An empty list leaves the earlier choice as it was, and it can still be used for a match.
    EXPECT_EQ(screen.testView().selectLevel->uid, "L6");
}

TEST_F(Matching, TheMatchNeedsALevelAndAPosition)
{
    // The test never calls standAt, so both conditions are unmet at first. The level is asked for
    // before the position, and only after one has been chosen does the second message appear.
    open();
    ASSERT_TRUE(driver.tap("#matchButton"));
    EXPECT_TRUE(driver.showsToast("请选择滑雪等级"));
    EXPECT_FALSE(driver.findVisible("class:FNRandomMatchingView"));
    app.advance(1.5);
    chooseLevel(0);
    ASSERT_TRUE(driver.tap("#matchButton"));
    EXPECT_TRUE(driver.showsToast("正在获取您的位置，请稍后再试"));
    EXPECT_FALSE(driver.findVisible("class:FNRandomMatchingView"));
    // Longer than the five seconds of a countdown, so a match started without showing the popup
    // would have sent its request by now.
    app.advance(10);
    EXPECT_TRUE(server.requests("/app/user/random").empty());
}

// Forming the team takes three steps: create it on the server, create the chat group, store the
// group's id with the team. Each step fails once here. A refused team needs a new match, while
// after the later failures a tap on the match button resumes with what already exists.
TEST_F(Matching, EnteringTheTeamFormsItAndGoesOnFromEachFailedStep)
{
    auto& screen = open();
    standAt({ 43.43, 126.62 });
    chooseLevel(1);
    server.reply("POST", "/app/user/random", reply(200, "成功", R"({"userUid":"10004","name":"雪地精灵","sex":"2","levelName":"初级滑手","levelSort":"3","distance":"1.5","snowResortsName":"北大湖滑雪场"})"));

    // The server refuses the team: told, nothing else happens.
    server.reply("POST", "/app/helmetTeam/randomCreateTroop", reply(500, "对方已在队伍中"));
    match();
    ASSERT_TRUE(driver.tap("进入组队"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("对方已在队伍中"));
    EXPECT_EQ(server.requests("/app/helmetTeam/randomCreateTroop")[0].json(), (Json { { "userId", "10004" } }));
    // The chat group is created only after the server has accepted the team, so a refusal leaves
    // no group behind.
    EXPECT_TRUE(im::IMManager::shared().groups().empty());
    app.advance(1.5);

    // The team exists, its chat group is refused: told; the next tap goes on from there.
    server.reply("POST", "/app/helmetTeam/randomCreateTroop", reply(200, "成功", R"("510077")"));
    // Only the next group creation fails, so the retry below succeeds without any further
    // preparation.
    im::IMManager::shared().failNext(im::Operation::Create, { im::kErrorInjected, "down" });
    match();
    ASSERT_TRUE(driver.tap("进入组队"));
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(driver.showsToast("队伍聊天创建失败，请再点一次开始匹配"));
    // Without a group there is no id to store, so the third step must not have been tried.
    EXPECT_TRUE(server.requests("/app/helmetTeam/setTeamIm").empty());
    app.advance(1.5);

    server.reply("POST", "/app/helmetTeam/setTeamIm", reply(500, "保存失败"));
    // A plain tap instead of match(): no countdown may start now. The tap creates the group that
    // failed before and then goes on to store it, which the server refuses this time.
    ASSERT_TRUE(driver.tap("#matchButton"));
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(driver.showsToast("保存失败"));
    EXPECT_FALSE(driver.findVisible("class:FNRandomMatchingView")) << "no new match while the team waits";
    auto stored = server.requests("/app/helmetTeam/setTeamIm");
    ASSERT_EQ(stored.size(), 1u);
    // A missing field reads as empty text instead of throwing. The id is kept to compare with the
    // next attempt, and 510077 is the code returned when the team was created.
    const std::string groupId = stored[0].json().value("imCode", "");
    EXPECT_FALSE(groupId.empty());
    EXPECT_EQ(stored[0].json().value("teamCode", ""), "510077");
    app.advance(1.5);

    server.reply("POST", "/app/helmetTeam/setTeamIm", reply(200, "成功"));
    // Has to be in place before the tap, since success leads on to the team's screen, and the user
    // must then count as a member and captain of 510077.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"510077","type":"1","captain":"1"})"));
    ASSERT_TRUE(driver.tap("#matchButton"));
    settle();
    stored = server.requests("/app/helmetTeam/setTeamIm");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].json().value("imCode", ""), groupId) << "the same group, not a new one";
    // One refused and one accepted creation. The last two taps added none, so no second team comes
    // from retrying.
    EXPECT_EQ(server.requests("/app/helmetTeam/randomCreateTroop").size(), 2u);
    EXPECT_EQ(notified, 1);
    // The member list takes the place of the whole stack instead of being pushed onto it.
    ASSERT_EQ(teamStack().viewControllers().size(), 1u) << "no way back to the lobby or the matching";
    EXPECT_TRUE(dynamic_cast<FNTeamMemberListVC*>(teamStack().viewControllers().front().get()));
    (void)screen;
}

TEST_F(Matching, TheResortLineOpensMarketPointsAndHistoryAndBackLeave)
{
    auto& screen = open();
    standAt({ 43.43, 126.62 });
    const std::string line = named<ui::Label>(*screen.view(), "SkiResortAddress").text();
    ASSERT_TRUE(driver.tap("#SkiResortAddress"));
    app.advance(1);
    app.settle();
    auto* picker = dynamic_cast<FNSelectLocationVC*>(teamStack().topViewController());
    ASSERT_TRUE(picker);
    // The picker receives the city and province found for the position, so it starts where the
    // user stands.
    EXPECT_EQ(picker->testView().selectCity, "吉林市");
    EXPECT_EQ(picker->testView().province, "吉林省");
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed);
    // Calls the picker's callback directly with the name and then the id, as a choice in its list
    // would. That opens the market points for this resort.
    picker->testView().block("北大湖滑雪场", "3");
    app.advance(1);
    app.settle();
    auto* points = dynamic_cast<FNMarketPointController*>(teamStack().topViewController());
    ASSERT_TRUE(points);
    EXPECT_EQ(points->testView().name, "北大湖滑雪场");
    EXPECT_EQ(points->testView().itemId, "3");
    // From the bottom: the lobby, the matching screen, the resort picker and the market points.
    EXPECT_EQ(teamStack().viewControllers().size(), 4u) << "the position screen stays below";
    EXPECT_EQ(named<ui::Label>(*screen.view(), "SkiResortAddress").text(), line);
    // Drops the two upper screens in one step. The matching screen was on the stack all the time,
    // so its reference is still valid.
    teamStack().popToViewController(screen, false);
    settle();

    ASSERT_TRUE(driver.tap("#historyButton"));
    app.advance(1);
    app.settle();
    auto* history = dynamic_cast<FNTeamHistoryVC*>(teamStack().topViewController());
    ASSERT_TRUE(history);
    // The history and the resort picker hide the tab bar, whereas the matching screen itself keeps
    // it.
    EXPECT_TRUE(history->hidesBottomBarWhenPushed);
    teamStack().popViewController(false);
    app.settle();
    settle();
    // With the history popped, the matching screen is on top again, and its back button must lead
    // to the lobby below it.
    ASSERT_TRUE(driver.tap("#backButton"));
    app.advance(1);
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNGroupVC*>(teamStack().topViewController()));
}

}
