/*
 * Tries three ways of picking a ski resort: a strip that loads page after page, a dropdown hung
 * under an anchor view, and a chooser grid. Each is put on screen, given its reply where it needs
 * one, and then tapped both on an item and outside the items. The tests tell the two kinds of tap
 * apart by the callbacks made and by whether the view is still in a window.
 */
#include "SnowMapFixture.h"

#include "firna/net/NetPager.h"
#include "firna/snowmap/FNChooseSkiResortView.h"
#include "firna/snowmap/FNRankingSkiResortView.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "ScreenViews.h"

namespace {

// Ids and names count together from offset + 1, so row 2 of resorts(20) is 雪场3 with id 3. With
// pages fixed at 2, a list may ask for a second page.
std::string resorts(int count, int offset = 0)
{
    core::Json list = core::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", offset + i + 1 }, { "name", "雪场" + std::to_string(offset + i + 1) }, { "lat", 43.4 }, { "lon", 126.6 } });
    return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", { { "list", list }, { "pages", 2 }, { "size", 20 } } } }.dump();
}

class ResortPickers : public SnowMapTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, because the root screen and the anchor are added to the app
        // it has prepared.
        SnowMapTest::SetUp();
        root = &app.showRoot<ui::ViewController>();
        app.settle();
        // The anchor spans x 20 to 220 and y 100 to 140; the positions and taps below are measured
        // against it.
        anchor = ui::View::create(ui::Rect(20, 100, 200, 40));
        root->view()->addSubview(anchor);
    }
    ui::ViewController* root = nullptr;
    std::shared_ptr<ui::View> anchor;
};

TEST_F(ResortPickers, TheStripPagesAndTellsItemsFromTheDimmedArea)
{
    // The first request gets 12 resorts and every later one an empty list, which is how the second
    // page ends the paging.
    server.replyOnce("POST", "/app/snowResorts/find", devserver::Reply::json(resorts(12)));
    server.reply("POST", "/app/snowResorts/find", resorts(0));
    auto strip = FNSnowResortsView::initWithFrame(ui::Rect(0, 64, 375, 603));
    root->view()->addSubview(strip);
    app.waitForReplies();
    ASSERT_EQ(strip->testView().dataArray.size(), 12u);
    EXPECT_EQ(strip->testView().dataArray[0].itemId, 1);
    EXPECT_EQ(strip->testView().pager.footerState(), NetPagerFooterState::Idle);
    auto body = server.requests("/app/snowResorts/find")[0].json();
    EXPECT_EQ(body, (core::Json { { "page", 1 }, { "size", 20 }, { "data", core::Json::object() } }));
    ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
    app.waitForReplies();
    EXPECT_EQ(server.requests("/app/snowResorts/find").size(), 2u);
    EXPECT_EQ(strip->testView().dataArray.size(), 12u);
    // The empty page leaves the 12 items in place and only changes the footer.
    EXPECT_EQ(strip->testView().pager.footerState(), NetPagerFooterState::NoMoreData);

    std::vector<int64_t> chosen;
    int background = 0;
    strip->selectItem = [&](const FNSnowResortsInfoModel& r) { chosen.push_back(r.itemId); };
    strip->backGroundTapped = [&] { ++background; };
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 1));
    // Item 1 counts from 0, so it is the resort with id 2.
    EXPECT_EQ(chosen, std::vector<int64_t> { 2 });
    EXPECT_EQ(background, 0);
    // The strip's view covers y 64 to 667, so this point is inside it but below the items: it
    // counts as background and chooses nothing.
    ASSERT_TRUE(driver.raw().tapAt(ui::Point { 187, 500 }));
    EXPECT_EQ(background, 1);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ResortPickers, TheDropdownListsTheFirstPageAndHandsBackOneResort)
{
    server.reply("POST", "/app/snowResorts/find", resorts(20));
    std::vector<std::string> chosen;
    auto dropdown = FNRankingSkiResortView::initTitle(core::Json::object(), *anchor, [&](const FNSnowResortsInfoModel& r) { chosen.push_back(r.name); });
    dropdown->setOffsetPoint({ 0, 0 });
    dropdown->show();
    app.waitForReplies();
    EXPECT_EQ(findViewNamed<ui::TableView>(*dropdown, "tableview")->numberOfRowsInSection(0), 20);
    auto* alertView = findViewNamed(*dropdown, "alertView");
    ASSERT_TRUE(alertView);
    // With no offset the card starts at 134, 6 above the anchor's lower edge at 140, and takes the
    // anchor's width of 200.
    EXPECT_DOUBLE_EQ(alertView->frame().minY(), 134);
    EXPECT_DOUBLE_EQ(alertView->frame().width(), 200);
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 2));
    app.advance(0.3);
    EXPECT_EQ(chosen, std::vector<std::string> { "雪场3" });
    // A choice closes the dropdown by itself; the 0.3 s let it leave the window.
    EXPECT_FALSE(dropdown->window());

    auto again = FNRankingSkiResortView::initTitle(core::Json::object(), *anchor, [&](const FNSnowResortsInfoModel& r) { chosen.push_back(r.name); });
    again->setOffsetPoint({ 10, 0 });
    again->show();
    app.waitForReplies();
    ASSERT_TRUE(driver.raw().tapAt(ui::Point { 300, 50 })); // above the anchor
    app.advance(0.3);
    EXPECT_FALSE(again->window());
    // The tap outside closed the second dropdown without calling its block, so the list still has
    // the first choice alone.
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ResortPickers, TheChooserShowsTwentyFivePlaceholders)
{
    auto chooser = FNChooseSkiResortView::initTitle("", *anchor, {});
    chooser->show();
    app.advance(0.3);
    // The 25 items are there although this test sets up no resort reply.
    EXPECT_EQ(findViewNamed<ui::CollectionView>(*chooser, "collectionView")->numberOfItemsInSection(0), 25);
    ASSERT_TRUE(driver.selectItem("#collectionView", 0, 0));
    app.advance(0.3);
    EXPECT_TRUE(chooser->window()); // an item does not close it
    // This point is outside the grid's items, and here the tap does close the chooser.
    ASSERT_TRUE(driver.raw().tapAt(ui::Point { 187, 650 }));
    app.advance(0.3);
    EXPECT_FALSE(chooser->window());
}

}
