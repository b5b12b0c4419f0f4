// The leaderboards: the query the screen posts, and what a page shows of a board.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "firna/skiing/FNLeaderboardListVC.h"
#include "firna/skiing/FNLeaderboardVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Builds a server reply for a board of `rows` riders, best first: row i has user id 10000 + i, 100
// - i km and a slope of 5000 - 100 * i. The default `ownId` 10003 is therefore row 3, fourth
// place, and is missing from a board of three rows or fewer. The own km and slope stand beside the
// list, so they are there whether or not the list holds the user.
std::string board(int rows, int64_t index, const std::string& ownId = "10003")
{
    core::Json list = core::Json::array();
    for (int i = 0; i < rows; ++i)
        list.push_back({ { "userId", std::to_string(10000 + i) }, { "name", "滑手" + std::to_string(i + 1) }, { "url", "" }, { "km", std::to_string(100 - i) },
            { "slope", std::to_string(5000 - i * 100) } });
    core::Json data { { "list", list }, { "name", "我" }, { "km", "42.5" }, { "slope", "1800" }, { "url", "" }, { "userUid", ownId }, { "index", index } };
    return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump();
}

class Leaderboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        // The signed-in state is stored before a test opens the screen.
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        // The reply for the query sent as the screen opens; showBoard() later answers the same
        // path with other boards.
        server.reply("POST", "/app/userSkiingRecord/top", board(10, 1));
        server.reply("POST", "/app/snowResorts/find",
            R"({"status":200,"msg":"成功","data":{"list":[{"id":7,"name":"北大湖滑雪场"},{"id":0,"name":"无编号"}],"pages":1,"size":20}})");
    }
    void TearDown() override { testing_support::finishServer(server); }

    // Shows the screen and returns once its first query has been answered. Call it before page()
    // or showBoard(), which need the screen to be there.
    FNLeaderboardVC& open()
    {
        screen = std::make_shared<FNLeaderboardVC>();
        app.setRoot(ui::NavigationController::create(screen));
        app.settle();
        app.waitForReplies();
        return *screen;
    }
    FNLeaderboardListVC& page(long index)
    {
        // The cast is dereferenced unchecked, so `index` must name a page that exists.
        return *dynamic_cast<FNLeaderboardListVC*>(viewNamed<category::ListContainer>(driver, "listContainerView").page(index));
    }
    // The page on screen loads the board the server answers for the query it hears.
    void showBoard(const std::string& reply, int64_t type)
    {
        // The reply is set before the notification is posted, because the notification is what
        // makes the page send its query.
        server.reply("POST", "/app/userSkiingRecord/top", reply);
        core::NotificationCenter::defaultCenter().post("updateSkingRankList", core::Json { { "date", 1 }, { "type", type } });
        app.waitForReplies();
    }
    // The board queries as the server received them, oldest first, so back() is the newest.
    std::vector<core::Json> queries()
    {
        std::vector<core::Json> out;
        for (auto& r : server.requests("/app/userSkiingRecord/top"))
            out.push_back(r.json());
        return out;
    }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<FNLeaderboardVC> screen;
};

TEST_F(Leaderboard, TheChoicesMakeTheQuery)
{
    open();
    // Without any choice made, the query carries no `snowId` at all.
    EXPECT_EQ(queries().back(), (core::Json { { "date", 1 }, { "type", 1 } }));
    ASSERT_TRUE(driver.tap("#mileageBtn"));
    app.advance(0.3);
    ASSERT_TRUE(driver.tap("累计落差"));
    app.waitForReplies();
    EXPECT_EQ(queries().back(), (core::Json { { "date", 1 }, { "type", 2 } }));
    // The choice is also stored, under the key that the page test below sets by hand for its drop
    // board.
    EXPECT_EQ(LPUserDefaults::valueWithKey("snowRankType"), 2);

    ASSERT_TRUE(driver.tap("#SnowResortBtn"));
    // The resort names come from the server, so the reply must be in before one of them can be
    // tapped.
    app.waitForReplies();
    ASSERT_TRUE(driver.tap("北大湖滑雪场"));
    app.waitForReplies();
    // The resort is sent as its id, 7, and the type chosen earlier stays in the query.
    EXPECT_EQ(queries().back(), (core::Json { { "date", 1 }, { "type", 2 }, { "snowId", 7 } }));

    // The day's page is made by the tap: it asks with its first query, then with the choices. The
    // two are in flight together and may reach the server in either order.
    const size_t before = queries().size();
    ASSERT_TRUE(driver.tap("今天"));
    app.waitForReplies();
    const auto all = queries();
    // Keeps only the queries sent since the tap: with 4 before and 6 now, the last two. The min
    // keeps the start inside the list.
    const std::vector<core::Json> sent(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), core::Json { { "date", 3 }, { "type", 2 }, { "snowId", 7 } }), sent.end())
        << core::Json(sent).dump();
    EXPECT_TRUE(driver.exists("#TopTitle3"));
    EXPECT_FALSE(driver.exists("#TopTitle1"));
}

TEST_F(Leaderboard, APageShowsTheTopThreeTheRestAndTheOwnPlace)
{
    // What a board should show. The first three riders fill the top slots and the rest go to the
    // table, so 10 rows leave 7 and 2 rows leave 0, not a negative count.
    struct Case {
        int rows;
        int64_t index;
        std::string ownId;
        size_t tableRows;
        std::string third, rank;
    } cases[] = {
        { 10, 1, "10003", 7, "滑手3", "4" }, // found by id at the fourth place
        { 2, 1, "10001", 0, "", "2" },
        { 10, 0, "10003", 7, "滑手3", "--" }, // index 0: no own place
        { 10, 1, "99999", 7, "滑手3", "--" }, // not on the board
    };
    open();
    auto& p = page(0);
    // The frames compared below are valid only after a layout.
    p.view()->layoutIfNeeded();
    auto& list = *findViewNamed(*p.view(), "ListView");
    auto& table = *findViewNamed<ui::TableView>(*p.view(), "tableview");
    EXPECT_EQ(list.frame().maxY(), p.view()->bounds().height()) << "the list ends with its page";
    EXPECT_EQ(table.frame(), list.bounds());
    // Looks the label up at each call, so it reads the board shown at that moment.
    auto label = [&](const std::string& identifier) { return findViewNamed<ui::Label>(*p.view(), identifier)->text(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        showBoard(board(c.rows, c.index, c.ownId), 1);
        EXPECT_EQ(p.numberOfRowsInSection(table, 0), static_cast<long>(c.tableRows));
        EXPECT_EQ(label("userNameThree"), c.third);
        // Each filled top slot carries its place mark; an empty one none.
        auto* firstMark = p.view()->viewWithIdentifier("rankMarkOne");
        auto* thirdMark = p.view()->viewWithIdentifier("rankMarkThree");
        ASSERT_TRUE(firstMark && thirdMark);
        EXPECT_FALSE(firstMark->isHidden());
        EXPECT_EQ(static_cast<ui::Label*>(firstMark)->text(), "1");
        // One page shows every case in turn, so the third mark must hide for the board of two and
        // come back for the next board of ten.
        EXPECT_EQ(thirdMark->isHidden(), c.rows < 3);
        EXPECT_EQ(label("currentRankLabel"), c.rank);
        // The own distance comes from beside the list and stays visible even when the rank is
        // "--".
        EXPECT_EQ(label("currentKm"), "42.5Km");
    }
    // The drop board: rows and the own value in metres.
    LPUserDefaults::saveValue(2, "snowRankType");
    // Of five rows two are left for the table. Its first is row 3: fourth place, with 5000 - 3 *
    // 100 = 4700 m, the two texts looked for at the end.
    showBoard(board(5, 1), 2);
    EXPECT_EQ(label("userKmOne"), "5000m");
    EXPECT_EQ(label("currentKm"), "1800m");
    app.settle();
    EXPECT_TRUE(driver.shows("4"));
    EXPECT_TRUE(driver.shows("4700m"));
}

}
