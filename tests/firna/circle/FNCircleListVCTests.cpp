// The circle feeds: paging, likes, opening a post, reloads, and replies that cross.

#include "ListsFixture.h"

#include "firna/circle/FNCircleListVC.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/sdk/refresh/RefreshFooter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

namespace {

using core::Json;

// Posts "<first>" ... of the given type, each titled "帖子<n>".
Json feedPosts(int first, int count, const std::string& type = "2")
{
    // The ids are strings and the type is too, while `thumbs` is the number itself. A count of 0
    // gives an empty array, which serves as an empty page.
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", std::to_string(i) }, { "type", type }, { "title", "帖子" + std::to_string(i) }, { "love", 1 },
            { "thumbs", i } });
    return rows;
}

// The server keeps this reply back until release() is called with the same gate name. With a gate
// for each reply, a test decides in which order they arrive.
devserver::Reply held(const Json& rows, const std::string& gate)
{
    devserver::Reply reply = devserver::Reply::json(pageReply(rows));
    reply.held = true;
    reply.gate = gate;
    return reply;
}

class CircleFeed : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // The tests start signed in and not as a guest. The test of taps overwrites both values
        // for each case.
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("0", "lookaroundstatus");
    }

    // The latest feed as the root of a stack, its first page answered with `rows`.
    FNCircleListVC& openFeed(const Json& rows, int64_t type = 1)
    {
        // Queued before the feed is opened, because its first appearance already asks for page 1.
        // The type is set in the callback so that this first request carries it.
        server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(rows)));
        feed = open<FNCircleListVC>([type](FNCircleListVC& list) { list.setType(type); });
        waitForReplies();
        return *feed;
    }

    // Looked up by name on each call, so after another openFeed() it finds the grid of the new
    // feed.
    ui::CollectionView& grid() { return viewNamed<ui::CollectionView>(driver, "CollectionView"); }
    refresh::RefreshFooter& footer() { return *refresh::RefreshFooter::of(grid()); }
    // The footer's load of the next page.
    void loadMore() { ASSERT_TRUE(driver.scrollToBottom("#CollectionView")); }
    // A tap on the like button of the tile of `item` (made as the grid makes it).
    void tapLike(long item)
    {
        // The cell comes from the data source, not from the screen, so a tile far down can be
        // liked without scrolling. The item counts from zero: item 24 is the 25th post.
        auto cell = grid().dataSource()->cellForItemAtIndexPath(grid(), ui::IndexPath::forItem(item, 0));
        findViewNamed<ui::Button>(*cell, "loveBtn")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
    bool emptyShown()
    {
        // The empty view may stay in the grid while hidden, so finding one isn't enough: it must
        // also be visible.
        for (const auto& view : grid().subviews())
            if (auto* empty = dynamic_cast<LPNoDataView*>(view.get()); empty && !empty->isHidden())
                return true;
        return false;
    }
    std::vector<std::string> titles() const
    {
        // Read from the list's model, so tiles that are off screen are included and a doubled post
        // would show up.
        std::vector<std::string> out;
        for (const auto& post : feed->testView().ArrList)
            out.push_back(post.title);
        return out;
    }

    std::shared_ptr<FNCircleListVC> feed;
};

TEST_F(CircleFeed, PagesFillTheWaterfallAndTheFooterFollowsThem)
{
    struct Case {
        const char* name;
        std::vector<int> pages; // rows of page 1, 2, ...
        size_t tiles;
        bool noMoreData, footerHidden;
        double footerAlpha;
        bool empty;
    };
    // A page with fewer than 20 rows is the last. If that is already the first page the footer is
    // hidden, but after a second page it stays visible in its end state. With no posts at all it
    // is hidden and transparent, and the empty view shows instead.
    const Case cases[] = {
        { "seven", { 7 }, 7, true, true, 1, false },
        { "twenty then none", { 20, 0 }, 20, true, false, 1, false },
        { "twenty then five", { 20, 5 }, 25, true, false, 1, false },
        { "an empty first page", { 0 }, 0, false, true, 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so that the requests counted at the end of the round are this case's
        // alone.
        server.clearRequests();
        auto& list = openFeed(feedPosts(1, c.pages[0]));
        // The number of the next post to serve. For "twenty then five" it is 21 for the second
        // page, which brings posts 21 to 25 and makes 25 tiles.
        int next = 1 + c.pages[0];
        for (size_t p = 1; p < c.pages.size(); ++p) {
            server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(feedPosts(next, c.pages[p]))));
            loadMore();
            waitForReplies();
            next += c.pages[p];
        }
        EXPECT_EQ(list.testView().ArrList.size(), c.tiles);
        EXPECT_EQ(grid().numberOfItemsInSection(0), static_cast<long>(c.tiles));
        EXPECT_EQ(footer().state() == refresh::State::NoMoreData, c.noMoreData);
        EXPECT_EQ(footer().isHidden(), c.footerHidden);
        EXPECT_EQ(footer().alpha(), c.footerAlpha);
        EXPECT_EQ(emptyShown(), c.empty);
        // Every request asks twenty posts of the list's kind.
        auto asked = bodies("/app/circle/find");
        // As many requests as pages: the seven posts must not have led to a second request. It's
        // fatal because the loop below reads both by the same index.
        ASSERT_EQ(asked.size(), c.pages.size());
        for (size_t p = 0; p < asked.size(); ++p) {
            EXPECT_EQ(asked[p]["page"], static_cast<int>(p + 1));
            EXPECT_EQ(asked[p]["size"], 20);
            EXPECT_EQ(asked[p]["data"], (Json { { "type", 1 } }));
        }
    }
}

TEST_F(CircleFeed, TilesAreLaidOutInTwoColumnsByTheirKind)
{
    Json rows = feedPosts(1, 2);
    rows.push_back(feedPosts(3, 1, "1")[0]);
    rows.push_back(feedPosts(4, 1, "9")[0]);
    auto& list = openFeed(rows, 2);
    EXPECT_EQ(bodies("/app/circle/find")[0]["data"], (Json { { "type", 2 } }));
    // The heights are asked for directly with a width of 180, so they don't depend on the window.
    // An image post is 330 high and a video post 365, and the unknown type "9" gets the height of
    // a video.
    DMWaterfallFlowLayout layout;
    DMWaterfallFlowLayoutDelegate& waterfall = list;
    EXPECT_EQ(waterfall.heightForItemAtIndexPath(layout, ui::IndexPath::forItem(0, 0), 180), 330);
    EXPECT_EQ(waterfall.heightForItemAtIndexPath(layout, ui::IndexPath::forItem(2, 0), 180), 365);
    EXPECT_EQ(waterfall.heightForItemAtIndexPath(layout, ui::IndexPath::forItem(3, 0), 180), 365);
    auto tile = [&](long item) { return dynamic_cast<FNPersonHomeCollectionCell*>(grid().cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0))); };
    ASSERT_TRUE(tile(0) && tile(1));
    // The 15 is three gaps of 5: left, middle and right. A grid 375 wide gives tiles of 180, the
    // first at 5 and the second at 5 + 180 + 5 = 190.
    const double width = (grid().bounds().width() - 15) / 2;
    EXPECT_DOUBLE_EQ(tile(0)->frame().width(), width);
    EXPECT_DOUBLE_EQ(tile(0)->frame().x(), 5);
    EXPECT_DOUBLE_EQ(tile(1)->frame().x(), 10 + width);
    EXPECT_EQ(tile(0)->loveBtn->tag(), 1) << "a numeric post id tags the like button";
}

TEST_F(CircleFeed, ALikeSendsTheIdAndReloadsPageOneAlone)
{
    auto& list = openFeed(feedPosts(1, 20));
    server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(feedPosts(21, 20))));
    loadMore();
    waitForReplies();
    ASSERT_EQ(list.testView().ArrList.size(), 40u);

    server.replyOnce("GET", "/app/circle/love", devserver::Reply::json(statusReply(500, "操作太频繁")));
    // Item 24 is post 25, a row of the second page. That makes the reload visible later: the list
    // falls back to 20 rows and this post is gone.
    tapLike(24);
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_EQ(list.testView().ArrList.size(), 40u) << "a refusal changes no rows";

    server.replyOnce("GET", "/app/circle/love", devserver::Reply::json(statusReply(200, "点赞成功")));
    server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(feedPosts(1, 20))));
    // Counted just before the like, so that before + 1 proves exactly one reload, and not one for
    // each of the two loaded pages.
    const size_t before = server.requests("/app/circle/find").size();
    tapLike(24);
    waitForReplies();
    auto likes = server.requests("/app/circle/love");
    ASSERT_EQ(likes.size(), 2u);
    EXPECT_EQ(likes.back().method, "GET");
    EXPECT_EQ(likes.back().queryValue("id"), "25");
    ASSERT_EQ(server.requests("/app/circle/find").size(), before + 1);
    EXPECT_EQ(bodies("/app/circle/find").back()["page"], 1);
    EXPECT_EQ(list.testView().ArrList.size(), 20u) << "the later pages are gone until they load again";

    Json nameless = feedPosts(1, 1);
    nameless[0].erase("id");
    // openFeed() puts a new feed in the fixture's place, so `list` from above must not be used
    // from here on. The count of likes runs over the whole test, so it has to stay at 2.
    openFeed(nameless);
    tapLike(0);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").size(), 2u) << "no like without an id";
}

TEST_F(CircleFeed, ATapOpensThePostByItsKind)
{
    struct Case {
        const char* name;
        const char* loginStatus;
        const char* lookaround;
        const char* type;
        const char* opens; // class of the pushed screen, "" for none
        bool prompt;
    };
    const Case cases[] = {
        { "signed out", "0", "0", "2", "", true },
        { "a guest", "1", "1", "2", "FNImageCircleDetailsVC", false },
        { "an image post", "1", "0", "2", "FNImageCircleDetailsVC", false },
        { "a video post", "1", "0", "1", "FNVIideoCircleDetailsVC", false },
        { "another kind", "1", "0", "5", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& list = openFeed(feedPosts(7, 1, c.type));
        // The status is changed only after the feed has loaded, so the outcome depends on what is
        // stored at the moment of the tap.
        LPUserDefaults::saveValue(c.loginStatus, "LoginStatus");
        LPUserDefaults::saveValue(c.lookaround, "lookaroundstatus");
        ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 0));
        app.settle();
        EXPECT_EQ(driver.findVisible("去登录") != nullptr, c.prompt);
        if (std::string(c.opens).empty()) {
            EXPECT_EQ(top(), &list);
        } else {
            // Fatal, because the checks below are about the pushed screen. Only the cast that fits
            // its class succeeds, and the id "7" must have been handed over with it.
            ASSERT_NE(top(), &list);
            EXPECT_EQ(top()->className(), c.opens);
            EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
            if (auto* image = dynamic_cast<FNImageCircleDetailsVC*>(top())) {
                EXPECT_EQ(image->testView().itemId, "7");
            }
            if (auto* video = dynamic_cast<FNVIideoCircleDetailsVC*>(top())) {
                EXPECT_EQ(video->testView().itemId, "7");
            }
        }
        // The prompt is dismissed so that it doesn't lie over the feed of the next case.
        if (c.prompt) {
            ASSERT_TRUE(driver.tap("再想想"));
        }
        app.advance(0.5);
        app.settle();
    }
}

TEST_F(CircleFeed, ReloadsOnEachAppearanceAndOncePerNewPost)
{
    openFeed(feedPosts(1, 3));
    // Set only after the first page has used its own reply. It answers both reloads that follow.
    server.reply("POST", "/app/circle/find", pageReply(feedPosts(1, 3)));
    ASSERT_EQ(server.requests("/app/circle/find").size(), 1u);

    core::NotificationCenter::defaultCenter().post("haveNewCircleData");
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/find").size(), 2u);

    // Back from a pushed screen: page 1 again.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    // Settled between push and pop, so that the feed really disappears and appears again. The
    // total of 3 also shows that the push itself loads nothing.
    app.settle();
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    auto asked = bodies("/app/circle/find");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back()["page"], 1);
    // Page 1 was loaded three times with three posts. Still having 3 rows, not 9, shows that each
    // reload replaces the rows.
    EXPECT_EQ(feed->testView().ArrList.size(), 3u);
}

TEST_F(CircleFeed, CrossingPageOneRepliesNeverShowAPostTwice)
{
    for (bool olderFirst : { true, false }) {
        SCOPED_TRACE(olderFirst ? "the older reply first" : "the newer reply first");
        openFeed(feedPosts(1, 2));
        // The older reply has three posts and the newer one four, so the final list tells which of
        // them won. Appending both would give seven rows with the first three posts doubled.
        server.replyOnce("POST", "/app/circle/find", held(feedPosts(1, 3), "old"));
        server.replyOnce("POST", "/app/circle/find", held(feedPosts(1, 4), "new"));
        core::NotificationCenter::defaultCenter().post("haveNewCircleData"); // the first reload
        // The first reload must have reached the server before the second starts, so that it gets
        // the "old" reply and the second the "new" one.
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([this] { return server.heldCount() >= 1; }, 10));
        core::NotificationCenter::defaultCenter().post("haveNewCircleData");
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([this] { return server.heldCount() >= 2; }, 10));
        server.release(olderFirst ? "old" : "new");
        // One transfer left means that the first released reply has come in. The pending work is
        // then run so that the list handles it before the other is let go; otherwise the order
        // under test wouldn't be certain.
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([this] { return transfers() == 1; }, 10));
        core::RunLoop::main().runPending();
        server.release(olderFirst ? "new" : "old");
        waitForReplies();
        // The same four posts are expected both ways round. When the newer reply comes first, the
        // older one arriving last must not shrink the list back to three.
        EXPECT_EQ(titles(), (std::vector<std::string> { "帖子1", "帖子2", "帖子3", "帖子4" }));
    }
}

}
