// The post search: what is sent and when, the pages of results, the no-results cover, likes and
// opening a result.

#include "ListsFixture.h"

#include "firna/circle/FNCircleSearchVC.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/refresh/RefreshFooter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using core::Json;

Json found(int first, int count, const std::string& type = "2")
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", std::to_string(i) }, { "type", type }, { "title", "树林道" + std::to_string(i) }, { "love", 1 } });
    return rows;
}

class PostSearch : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        screen = open<FNCircleSearchVC>();
    }
    std::vector<Json> finds() { return bodies("/app/circle/find"); }
    void answer(const Json& rows) { server.replyOnce("POST", "/app/circle/find", devserver::Reply::json(pageReply(rows))); }

    std::shared_ptr<FNCircleSearchVC> screen;
};

TEST_F(PostSearch, AnEmptyFieldSendsNothingAndTheFieldIsReadWhenEachRequestGoes)
{
    EXPECT_TRUE(screen->searchField->isFirstResponder()) << "the keyboard opens at once";
    EXPECT_EQ(screen->searchField->placeholder(), "请输入要搜索的内容");
    ASSERT_TRUE(driver.pressReturn("#circleSearchField"));
    ASSERT_TRUE(driver.tap("#searchButton"));
    waitForReplies();
    EXPECT_TRUE(finds().empty());
    EXPECT_FALSE(screen->searchField->isFirstResponder());
    EXPECT_TRUE(screen->emptyView->isHidden()) << "no cover before a search";
    EXPECT_FALSE(driver.exists("点击或上拉加载更多")) << "nothing to load more of before a search";

    // A full page, then the text edited without searching: load-more sends the edited text.
    answer(found(1, 20));
    ASSERT_TRUE(driver.type("#circleSearchField", "树林"));
    ASSERT_TRUE(driver.pressReturn("#circleSearchField"));
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "text", "树林" } } } }));
    EXPECT_EQ(screen->ArrList.size(), 20u);
    ASSERT_TRUE(refresh::RefreshFooter::of(*screen->CollectionView));
    EXPECT_FALSE(refresh::RefreshFooter::of(*screen->CollectionView)->isHidden()) << "results bring the footer";
    answer(found(21, 3));
    screen->searchField->setText("树林道");
    screen->requestcircleListFindWithParam();
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 2 }, { "size", 20 }, { "data", { { "text", "树林道" } } } }));
    EXPECT_EQ(screen->ArrList.size(), 23u);
    EXPECT_EQ(screen->footerState(), NetPagerFooterState::NoMoreData);

    // A pull-down with an emptied field asks page 1 of "".
    answer(found(1, 2));
    screen->searchField->setText("");
    screen->refresh();
    waitForReplies();
    EXPECT_EQ(finds().back(), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "text", "" } } } }));
    EXPECT_EQ(screen->ArrList.size(), 2u);
}

TEST_F(PostSearch, NoResultsShowTheWhiteCoverUntilASearchFindsSome)
{
    answer(Json::array());
    screen->searchField->setText("雪崩");
    screen->TouchrightBarButton();
    waitForReplies();
    EXPECT_FALSE(screen->emptyView->isHidden());
    EXPECT_EQ(screen->emptyLabel->text(), "未搜索到相关内容");
    EXPECT_EQ(screen->emptyView->frame(), screen->view()->bounds()) << "over the whole view";
    EXPECT_TRUE(driver.tap("#searchButton")) << "the bar's items stay usable";
    waitForReplies();
    answer(found(1, 3));
    screen->searchField->setText("树林");
    screen->TouchrightBarButton();
    waitForReplies();
    EXPECT_TRUE(screen->emptyView->isHidden());
    EXPECT_EQ(screen->CollectionView->numberOfItemsInSection(0), 3);
}

TEST_F(PostSearch, ALikeNeedsASignInAndSearchesAgainFromPageOne)
{
    answer(found(1, 20));
    screen->searchField->setText("树林");
    screen->TouchrightBarButton();
    waitForReplies();
    answer(found(21, 20));
    screen->requestcircleListFindWithParam();
    waitForReplies();
    ASSERT_EQ(screen->ArrList.size(), 40u);

    server.reply("GET", "/app/circle/love", statusReply(200, "成功"));
    answer(found(1, 20));
    screen->requestcircleLoveWithItmeId("25");
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").back().queryValue("id"), "25");
    EXPECT_EQ(finds().back()["page"], 1);
    EXPECT_EQ(screen->ArrList.size(), 20u) << "the further pages are dropped";
    screen->requestcircleLoveWithItmeId("");
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u) << "an empty id is ignored";

    LPUserDefaults::saveValue("0", "LoginStatus");
    screen->requestcircleLoveWithItmeId("3");
    app.settle();
    EXPECT_TRUE(driver.exists("去登录"));
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u);
}

TEST_F(PostSearch, AResultOpensItsPostWithoutASignIn)
{
    LPUserDefaults::saveValue("0", "LoginStatus");
    Json rows = found(1, 1, "2");
    rows.push_back(found(2, 1, "1")[0]);
    rows.push_back(found(3, 1, "3")[0]);
    answer(rows);
    screen->searchField->setText("树林");
    screen->TouchrightBarButton();
    waitForReplies();
    struct Case {
        long row;
        const char* screen;
    } cases[] = { { 0, "FNImageCircleDetailsVC" }, { 1, "FNVIideoCircleDetailsVC" }, { 2, "FNVIideoCircleDetailsVC" } };
    for (const auto& c : cases) {
        screen->CollectionView->userSelectItem(ui::IndexPath::forItem(c.row, 0));
        app.settle();
        ASSERT_NE(top(), screen.get()) << c.row;
        EXPECT_EQ(top()->className(), c.screen) << c.row;
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
        navigation->popViewController(false);
        app.settle();
    }
}

}
