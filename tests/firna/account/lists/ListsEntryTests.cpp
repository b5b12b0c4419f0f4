/*
 * Checks the ways into the list screens and that the demo server's replies fill them. One test
 * taps the buttons of the home page header, placed in a small host screen, and looks at which list
 * arrives on top and which path it asked. The other opens the three lists directly on the canned
 * replies.
 */
#include "ListsFixture.h"

#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/account/lists/FNMaintenanceListController.h"
#include "firna/account/lists/FNMyNotificationController.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"

namespace {

using ListsEntries = ListsLoopbackTest; // the demo server's own replies

// A screen that shows the home page's header.
class HeaderHost : public ui::ViewController {
public:
    std::shared_ptr<FNPersonHemoHeadView> headView;

protected:
    void viewDidLoad() override
    {
        // The height is computed for an empty signature at the same width of 375 that the frame
        // uses.
        headView = std::make_shared<FNPersonHemoHeadView>(ui::Rect(0, 0, 375, FNPersonHemoHeadView::heightForSignature("", 375)));
        view()->addSubview(headView);
    }
};

TEST_F(ListsEntries, TheHomePageHeaderOpensEachListKind)
{
    // One wildcard reply serves all three kinds, so only the request counts at the end tell
    // whether each button asked its own path.
    server.reply("POST", "/app/circle/*", pageReply(core::Json::array()));
    open<HeaderHost>();
    const std::pair<std::string, int64_t> entries[] = { { "#storeButton", 1 }, { "#historyButton", 2 }, { "#favoriteButton", 3 } };
    for (const auto& [button, type] : entries) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.tap(button));
        app.settle();
        auto* list = dynamic_cast<FNFavoriteListController*>(top());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->type, type);
        waitForReplies();
        // The header must be on top again before the next button can be tapped.
        navigation->popViewController(false);
        app.settle();
    }
    EXPECT_EQ(server.requests("/app/circle/findCollection").size(), 1u);
    EXPECT_EQ(server.requests("/app/circle/findRecord").size(), 1u);
    EXPECT_EQ(server.requests("/app/circle/findLove").size(), 1u);
}

TEST_F(ListsEntries, TheDemoRepliesFillEveryList)
{
    server.setCannedDir(devserver::DevServer::demoDir());

    // The kind is set in the callback given to open(), as this list serves several kinds.
    auto favourites = open<FNFavoriteListController>([](FNFavoriteListController& s) { s.setType(1); });
    waitForReplies();
    EXPECT_EQ(favourites->testView().ArrList.size(), 20u); // the first page of a longer list

    auto messages = open<FNMyNotificationController>();
    waitForReplies();
    EXPECT_FALSE(messages->testView().ArrList.empty());
    EXPECT_TRUE(driver.shows("请求添加你为好友"));

    auto history = open<FNMaintenanceListController>();
    waitForReplies();
    EXPECT_FALSE(history->testView().ArrList.empty());
    EXPECT_TRUE(driver.shows("已处理"));
}

}
