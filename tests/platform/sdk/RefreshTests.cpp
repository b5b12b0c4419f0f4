// Pull to refresh and load more on a table.
#include "AppHarness.h"

#include "platform/core/Calendar.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A screen whose table has a refresh header above its rows and a footer below them. Their
// callbacks do nothing but count, and neither ends its own refresh, so a test decides when the
// work is over and can look at the busy state in between.
class PagedList : public ui::ViewController, public ui::TableViewDataSource {
public:
    long rows = 20;
    int refreshes = 0;
    int loads = 0;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<refresh::RefreshHeader> header;
    std::shared_ptr<refresh::RefreshFooter> footer;

    long numberOfRowsInSection(ui::TableView&, long) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override
    {
        return t.dequeueReusableCell("cell", p);
    }

protected:
    void viewDidLoad() override
    {
        tableview = ui::TableView::create(view()->bounds());
        tableview->setIdentifier("tableview");
        tableview->rowHeight = 67;
        tableview->registerCellClass<ui::TableViewCell>("cell");
        tableview->setDataSource(this);
        view()->addSubview(tableview);
        // The callback holds a bare `this`: the screen owns the header, and an owning pointer back
        // would keep both alive for good. The same goes for the footer.
        header = refresh::RefreshHeader::create([this] { ++refreshes; });
        refresh::RefreshHeader::attach(*tableview, header);
        footer = refresh::RefreshFooter::create([this] { ++loads; });
        refresh::RefreshFooter::attach(*tableview, footer);
    }
};

TEST_F(ScreenTest, PullingDownFarEnoughRefreshesUntilEnded)
{
    auto& screen = app.showRoot<PagedList>();
    auto& table = *screen.tableview;
    // The resting offset is read and not taken to be zero; the later positions are measured from
    // it.
    double rest = table.contentOffset().y;
    EXPECT_EQ(refresh::RefreshHeader::of(table), screen.header.get());
    // The driver's result says that the gesture was made, not that it refreshed: this pull
    // succeeds and still leaves the count at 0.
    EXPECT_TRUE(driver.pullDown("#tableview", 30));
    EXPECT_EQ(screen.refreshes, 0) << "not pulled beyond the header's height";
    EXPECT_EQ(table.contentOffset().y, rest);
    EXPECT_TRUE(driver.pullDown("#tableview", 80));
    EXPECT_EQ(screen.refreshes, 1);
    EXPECT_TRUE(screen.header->isRefreshing());
    EXPECT_EQ(table.contentOffset().y, rest - refresh::RefreshHeader::Height) << "the header stays in view";
    EXPECT_TRUE(driver.shows("正在刷新数据中..."));
    // The header is still refreshing here, since nothing has called `endRefreshing` yet.
    EXPECT_TRUE(driver.pullDown("#tableview", 80));
    EXPECT_EQ(screen.refreshes, 1) << "no second refresh while one runs";
    screen.header->endRefreshing();
    EXPECT_EQ(table.contentOffset().y, rest);
    EXPECT_EQ(screen.header->titleForState(screen.header->state()), "下拉可以刷新");
    // The expected text comes from the test's clock through the same calendar type, so it does not
    // depend on the machine's time of day.
    auto now = core::Calendar().components(app.time.now());
    // Seven Chinese characters of three bytes, a space, five characters of time and the terminator
    // take 28 bytes.
    char expected[64];
    std::snprintf(expected, sizeof expected, "最后更新：今天 %02d:%02d", now.hour, now.minute);
    EXPECT_EQ(screen.header->lastUpdatedTimeLabel().text(), expected) << "the local time of the clock";
}

TEST_F(ScreenTest, DraggingToTheEndLoadsMoreUntilNoMoreData)
{
    auto& screen = app.showRoot<PagedList>();
    auto& footer = *screen.footer;
    EXPECT_EQ(footer.frame().y(), 20 * 67) << "right below the rows";
    EXPECT_TRUE(driver.scroll("#tableview", 100));
    EXPECT_EQ(screen.loads, 0);
    EXPECT_TRUE(driver.scrollToBottom("#tableview"));
    EXPECT_EQ(screen.loads, 1);
    EXPECT_TRUE(driver.scrollToBottom("#tableview"));
    EXPECT_EQ(screen.loads, 1) << "busy until ended";
    // The rows must grow and the table reload before the footer ends, so that it ends below the
    // new content: 40 × 67 = 2680.
    screen.rows = 40;
    screen.tableview->reloadData();
    footer.endRefreshing();
    EXPECT_EQ(footer.frame().y(), 40 * 67) << "follows the content";
    EXPECT_TRUE(driver.scrollToBottom("#tableview"));
    EXPECT_EQ(screen.loads, 2);
    footer.endRefreshingWithNoMoreData();
    EXPECT_TRUE(driver.shows("已经全部加载完毕"));
    // Moving 300 points up first makes the next scroll a fresh arrival at the end; from the bottom
    // itself there would be nothing to drag, and an unchanged count would prove little.
    EXPECT_TRUE(driver.scroll("#tableview", -300));
    EXPECT_TRUE(driver.scrollToBottom("#tableview"));
    EXPECT_EQ(screen.loads, 2) << "no more data";
    // The no-more-data state is cleared before the footer is hidden, so hiding alone accounts for
    // the count that stays at 2.
    footer.resetNoMoreData();
    footer.setFooterHidden(true);
    EXPECT_TRUE(driver.scroll("#tableview", -300));
    EXPECT_TRUE(driver.scrollToBottom("#tableview"));
    EXPECT_EQ(screen.loads, 2) << "a hidden footer loads nothing";
    footer.setFooterHidden(false);
    screen.tableview->setContentOffset(ui::Point { 0, screen.tableview->maximumOffsetY() });
    EXPECT_EQ(screen.loads, 2) << "scrolled in code, not by a finger";
    EXPECT_TRUE(driver.tap("点击或上拉加载更多"));
    // The tap has been delivered but its load has not run yet; it comes while the app settles.
    EXPECT_EQ(screen.loads, 2);
    app.settle();
    EXPECT_EQ(screen.loads, 3) << "a tap on the footer loads too";
}

}
