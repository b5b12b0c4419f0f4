// The friends panel, the block list, the follows panel and the fans and follows lists.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/common/LPNoDataView.h"
#include "firna/social/friends/FNFanFollowListCell.h"
#include "firna/social/friends/FNFanFollowListVC.h"
#include "firna/social/friends/FNFocusListView.h"
#include "firna/social/friends/FNMaskListCell.h"
#include "firna/social/friends/FNMaskListVC.h"
#include "firna/social/friends/FNPersonFriendListView.h"
#include "firna/social/friends/FNPersonalFriendCell.h"
#include "platform/core/Settings.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using core::Json;

// Rows are numbered from 1, so table row n holds "u<n+1>". The total is given apart from the row
// count: page(5, "37") claims 37 entries but lists five, which lets a test tell which of the two a
// title shows. The two key names let the same builder serve friends and, with "publicityUid" and
// "publicityName", the follows and fans.
Json page(int rows, const std::string& total, const char* uidKey = "friendUid", const char* nameKey = "friendName")
{
    Json list = Json::array();
    for (int i = 1; i <= rows; ++i)
        list.push_back({ { "id", i }, { uidKey, "u" + std::to_string(i) }, { nameKey, "雪友" + std::to_string(i) } });
    return { { "status", 200 }, { "msg", "成功" }, { "data", { { "total", total }, { "pages", "1" }, { "list", list } } } };
}

// Fixture that gives a test its own server, so recorded requests and prepared replies start empty.
// The server has to be running and installed before a screen is made, because showing one sends
// requests. Replies are prepared before the step that triggers the request, and settle() is called
// before results are read.
class Social : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
    }
    void TearDown() override
    {
        // The server is finished first; then both address settings are cleared so that neither
        // carries over into the next test.
        testing_support::finishServer(server);
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // A panel shown on a plain screen, its first page in.
    template <typename Panel>
    std::shared_ptr<Panel> showPanel()
    {
        // The panel starts at y 200 and is 467 high, which ends it at 667, the bottom of the
        // screen. A test has to prepare the first page's reply before calling this, since the
        // panel's first request is answered inside settle().
        auto host = std::make_shared<ui::ViewController>();
        app.setRoot(host);
        auto panel = Panel::initWithFrame(ui::Rect(0, 200, 375, 467));
        host->view()->addSubview(panel);
        settle();
        return panel;
    }
    // Replies come first, because handling them changes views; the second step then lets those
    // changes finish before a test reads frames or texts.
    void settle()
    {
        app.waitForReplies();
        app.settle();
    }
    // Bodies come in the order the server lists the requests, so at(0) is the first load and
    // back() the latest. With no request at all, at(0) throws and the test fails, while back() on
    // an empty list is undefined.
    std::vector<Json> bodies(const std::string& path)
    {
        std::vector<Json> out;
        for (const auto& r : server.requests(path))
            out.push_back(r.json());
        return out;
    }
    // Null when no message box is visible, so the result serves both as a presence check and for
    // reading the frame.
    ui::View* messageBox() { return driver.findVisible("#customToast"); }
    // A row's or a panel's view by its name; the test fails at once without it.
    template <typename T = ui::View>
    static T& named(ui::View& root, const std::string& identifier)
    {
        // A throw is used because GoogleTest's fatal assertions need a function returning void,
        // and this one returns a reference. GoogleTest reports the exception as a failure of the
        // running test.
        T* found = findViewNamed<T>(root, identifier);
        if (!found)
            throw std::runtime_error("no view #" + identifier);
        return *found;
    }
    // A control's touch-up action, as a tap on it runs it.
    static void press(ui::View& root, const std::string& identifier)
    {
        // The action goes straight to the control without a touch on the screen, so the button
        // need not be scrolled into view or uncovered.
        named<ui::Control>(root, identifier).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }

    testing_support::FakeServer server;
};

TEST_F(Social, TheFriendsPanelCountsTheServersTotalAndBlocksAndDeletesAtOnce)
{
    // Answers a single request, so the reload after the block further down can be given a
    // different page.
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(page(5, "37").dump()));
    auto panel = showPanel<FNPersonFriendListView>();
    auto& title = named<ui::Label>(*panel, "titleLabel");
    auto& table = named<ui::TableView>(*panel, "tableView");
    EXPECT_EQ(bodies("/app/userFriend/find").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
    // 37 is the server's total; counting the five loaded rows would give 5.
    EXPECT_EQ(title.text(), "我的好友(37)");
    EXPECT_NEAR(title.frame().y(), 25, 1e-6);
    EXPECT_EQ(named(*panel, "addButton").frame().maxX(), 375 - 17);
    EXPECT_EQ(table.rowHeight, 65);
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    auto* footer = refresh::RefreshFooter::of(table);
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isHidden()) << "fewer than 20 rows";

    // The host's blocks.
    bool adding = false;
    std::string writingTo;
    // These callbacks write to locals by reference, so they may run only while this test body is
    // active.
    panel->addFriends = [&] { adding = true; };
    panel->sixinClickEvent = [&](const FNFriendInfoModel& f) { writingTo = f.friendUid; };
    ASSERT_TRUE(driver.tap("#addButton"));
    // Section 0, row 1 is the second row, which page() numbered "u2".
    auto* cell = dynamic_cast<FNPersonalFriendCell*>(table.cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(cell);
    press(*cell, "sixinButton");
    EXPECT_TRUE(adding);
    EXPECT_EQ(writingTo, "u2");

    // Block: the message box under the title, then page 1 again.
    server.reply("POST", "/app/userFriend/block", R"({"status":200,"msg":"已拉黑","data":null})");
    // Prepared before the press, because the panel asks for page 1 by itself once the block
    // succeeds.
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(page(0, "0").dump()));
    press(*cell, "laheiButton");
    settle();
    EXPECT_EQ(bodies("/app/userFriend/block").at(0), (Json { { "friendUid", "u2" } }));
    ASSERT_TRUE(messageBox());
    // Centred across the width: (375 - 180) / 2 = 97.5. The top is at 160.
    EXPECT_EQ(messageBox()->frame(), ui::Rect((375 - 180) / 2.0, 160, 180, 90));
    // One request from showing the panel and one from the block; a third would mean a double
    // reload.
    EXPECT_EQ(bodies("/app/userFriend/find").size(), 2u);
    EXPECT_EQ(bodies("/app/userFriend/find").back()["page"], 1);
    // No friends now: "0", the empty view, an invisible footer.
    EXPECT_EQ(title.text(), "我的好友(0)");
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    auto* empty = dynamic_cast<LPNoDataView*>(table.viewWithIdentifier("LPNoDataView"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isHidden());
    EXPECT_TRUE(footer->isHidden());
}

TEST_F(Social, DeletingSendsAtOnceAnEmptyIdAsEmptyAndARefusalIsAToast)
{
    Json one = page(1, "1");
    // The row has no id at all, which is different from an empty one; the delete below must still
    // send the key, with an empty string.
    one["data"]["list"][0].erase("friendUid");
    // A standing reply: if the refusal did cause a reload, it would be answered normally and show
    // up in the request count at the end.
    server.reply("POST", "/app/userFriend/find", one.dump());
    auto panel = showPanel<FNPersonFriendListView>();
    server.reply("POST", "/app/userFriend/deleted", R"({"status":500,"msg":"删除失败","data":null})");
    auto* cell = dynamic_cast<FNPersonalFriendCell*>(named<ui::TableView>(*panel, "tableView").cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    press(*cell, "deleteButton");
    settle();
    EXPECT_EQ(bodies("/app/userFriend/deleted").at(0), (Json { { "friendUid", "" } }));
    EXPECT_TRUE(driver.showsToast("删除失败"));
    EXPECT_FALSE(messageBox());
    EXPECT_EQ(bodies("/app/userFriend/find").size(), 1u) << "a refusal reloads nothing";
}

TEST_F(Social, TheBlockListUnblocksAndReloads)
{
    // Twenty rows fill the requested size of 20, and the total of 21 says one more is to come, so
    // the footer has to stay.
    server.reply("POST", "/app/userFriend/find", page(20, "21").dump());
    auto screen = std::make_shared<FNMaskListVC>();
    app.setRoot(ui::NavigationController::create(screen));
    settle();
    EXPECT_EQ(screen->title(), "拉黑列表");
    // Same path as the friends panel; the "block" field in the data is what asks for blocked
    // users.
    EXPECT_EQ(bodies("/app/userFriend/find").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "block", 1 } } } }));
    auto& table = viewNamed<ui::TableView>(driver, "tableview");
    ASSERT_EQ(table.numberOfRowsInSection(0), 20);
    ASSERT_TRUE(table.cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath(0, 0))->frame().height(), 90);
    auto* footer = refresh::RefreshFooter::of(table);
    EXPECT_FALSE(footer->isHidden()) << "a full page keeps the footer";

    server.reply("POST", "/app/userFriend/block", R"({"status":200,"msg":"已取消拉黑","data":null})");
    // Row 3 is the fourth entry, hence "雪友4" and "u4".
    auto* cell = dynamic_cast<FNMaskListCell*>(table.cellForRowAtIndexPath(ui::IndexPath(0, 3)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(named<ui::Label>(*cell, "nameLabel").text(), "雪友4");
    press(*cell, "cancelButton");
    settle();
    // Unblocking posts to the same path with the same body as blocking does in the friends panel.
    EXPECT_EQ(bodies("/app/userFriend/block").at(0), (Json { { "friendUid", "u4" } }));
    ASSERT_TRUE(messageBox());
    // Centred both ways here: x is 97.5 and y is (667 - 90) / 2 = 288.5, unlike the friends
    // panel's fixed 160.
    EXPECT_EQ(messageBox()->frame(), ui::Rect(97.5, (667 - 90) / 2.0, 180, 90));
    EXPECT_EQ(bodies("/app/userFriend/find").back()["page"], 1);
}

TEST_F(Social, TheFollowsPanelFlipsItsButtonsAndTurnsThemBackWhenRefused)
{
    // The reply claims 9 in total but lists nobody, so a title taken from the total regardless of
    // the rows would show 9.
    server.replyOnce("POST", "/app/userPublicity/findList", devserver::Reply::json(page(0, "9", "publicityUid", "publicityName").dump()));
    auto panel = showPanel<FNFocusListView>();
    auto& title = named<ui::Label>(*panel, "titleLabel");
    auto& table = named<ui::TableView>(*panel, "tableView");
    EXPECT_EQ(bodies("/app/userPublicity/findList").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "" } } } }));
    EXPECT_EQ(title.text(), "我的关注(0)") << "an empty page leaves the title";

    server.reply("POST", "/app/userPublicity/findList", page(3, "12", "publicityUid", "publicityName").dump());
    ASSERT_TRUE(driver.pullDown("#tableView")); // page 1 again
    settle();
    EXPECT_EQ(bodies("/app/userPublicity/findList").back()["page"], 1);
    EXPECT_EQ(title.text(), "我的关注(12)");

    // The cell is looked up again at each use, so no pointer is kept across a reload. button()
    // dereferences the result, so the row has to exist.
    auto cellAt = [&](long row) { return dynamic_cast<FNFanFollowListCell*>(table.cellForRowAtIndexPath(ui::IndexPath(0, row))); };
    auto button = [&](long row) -> ui::Button& { return named<ui::Button>(*cellAt(row), "FansFollowBtn"); };
    ASSERT_TRUE(cellAt(0));
    EXPECT_TRUE(button(0).isSelected());

    // Unfollow: flipped, the server's word in the box, the row stays.
    server.reply("POST", "/app/userPublicity/publicity", R"({"status":200,"msg":"已取消关注","data":null})");
    press(*cellAt(0), "FansFollowBtn");
    settle();
    EXPECT_EQ(bodies("/app/userPublicity/publicity").at(0), (Json { { "publicityUid", "u1" } }));
    EXPECT_FALSE(button(0).isSelected());
    EXPECT_TRUE(messageBox());
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    // Unfollowing neither removes the row nor lowers the count: the title keeps the 12 from the
    // last load.
    EXPECT_EQ(title.text(), "我的关注(12)");

    // Refused: the button turns back.
    app.advance(2);
    server.reply("POST", "/app/userPublicity/publicity", R"({"status":500,"msg":"操作太频繁","data":null})");
    press(*cellAt(1), "FansFollowBtn");
    // Read before settle(), so this sees the flip made at the press; the check after the refusal
    // sees it undone.
    EXPECT_FALSE(button(1).isSelected());
    settle();
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_TRUE(button(1).isSelected());
    // The panel's record of unfollowed ids has to be undone together with the button, or the two
    // would disagree about "u2".
    EXPECT_FALSE(panel->testView().unfollowed.count("u2")) << "shown as followed again";

    // The same button again sends again (following again).
    press(*cellAt(0), "FansFollowBtn");
    settle();
    // Three requests: "u1" unfollowed, "u2" refused, "u1" pressed again.
    EXPECT_EQ(bodies("/app/userPublicity/publicity").size(), 3u);
}

TEST_F(Social, FansAndFollowsListsAskForTheirOwnKindAndOnlyList)
{
    struct Case {
        int64_t type;
        const char* uid;
        const char* name;
        const char* title;
        Json data;
    };
    // Type 1 asks for fans and sends "type" along; type 2 asks for follows and leaves the field
    // out. The third case has no id, yet "userUid" is still sent, as an empty string.
    const Case cases[] = {
        { 1, "u9", "冰雪奇缘", "冰雪奇缘的粉丝", { { "userUid", "u9" }, { "type", 1 } } },
        { 2, "u9", "冰雪奇缘", "冰雪奇缘的关注", { { "userUid", "u9" } } },
        { 1, "", "APP用户", "APP用户的粉丝", { { "userUid", "" }, { "type", 1 } } },
    };
    server.reply("POST", "/app/userPublicity/findList", page(2, "2", "publicityUid", "publicityName").dump());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The server is shared by the three cases, so the record is emptied for at(0) to be this
        // case's first request.
        server.clearRequests();
        auto screen = std::make_shared<FNFanFollowListVC>();
        screen->setType(c.type);
        screen->setName(c.name);
        // With an empty id the setter is not called at all, which tests the screen's own default.
        if (*c.uid)
            screen->setUserUid(c.uid);
        app.setRoot(ui::NavigationController::create(screen));
        settle();
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(bodies("/app/userPublicity/findList").at(0)["data"], c.data);
        EXPECT_TRUE(screen->layer_Bg->hidden);
        auto* cell = dynamic_cast<FNFanFollowListCell*>(viewNamed<ui::TableView>(driver, "tableview").cellForRowAtIndexPath(ui::IndexPath(0, 0)));
        ASSERT_TRUE(cell);
        auto& button = named<ui::Button>(*cell, "FansFollowBtn");
        EXPECT_TRUE(button.isSelected());
        // A real tap on the button's title, so the check also covers a touch arriving at the row,
        // not just the button's action.
        ASSERT_TRUE(driver.tap("已关注"));
        settle();
        EXPECT_TRUE(button.isSelected()) << "the list's buttons do nothing";
        EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
    }
}

}
