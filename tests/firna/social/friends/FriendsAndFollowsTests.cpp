// The friends panel, the block list, the follows panel and the fans and follows lists.
#include "AppHarness.h"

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

namespace {

using core::Json;

Json page(int rows, const std::string& total, const char* uidKey = "friendUid", const char* nameKey = "friendName")
{
    Json list = Json::array();
    for (int i = 1; i <= rows; ++i)
        list.push_back({ { "id", i }, { uidKey, "u" + std::to_string(i) }, { nameKey, "雪友" + std::to_string(i) } });
    return { { "status", 200 }, { "msg", "成功" }, { "data", { { "total", total }, { "pages", "1" }, { "list", list } } } };
}

class Social : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
    }
    void TearDown() override
    {
        testing_support::finishServer(server);
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // A panel shown on a plain screen, its first page in.
    template <typename Panel>
    std::shared_ptr<Panel> showPanel()
    {
        auto host = std::make_shared<ui::ViewController>();
        app.setRoot(host);
        auto panel = Panel::initWithFrame(ui::Rect(0, 200, 375, 467));
        host->view()->addSubview(panel);
        settle();
        return panel;
    }
    void settle()
    {
        app.waitForReplies();
        app.settle();
    }
    std::vector<Json> bodies(const std::string& path)
    {
        std::vector<Json> out;
        for (const auto& r : server.requests(path))
            out.push_back(r.json());
        return out;
    }
    ui::View* messageBox() { return driver.findVisible("#customToast"); }

    devserver::DevServer server;
};

TEST_F(Social, TheFriendsPanelCountsTheServersTotalAndBlocksAndDeletesAtOnce)
{
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(page(5, "37").dump()));
    auto panel = showPanel<FNPersonFriendListView>();
    EXPECT_EQ(bodies("/app/userFriend/find").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
    EXPECT_EQ(panel->titleLabel->text(), "我的好友(37)");
    EXPECT_NEAR(panel->titleLabel->frame().y(), 25, 1e-6);
    EXPECT_EQ(panel->addButton->frame().maxX(), 375 - 17);
    EXPECT_EQ(panel->tableView->rowHeight, 65);
    ASSERT_EQ(panel->dataArray.size(), 5u);
    auto* footer = refresh::RefreshFooter::of(*panel->tableView);
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isHidden()) << "fewer than 20 rows";

    // The host's blocks.
    bool adding = false;
    std::string writingTo;
    panel->addFriends = [&] { adding = true; };
    panel->sixinClickEvent = [&](const FNFriendInfoModel& f) { writingTo = f.friendUid; };
    ASSERT_TRUE(driver.tap("#addButton"));
    auto* cell = dynamic_cast<FNPersonalFriendCell*>(panel->tableView->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(cell);
    cell->sixinButtonClickEvent(*cell->sixinButton);
    EXPECT_TRUE(adding);
    EXPECT_EQ(writingTo, "u2");

    // Block: the message box under the title, then page 1 again.
    server.reply("POST", "/app/userFriend/block", R"({"status":200,"msg":"已拉黑","data":null})");
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(page(0, "0").dump()));
    cell->laheiButtonClickEvent(*cell->laheiButton);
    settle();
    EXPECT_EQ(bodies("/app/userFriend/block").at(0), (Json { { "friendUid", "u2" } }));
    ASSERT_TRUE(messageBox());
    EXPECT_EQ(messageBox()->frame(), ui::Rect((375 - 180) / 2.0, 160, 180, 90));
    EXPECT_EQ(bodies("/app/userFriend/find").size(), 2u);
    EXPECT_EQ(bodies("/app/userFriend/find").back()["page"], 1);
    // No friends now: "0", the empty view, an invisible footer.
    EXPECT_EQ(panel->titleLabel->text(), "我的好友(0)");
    EXPECT_TRUE(panel->dataArray.empty());
    auto* empty = dynamic_cast<LPNoDataView*>(panel->tableView->viewWithIdentifier("LPNoDataView"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->isHidden());
    EXPECT_TRUE(footer->isHidden());
}

TEST_F(Social, DeletingSendsAtOnceAnEmptyIdAsEmptyAndARefusalIsAToast)
{
    Json one = page(1, "1");
    one["data"]["list"][0].erase("friendUid");
    server.reply("POST", "/app/userFriend/find", one.dump());
    auto panel = showPanel<FNPersonFriendListView>();
    server.reply("POST", "/app/userFriend/deleted", R"({"status":500,"msg":"删除失败","data":null})");
    auto* cell = dynamic_cast<FNPersonalFriendCell*>(panel->tableView->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    cell->deleteButtonClickEvent(*cell->deleteButton);
    settle();
    EXPECT_EQ(bodies("/app/userFriend/deleted").at(0), (Json { { "friendUid", "" } }));
    EXPECT_TRUE(driver.showsToast("删除失败"));
    EXPECT_FALSE(messageBox());
    EXPECT_EQ(bodies("/app/userFriend/find").size(), 1u) << "a refusal reloads nothing";
}

TEST_F(Social, TheBlockListUnblocksAndReloads)
{
    server.reply("POST", "/app/userFriend/find", page(20, "21").dump());
    auto screen = std::make_shared<FNMaskListVC>();
    app.setRoot(ui::NavigationController::create(screen));
    settle();
    EXPECT_EQ(screen->title(), "拉黑列表");
    EXPECT_EQ(bodies("/app/userFriend/find").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "block", 1 } } } }));
    ASSERT_EQ(screen->ArrList.size(), 20u);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableview, ui::IndexPath(0, 0)), 90);
    auto* footer = refresh::RefreshFooter::of(*screen->tableview);
    EXPECT_FALSE(footer->isHidden()) << "a full page keeps the footer";

    server.reply("POST", "/app/userFriend/block", R"({"status":200,"msg":"已取消拉黑","data":null})");
    auto* cell = dynamic_cast<FNMaskListCell*>(screen->tableview->cellForRowAtIndexPath(ui::IndexPath(0, 3)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel->text(), "雪友4");
    cell->cancelButtonClickEvent(*cell->cancelButton);
    settle();
    EXPECT_EQ(bodies("/app/userFriend/block").at(0), (Json { { "friendUid", "u4" } }));
    ASSERT_TRUE(messageBox());
    EXPECT_EQ(messageBox()->frame(), ui::Rect(97.5, (667 - 90) / 2.0, 180, 90));
    EXPECT_EQ(bodies("/app/userFriend/find").back()["page"], 1);
}

TEST_F(Social, TheFollowsPanelFlipsItsButtonsAndTurnsThemBackWhenRefused)
{
    server.replyOnce("POST", "/app/userPublicity/findList", devserver::Reply::json(page(0, "9", "publicityUid", "publicityName").dump()));
    auto panel = showPanel<FNFocusListView>();
    EXPECT_EQ(bodies("/app/userPublicity/findList").at(0), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "" } } } }));
    EXPECT_EQ(panel->titleLabel->text(), "我的关注(0)") << "an empty page leaves the title";

    server.reply("POST", "/app/userPublicity/findList", page(3, "12", "publicityUid", "publicityName").dump());
    panel->refreshData();
    settle();
    EXPECT_EQ(panel->titleLabel->text(), "我的关注(12)");

    auto cellAt = [&](long row) { return dynamic_cast<FNFanFollowListCell*>(panel->tableView->cellForRowAtIndexPath(ui::IndexPath(0, row))); };
    ASSERT_TRUE(cellAt(0));
    EXPECT_TRUE(cellAt(0)->FansFollowBtn->isSelected());

    // Unfollow: flipped, the server's word in the box, the row stays.
    server.reply("POST", "/app/userPublicity/publicity", R"({"status":200,"msg":"已取消关注","data":null})");
    cellAt(0)->TouchFansFollowBtn(*cellAt(0)->FansFollowBtn);
    settle();
    EXPECT_EQ(bodies("/app/userPublicity/publicity").at(0), (Json { { "publicityUid", "u1" } }));
    EXPECT_FALSE(cellAt(0)->FansFollowBtn->isSelected());
    EXPECT_TRUE(messageBox());
    EXPECT_EQ(panel->dataArray.size(), 3u);
    EXPECT_EQ(panel->titleLabel->text(), "我的关注(12)");

    // Refused: the button turns back.
    app.advance(2);
    server.reply("POST", "/app/userPublicity/publicity", R"({"status":500,"msg":"操作太频繁","data":null})");
    cellAt(1)->TouchFansFollowBtn(*cellAt(1)->FansFollowBtn);
    EXPECT_FALSE(cellAt(1)->FansFollowBtn->isSelected());
    settle();
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_TRUE(cellAt(1)->FansFollowBtn->isSelected());
    EXPECT_TRUE(panel->isFollowing("u2"));

    // The same button again sends again (following again).
    cellAt(0)->TouchFansFollowBtn(*cellAt(0)->FansFollowBtn);
    settle();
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
    const Case cases[] = {
        { 1, "u9", "冰雪奇缘", "冰雪奇缘的粉丝", { { "userUid", "u9" }, { "type", 1 } } },
        { 2, "u9", "冰雪奇缘", "冰雪奇缘的关注", { { "userUid", "u9" } } },
        { 1, "", "APP用户", "APP用户的粉丝", { { "userUid", "" }, { "type", 1 } } },
    };
    server.reply("POST", "/app/userPublicity/findList", page(2, "2", "publicityUid", "publicityName").dump());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        server.clearRequests();
        auto screen = std::make_shared<FNFanFollowListVC>();
        screen->setType(c.type);
        screen->setName(c.name);
        if (*c.uid)
            screen->setUserUid(c.uid);
        app.setRoot(ui::NavigationController::create(screen));
        settle();
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(bodies("/app/userPublicity/findList").at(0)["data"], c.data);
        EXPECT_TRUE(screen->layer_Bg->hidden);
        auto* cell = dynamic_cast<FNFanFollowListCell*>(screen->tableview->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->FansFollowBtn->isSelected());
        ASSERT_TRUE(driver.tap("已关注"));
        settle();
        EXPECT_TRUE(cell->FansFollowBtn->isSelected()) << "the list's buttons do nothing";
        EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
    }
}

}
