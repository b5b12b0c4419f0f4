/*
 * Drives the list of favourite, viewed and liked posts against a scripted local server, and checks
 * both the requests sent and what the grid then shows. The type given while opening chooses the
 * title, the path and whether tiles carry a cancel button. Opening a list asks for page 1 at once,
 * so a test registers its replies first, then opens, acts, waits for the replies and only then
 * looks at the screen. The same order holds for later steps such as scrolling, pulling down,
 * cancelling or going back, since each can send a request immediately.
 */
#include "ListViews.h"
#include "ListsFixture.h"
#include "ScreenViews.h"

#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"

namespace {

using lists_test::part;

// Posts "p<first>" ... with the given type.
core::Json posts(int first, int count, const std::string& type = "2")
{
    // Ids and titles carry the running number, so posts(100, 3) gives p100, p101 and p102, and a
    // test can tell from an id which reply a row came from.
    core::Json rows = core::Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", "p" + std::to_string(i) }, { "type", type }, { "title", "标题" + std::to_string(i) },
            { "cover", "http://127.0.0.1:1/c.jpg" }, { "userName", "滑雪者" }, { "love", 2 }, { "thumbs", 12 } });
    return rows;
}

// Opens the list by type and reaches into its grid for tiles, the footer and the empty view.
class FavoriteList : public ListsScreenTest {
protected:
    std::shared_ptr<FNFavoriteListController> openList(int64_t type)
    {
        // The type is set in the callback handed to open(), so the first request already goes to
        // the path of that kind.
        auto screen = open<FNFavoriteListController>([type](FNFavoriteListController& s) { s.setType(type); });
        waitForReplies();
        return screen;
    }
    FNPersonHomeCollectionCell* tile(FNFavoriteListController& screen, long item)
    {
        // Cells exist and have frames only once the grid is laid out, so a pending layout is
        // carried out before asking for one. The result is null when there is no such cell or it
        // is of another class.
        part<ui::CollectionView>(screen, "CollectionView").layoutIfNeeded();
        return dynamic_cast<FNPersonHomeCollectionCell*>(part<ui::CollectionView>(screen, "CollectionView").cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
    }
    // Needs a grid that already has its footer, as the pointer is dereferenced here.
    refresh::RefreshFooter& footer(FNFavoriteListController& screen) { return *refresh::RefreshFooter::of(part<ui::CollectionView>(screen, "CollectionView")); }
    // Gives the first empty view among the grid's subviews, or null when the grid has none. A
    // found view may still be hidden, so callers check isHidden() as well.
    LPNoDataView* emptyView(FNFavoriteListController& screen)
    {
        for (auto& subview : part<ui::CollectionView>(screen, "CollectionView").subviews())
            if (auto* found = dynamic_cast<LPNoDataView*>(subview.get()))
                return found;
        return nullptr;
    }
};

TEST_F(FavoriteList, EachKindLoadsItsListUnderItsTitle)
{
    struct Kind {
        int64_t type;
        std::string title, path;
        bool cancelButton;
    };
    // Type 9 is none of the three kinds: it falls back to the favourites path, with an empty title
    // and no cancel button.
    const Kind kinds[] = {
        { 1, "我的收藏", "/app/circle/findCollection", true },
        { 2, "历史查看", "/app/circle/findRecord", false },
        { 3, "喜欢", "/app/circle/findLove", false },
        { 9, "", "/app/circle/findCollection", false },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.path + " type " + std::to_string(kind.type));
        // Types 1 and 9 share a path. Without clearing, the request of the first would be counted
        // again for the last.
        server.clearRequests();
        server.clearReplies();
        server.reply("POST", kind.path, pageReply(posts(1, 2)));
        auto screen = openList(kind.type);

        EXPECT_EQ(screen->title(), kind.title);
        ASSERT_EQ(bodies(kind.path).size(), 1u);
        EXPECT_EQ(bodies(kind.path)[0], (core::Json { { "page", 1 }, { "size", 20 }, { "data", core::Json::object() } }));
        ASSERT_EQ(screen->testView().ArrList.size(), 2u);
        auto* first = tile(*screen, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(findViewNamed<ui::Label>(*first, "contentLabel")->text(), "标题1");
        // The fixture's "thumbs" of 12 becomes the button's title, and its "love" of 2 makes the
        // button selected.
        EXPECT_EQ(first->loveBtn->currentTitle(), "12");
        EXPECT_TRUE(first->loveBtn->isSelected());
        EXPECT_EQ(!first->collectionButton->isHidden(), kind.cancelButton);
        // page holds the next page to ask for, so it is 2 once page 1 has arrived.
        EXPECT_EQ(screen->testView().page, 2);
    }
}

TEST_F(FavoriteList, PagesAppendUntilAnEmptyPageEndsTheList)
{
    // 20 rows of a stated total of 40, so the footer stays visible and still offers more.
    server.replyOnce("POST", "/app/circle/findCollection", devserver::Reply::json(pageReply(posts(1, 20), 40)));
    auto screen = openList(1);
    ASSERT_EQ(screen->testView().ArrList.size(), 20u);
    EXPECT_FALSE(footer(*screen).isHidden());
    EXPECT_NE(footer(*screen).state(), refresh::State::NoMoreData);

    server.replyOnce("POST", "/app/circle/findCollection", devserver::Reply::json(pageReply(core::Json::array(), 40)));
    ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
    waitForReplies();
    auto sent = bodies("/app/circle/findCollection");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["page"], 2);
    // The empty page ends the list although only 20 of the stated 40 rows came. No rows arrived,
    // so page stays at 2.
    EXPECT_EQ(screen->testView().ArrList.size(), 20u);
    EXPECT_EQ(footer(*screen).state(), refresh::State::NoMoreData);
    EXPECT_EQ(screen->testView().page, 2);

    // A pull-down asks page 1 again, and its rows replace the grid's.
    server.replyOnce("POST", "/app/circle/findCollection", devserver::Reply::json(pageReply(posts(100, 3))));
    ASSERT_TRUE(driver.pullDown("#CollectionView"));
    waitForReplies();
    sent = bodies("/app/circle/findCollection");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["page"], 1);
    ASSERT_EQ(screen->testView().ArrList.size(), 3u);
    EXPECT_EQ(screen->testView().ArrList[0].itemId, "p100");
    // The model's own list is replaced along with ArrList: 3 rows, not 20 + 3.
    EXPECT_EQ(screen->testView().model.list.size(), 3u);
}

TEST_F(FavoriteList, CancellingTheOnlyFavouriteReloadsAnEmptyList)
{
    server.replyOnce("POST", "/app/circle/findCollection", devserver::Reply::json(pageReply(posts(7, 1))));
    auto screen = openList(1);
    auto* only = tile(*screen, 0);
    ASSERT_NE(only, nullptr);
    // The empty view may not exist yet or may exist hidden; either counts as not shown.
    ASSERT_EQ(emptyView(*screen) ? emptyView(*screen)->isHidden() : true, true);

    server.reply("GET", "/app/circle/collection", statusReply(200, "取消成功"));
    // Queued before the tap, because a successful cancel reloads the list straight away.
    server.replyOnce("POST", "/app/circle/findCollection", devserver::Reply::json(pageReply(core::Json::array())));
    ASSERT_TRUE(driver.raw().tapView(*only->collectionButton));
    waitForReplies();

    auto cancels = server.requests("/app/circle/collection");
    ASSERT_EQ(cancels.size(), 1u);
    // The cancel is a GET that names the post in its query, not in a body.
    EXPECT_EQ(cancels[0].queryValue("id"), "p7");
    EXPECT_TRUE(driver.shows("已取消收藏"));
    auto sent = bodies("/app/circle/findCollection");
    ASSERT_EQ(sent.size(), 2u);
    // The reload starts from page 1, although page had already moved on to 2 after the first load.
    EXPECT_EQ(sent[1]["page"], 1);
    EXPECT_TRUE(screen->testView().ArrList.empty());
    ASSERT_NE(emptyView(*screen), nullptr);
    EXPECT_FALSE(emptyView(*screen)->isHidden());
    EXPECT_EQ(emptyView(*screen)->frame(), ui::Rect(0, 20, 375, 647));
    EXPECT_TRUE(footer(*screen).isHidden());

    // The message is only temporary: after 1.5 more of the app's time it is gone.
    app.advance(1.5);
    EXPECT_FALSE(driver.shows("已取消收藏"));
}

// The server refuses through the status in its reply. The list then shows the server's own text,
// and since nothing changed it does not reload: the count of list requests stays at the one from
// opening.
TEST_F(FavoriteList, ARefusedCancelKeepsTheListAndToasts)
{
    server.reply("POST", "/app/circle/findCollection", pageReply(posts(1, 2)));
    auto screen = openList(1);
    server.reply("GET", "/app/circle/collection", statusReply(500, "操作太频繁"));
    ASSERT_TRUE(driver.raw().tapView(*tile(*screen, 1)->collectionButton));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_EQ(server.requests("/app/circle/findCollection").size(), 1u);
    EXPECT_EQ(screen->testView().ArrList.size(), 2u);
}

TEST_F(FavoriteList, AFailedPageLeavesTheGridAndToasts)
{
    server.replyOnce("POST", "/app/circle/findRecord", devserver::Reply::json(pageReply(posts(1, 20), 40)));
    auto screen = openList(2);
    server.replyOnce("POST", "/app/circle/findRecord", devserver::Reply::json(statusReply(500, "服务繁忙")));
    ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    EXPECT_EQ(screen->testView().ArrList.size(), 20u);
    // A failed page does not move the counter, so the next attempt asks for page 2 again and no
    // rows are skipped.
    EXPECT_EQ(screen->testView().page, 2);

    // This failure is an HTTP 500 with a differently shaped body; the toast takes its text from
    // "message".
    server.replyOnce("POST", "/app/circle/findRecord",
        devserver::Reply::json(R"({"timestamp":"1","status":500,"error":"Internal","message":"数据库不可用","path":"/app/circle/findRecord"})", 500));
    auto& grid = part<ui::CollectionView>(*screen, "CollectionView");
    grid.setContentOffset({ 0, grid.minimumOffsetY() }); // back at the top, the footer out of sight
    ASSERT_TRUE(driver.pullDown("#CollectionView"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("数据库不可用"));
    // A failed refresh keeps the 20 old rows as well: they give way only to rows that have
    // arrived.
    EXPECT_EQ(screen->testView().ArrList.size(), 20u);
}

TEST_F(FavoriteList, ATileOpensItsPostByType)
{
    // Tiles 0, 1 and 2 get the types 2, 1 and 3: an image post, a video post and one that opens
    // nothing.
    core::Json rows = posts(1, 1, "2");
    rows.push_back(posts(2, 1, "1")[0]);
    rows.push_back(posts(3, 1, "3")[0]);
    server.reply("POST", "/app/circle/findLove", pageReply(rows));
    auto screen = openList(3);

    // Image posts are 330 points high, every other post 365, whatever the column width.
    EXPECT_EQ(tile(*screen, 0)->frame().height(), 330);
    EXPECT_EQ(tile(*screen, 1)->frame().height(), 365);
    EXPECT_EQ(tile(*screen, 2)->frame().height(), 365);
    // Two columns 5 apart, from side to side.
    EXPECT_EQ(tile(*screen, 0)->frame().x(), 0);
    // (375 - 5) / 2 = 185 for each column, so the second starts at 185 + 5 = 190 and ends at 375.
    EXPECT_EQ(tile(*screen, 1)->frame().x(), 190);
    EXPECT_EQ(tile(*screen, 1)->frame().maxX(), 375);

    // The type that opens nothing is tried first, while the list is on top, so an unchanged top()
    // shows that nothing was pushed.
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 2));
    app.settle();
    EXPECT_EQ(top(), screen.get());

    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 0));
    app.settle();
    auto* image = dynamic_cast<FNImageCircleDetailsVC*>(top());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->testView().itemId, "p1");
    EXPECT_TRUE(image->hidesBottomBarWhenPushed);

    navigation->popViewController(false);
    app.settle();
    waitForReplies(); // back on the list, page 1 again
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 1));
    app.settle();
    auto* video = dynamic_cast<FNVIideoCircleDetailsVC*>(top());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->testView().itemId, "p2");
}

// A favourite cancelled on the post opened from the list is gone when the list shows again: the
// list asks for page 1 each time it reappears.
TEST_F(FavoriteList, TheListShowsWhatTheServerHoldsWhenItReappears)
{
    server.reply("POST", "/app/circle/findCollection", pageReply(posts(1, 3)));
    auto screen = openList(1);
    ASSERT_EQ(screen->testView().ArrList.size(), 3u);
    // Later counts are compared with this one, so the test does not depend on how many requests
    // opening the list took.
    const size_t asked = server.requests("/app/circle/findCollection").size();
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 0));
    app.settle();
    ASSERT_NE(top(), screen.get());
    EXPECT_EQ(server.requests("/app/circle/findCollection").size(), asked) << "nothing asked while the post is open";

    // The server now holds p2 and p3 only, as if p1 had been cancelled. The reply must be in place
    // before the pop, because reappearing sends the request.
    server.reply("POST", "/app/circle/findCollection", pageReply(posts(2, 2)));
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/findCollection").size(), asked + 1);
    EXPECT_EQ(bodies("/app/circle/findCollection").back()["page"], 1);
    ASSERT_EQ(screen->testView().ArrList.size(), 2u);
    EXPECT_EQ(screen->testView().ArrList[0].itemId, "p2");
}

TEST_F(FavoriteList, TheRightBarActionOpensThePrivateMessages)
{
    server.reply("POST", "/app/circle/findCollection", pageReply(posts(1, 1)));
    auto screen = openList(1);
    // No control of the list is connected to it; the action itself pushes the list of chats.
    auto sender = ui::Button::create();
    screen->TouchrightBarButton(*sender);
    app.settle();
    EXPECT_NE(dynamic_cast<FNMyPrivateMsgVC*>(top()), nullptr);
}

}
