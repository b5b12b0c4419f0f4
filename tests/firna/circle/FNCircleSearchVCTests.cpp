// The post search: what is sent and when, the pages of results, the no-results cover, likes and
// opening a result.

#include "ListsFixture.h"

#include "firna/circle/FNCircleSearchVC.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/refresh/RefreshFooter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

namespace {

using core::Json;

// Drives the post search screen through its own views against a scripted server, then checks both
// the request bodies and the rows the screen kept. A test queues its reply with answer() before
// acting, then calls waitForReplies() before it asserts, because the list changes when the reply
// arrives. Ids made by found() run on from `first`, so a second page starts at 21 and a row can be
// told by its id. The sign-in flag lives in LPUserDefaults, outside the screen, so a test can flip
// it while the screen is open.
Json found(int first, int count, const std::string& type = "2")
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", std::to_string(i) }, { "type", type }, { "title", "树林道" + std::to_string(i) }, { "love", 1 } });
    return rows;
}

class PostSearch : public ListsScreenTest {
protected:
    // The flag is saved before the screen opens; tests of a signed-out user overwrite it with "0"
    // afterwards.
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        screen = open<FNCircleSearchVC>();
    }
    std::vector<Json> finds() { return bodies("/app/circle/find"); }
    // Good for one request, so a test that expects two pages calls this twice, in the order of the
    // requests.
    void answer(const Json& rows) { server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(rows))); }
    ui::TextField& field() { return viewNamed<ui::TextField>(driver, "circleSearchField"); }
    ui::CollectionView& results() { return viewNamed<ui::CollectionView>(driver, "searchResults"); }
    ui::View& emptyView() { return viewNamed(driver, "searchEmptyView"); }
    // The text in the field as it stands, searched with "搜索".
    void search(const std::string& text)
    {
        // ASSERT_TRUE returns from the function it stands in, which is why the helpers using it
        // return void.
        field().setText(text);
        ASSERT_TRUE(driver.tap("#searchButton"));
    }
    // The footer's load of the next page, of the field's text as it stands.
    void loadMore() { ASSERT_TRUE(driver.scrollToBottom("#searchResults")); }
    // A tap on the like button of the result tile of `item` (made as the grid makes it).
    void tapLike(long item)
    {
        // The cell comes from the data source, not from the visible cells, so a tile scrolled out
        // of sight can be tapped too.
        auto cell = results().dataSource()->cellForItemAtIndexPath(results(), ui::IndexPath::forItem(item, 0));
        findViewNamed<ui::Button>(*cell, "loveBtn")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }

    std::shared_ptr<FNCircleSearchVC> screen;
};

TEST_F(PostSearch, AnEmptyFieldSendsNothingAndTheFieldIsReadWhenEachRequestGoes)
{
    EXPECT_TRUE(field().isFirstResponder()) << "the keyboard opens at once";
    EXPECT_EQ(field().placeholder(), "请输入要搜索的内容");
    // Both ways of sending, the return key and the button, are tried on the empty field.
    ASSERT_TRUE(driver.pressReturn("#circleSearchField"));
    ASSERT_TRUE(driver.tap("#searchButton"));
    waitForReplies();
    EXPECT_TRUE(finds().empty());
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_TRUE(emptyView().isHidden()) << "no cover before a search";
    EXPECT_FALSE(driver.exists("点击或上拉加载更多")) << "nothing to load more of before a search";

    // A full page, then the text edited without searching: load-more sends the edited text.
    answer(found(1, 20));
    ASSERT_TRUE(driver.type("#circleSearchField", "树林"));
    ASSERT_TRUE(driver.pressReturn("#circleSearchField"));
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "text", "树林" } } } }));
    EXPECT_EQ(screen->testView().ArrList.size(), 20u);
    ASSERT_TRUE(refresh::RefreshFooter::of(results()));
    EXPECT_FALSE(refresh::RefreshFooter::of(results())->isHidden()) << "results bring the footer";
    // Three rows are fewer than the page size of 20, so the list ends here: 20 + 3 = 23 rows and
    // NoMoreData.
    answer(found(21, 3));
    field().setText("树林道");
    loadMore();
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 2 }, { "size", 20 }, { "data", { { "text", "树林道" } } } }));
    EXPECT_EQ(screen->testView().ArrList.size(), 23u);
    EXPECT_EQ(screen->testView().footerState, NetPagerFooterState::NoMoreData);

    // A pull-down with an emptied field asks page 1 of "".
    answer(found(1, 2));
    // The empty-text guard covers the button and the return key but not the refresh, which goes
    // out with "". Its two rows replace the 23.
    field().setText("");
    ASSERT_TRUE(driver.pullDown("#searchResults"));
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "text", "" } } } }));
    EXPECT_EQ(screen->testView().ArrList.size(), 2u);
}

TEST_F(PostSearch, NoResultsShowTheWhiteCoverUntilASearchFindsSome)
{
    answer(Json::array());
    search("雪崩");
    waitForReplies();
    EXPECT_FALSE(emptyView().isHidden());
    EXPECT_EQ(viewNamed<ui::Label>(driver, "emptyLabel").text(), "未搜索到相关内容");
    EXPECT_EQ(emptyView().frame(), screen->view()->bounds()) << "over the whole view";
    // Tapped while the cover is up: the tap must still reach the button although the cover has the
    // whole view's frame.
    EXPECT_TRUE(driver.tap("#searchButton")) << "the bar's items stay usable";
    waitForReplies();
    answer(found(1, 3));
    search("树林");
    waitForReplies();
    EXPECT_TRUE(emptyView().isHidden());
    EXPECT_EQ(results().numberOfItemsInSection(0), 3);
}

TEST_F(PostSearch, ALikeNeedsASignInAndSearchesAgainFromPageOne)
{
    // Two full pages are loaded first, so that a reload from page 1 shows as a drop from 40 rows
    // to 20.
    answer(found(1, 20));
    search("树林");
    waitForReplies();
    answer(found(21, 20));
    loadMore();
    waitForReplies();
    ASSERT_EQ(screen->testView().ArrList.size(), 40u);

    server.reply("GET", "/app/circle/love", statusReply(200, "成功"));
    answer(found(1, 20));
    // Items count from 0 and ids from 1, so item 24 is id "25", a row of the second page.
    tapLike(24);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").back().queryValue("id"), "25");
    EXPECT_EQ(finds().back()["page"], 1);
    EXPECT_EQ(screen->testView().ArrList.size(), 20u) << "the further pages are dropped";
    // A row without an id still makes a tile, but its like must send nothing, so the request count
    // stays at 1.
    Json nameless = found(1, 1);
    nameless[0].erase("id");
    answer(nameless);
    search("树林");
    waitForReplies();
    tapLike(0);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u) << "an empty id is ignored";

    answer(found(1, 3));
    search("树林");
    waitForReplies();
    // Signed out after the results are in, so the check is made at the tap and not at the search.
    LPUserDefaults::saveValue("0", "LoginStatus");
    tapLike(2);
    app.settle();
    EXPECT_TRUE(driver.exists("去登录"));
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u);
}

TEST_F(PostSearch, AResultOpensItsPostWithoutASignIn)
{
    LPUserDefaults::saveValue("0", "LoginStatus");
    // One row of each type: "2" opens the image details, "1" and "3" the video details.
    Json rows = found(1, 1, "2");
    rows.push_back(found(2, 1, "1")[0]);
    rows.push_back(found(3, 1, "3")[0]);
    answer(rows);
    search("树林");
    waitForReplies();
    struct Case {
        long row;
        const char* screen;
    } cases[] = { { 0, "FNImageCircleDetailsVC" }, { 1, "FNVIideoCircleDetailsVC" }, { 2, "FNVIideoCircleDetailsVC" } };
    for (const auto& c : cases) {
        results().userSelectItem(ui::IndexPath::forItem(c.row, 0));
        app.settle();
        // Stops the test if nothing was pushed, since the pop below belongs to a pushed screen.
        ASSERT_NE(top(), screen.get()) << c.row;
        EXPECT_EQ(top()->className(), c.screen) << c.row;
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
        navigation->popViewController(false);
        app.settle();
    }
}

}
