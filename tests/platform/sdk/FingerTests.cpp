// A finger on lists: the layout pass at the end of a turn of the loop, the offset kept inside
// shrinking content, the rubber band with pull to refresh and load more, drags handed from a
// horizontal strip to the list around it, and pans moved step by step.
#include "AppHarness.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Tests how a list moves under a finger and when views are laid out, on screens built for each
// test. A test shows its screen through the fixture's app and settles it. It then sets offsets
// directly, moves a finger step by step, or asks the driver for a complete drag. The table reads
// its row count from the screen as its data source, so the tests follow a change of that count
// with reloadData. Refreshing and loading show up as two counters; the callbacks behind them only
// count, so a test has to end a refresh itself.
class Rows : public ui::ViewController, public ui::TableViewDataSource {
public:
    long rows = 40;
    int refreshes = 0;
    int loads = 0;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<refresh::RefreshHeader> header;
    std::shared_ptr<refresh::RefreshFooter> footer;

    long numberOfRowsInSection(ui::TableView&, long) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override
    {
        return t.dequeueReusableCell("cell", p);
    }
    // Needs the table that viewDidLoad makes, so the screen must have loaded its view first. Both
    // callbacks capture this screen, which therefore has to outlive the header and footer it
    // holds.
    void addRefresh()
    {
        header = refresh::RefreshHeader::create([this] { ++refreshes; });
        refresh::RefreshHeader::attach(*table, header);
        footer = refresh::RefreshFooter::create([this] { ++loads; });
        refresh::RefreshFooter::attach(*table, footer);
    }

protected:
    void viewDidLoad() override
    {
        table = ui::TableView::create(view()->bounds());
        // The name by which the driver finds the list as "#rows", and which a finger reports back
        // in "TableView#rows".
        table->setIdentifier("rows");
        table->rowHeight = 50;
        table->registerCellClass<ui::TableViewCell>("cell");
        table->setDataSource(this);
        view()->addSubview(table);
    }
};

class Counted : public ui::View {
public:
    using ui::View::View;
    int layouts = 0;
    // Counts the pass and does nothing else, so the number is exactly how often layout reached
    // this view.
    void layoutSubviews() override { ++layouts; }
};

TEST_F(ScreenTest, ViewsAreLaidOutAtTheEndOfTheTurnThatChangedThem)
{
    auto& screen = app.showRoot<ui::ViewController>();
    app.settle();
    auto counted = std::make_shared<Counted>(ui::Rect(0, 0, 100, 100));
    screen.view()->addSubview(counted);
    auto& loop = core::RunLoop::main();
    loop.runPending();
    EXPECT_EQ(counted->layouts, 1) << "nobody looked, and still it was laid out";
    int seenByNextTask = -1;
    // Both tasks are queued before the loop runs. The second can read 2 only if layout happens
    // between tasks; a single pass after the whole queue would leave it reading 1.
    loop.post([&] { counted->setNeedsLayout(); });
    loop.post([&] { seenByNextTask = counted->layouts; });
    loop.runPending();
    EXPECT_EQ(seenByNextTask, 2) << "laid out before the next work of the loop";
    loop.runPending();
    EXPECT_EQ(counted->layouts, 2) << "a turn that changed nothing lays out nothing";
    auto away = std::make_shared<Counted>(ui::Rect(0, 0, 10, 10));
    // Marked as needing layout but never added to a superview, so the mark alone must not bring on
    // a layout.
    away->setNeedsLayout();
    loop.runPending();
    EXPECT_EQ(away->layouts, 0) << "a view in no window waits";
}

TEST_F(ScreenTest, ShrunkContentTakesTheOffsetBackInside)
{
    auto& screen = app.showRoot<Rows>();
    auto& table = *screen.table;
    app.settle();
    struct Case {
        const char* name;
        long rowsAfter;
        double offsetBefore;
        double offsetAfter;
    };
    // Height and insets are read from the settled table, so the expected offsets hold for whatever
    // bars the screen has. With 20 rows the content is 20 * 50 = 1000 points high, and the last
    // offset that still fills the table is 1000 + inset.bottom - height.
    const double height = table.bounds().height();
    const auto inset = table.adjustedContentInset();
    const Case cases[] = {
        { "fewer rows under the offset: the last rows show", 20, 1500, 20 * 50 + inset.bottom - height },
        { "fewer rows than a screen: the top", 5, 1500, -inset.top },
        { "rows enough: the offset stays", 40, 1200, 1200 },
        { "more rows: the offset stays", 60, 1200, 1200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from 40 rows, 2000 points, so that the offset set next lies in
        // full content and not in what the previous case left.
        screen.rows = 40;
        table.reloadData();
        table.setContentOffset(ui::Point { 0, c.offsetBefore });
        screen.rows = c.rowsAfter;
        table.reloadData();
        app.settle();
        EXPECT_DOUBLE_EQ(table.contentOffset().y, c.offsetAfter);
        EXPECT_FALSE(table.visibleCells().empty() && c.rowsAfter > 0) << "rows show";
    }
}

TEST_F(ScreenTest, AFingerPullsBeyondTheEdgesAndTheListActsOnRelease)
{
    auto& screen = app.showRoot<Rows>();
    screen.addRefresh();
    app.settle();
    auto& table = *screen.table;
    // The resting offset is measured, not taken as 0, since insets can shift it.
    const double rest = table.contentOffset().y;
    ui::Point middle { 187, 300 };

    // Pulled down 100 points, the content follows at half the pace beyond its top edge.
    {
        // The finger lives in its own block, so it is lifted and gone before the driver makes
        // drags of its own.
        ui::FingerDrag finger(app.window(), middle);
        finger.moveTo(ui::Point { 187, 400 });
        EXPECT_DOUBLE_EQ(table.contentOffset().y, rest - 50);
        EXPECT_EQ(finger.taker(), "TableView#rows");
        finger.end(ui::Point { 187, 400 });
    }
    EXPECT_EQ(screen.refreshes, 0) << "50 points is short of the header";
    EXPECT_DOUBLE_EQ(table.contentOffset().y, rest) << "springs back";

    struct Case {
        const char* name;
        double scrollFirst; // content offset before the finger goes down
        double fingerDy;
        int refreshes;
        int loads;
    };
    // Taken with 40 rows and nothing refreshing. The push past the end starts exactly here, so all
    // its 250 points go beyond the edge.
    const double bottom = table.maximumOffsetY();
    const Case cases[] = {
        { "pulled down past the header", 0, 250, 1, 0 },
        { "pushed up past the end", bottom, -250, 0, 1 },
        { "a drag inside the content", 500, -200, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.refreshes = screen.loads = 0;
        // The first case leaves the header refreshing, as its callback only counts. It is ended
        // here so that one case's refresh does not carry over into the next.
        if (screen.header->isRefreshing())
            screen.header->endRefreshing();
        if (screen.footer->isRefreshing())
            screen.footer->endRefreshing();
        table.setContentOffset(ui::Point { 0, c.scrollFirst });
        EXPECT_TRUE(driver.raw().drag("#rows", ui::Point { 0, c.fingerDy }));
        app.settle();
        EXPECT_EQ(screen.refreshes, c.refreshes);
        EXPECT_EQ(screen.loads, c.loads);
    }

    // Without bounces the content stops at its edges.
    screen.header->endRefreshing();
    table.setContentOffset(ui::Point { 0, rest });
    table.bounces = false;
    ui::FingerDrag finger(app.window(), middle);
    // The same pull as at the start but 200 points long; with bounces off not even half of it may
    // show.
    finger.moveTo(ui::Point { 187, 500 });
    EXPECT_DOUBLE_EQ(table.contentOffset().y, rest);
    finger.end(ui::Point { 187, 500 });
}

TEST_F(ScreenTest, ADragAcrossAHorizontalStripGoesToTheListAroundIt)
{
    auto& screen = app.showRoot<Rows>();
    auto& table = *screen.table;
    auto strip = ui::ScrollView::create(ui::Rect(0, 0, 375, 200));
    strip->setIdentifier("strip");
    // With paging, a 300 point drag to the left comes to rest on a whole page, which is why the
    // strip is expected at 375 and not at 300.
    strip->pagingEnabled = true;
    strip->setContentSize(ui::Size { 375 * 3, 200 });
    table.setTableHeaderView(strip);
    app.settle();
    struct Case {
        const char* name;
        ui::Point finger;
        double tableMoved;
        double stripMoved;
    };
    const Case cases[] = {
        { "up: the list scrolls", { 0, -120 }, 120, 0 },
        { "left: the strip pages", { -300, 10 }, 0, 375 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both offsets go back to zero, so each case measures only its own drag.
        table.setContentOffset(ui::Point { 0, 0 });
        strip->setContentOffset(ui::Point { 0, 0 });
        EXPECT_TRUE(driver.raw().drag("#strip", c.finger));
        EXPECT_DOUBLE_EQ(table.contentOffset().y, c.tableMoved);
        EXPECT_DOUBLE_EQ(strip->contentOffset().x, c.stripMoved);
    }
}

TEST_F(ScreenTest, APanUnderTheFingerIsMovedStepByStep)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto knob = ui::View::create(ui::Rect(100, 100, 60, 60));
    knob->setIdentifier("knob");
    screen.view()->addSubview(knob);
    double travelled = 0;
    int changes = 0;
    std::vector<ui::GestureRecognizer::State> states;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        states.push_back(g.state());
        // Began and Ended are recorded above but not counted, which leaves one change for each
        // step of the drag.
        if (g.state() != ui::GestureRecognizer::State::Changed)
            return;
        ++changes;
        travelled += p.translationInView(nullptr).x;
        // The translation adds up from where it was last set. Four equal steps of 20 points give
        // 20 + 20 + 20 + 20 = 80 with this reset; without it they would read 20 + 40 + 60 + 80 =
        // 200.
        p.setTranslation(ui::Point {}, nullptr); // takes the moves one at a time
    });
    knob->addGestureRecognizer(pan);
    app.settle();
    EXPECT_TRUE(driver.raw().drag("#knob", ui::Point { 80, 0 }, 4));
    EXPECT_DOUBLE_EQ(travelled, 80);
    EXPECT_EQ(changes, 4);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), ui::GestureRecognizer::State::Began);
    EXPECT_EQ(states.back(), ui::GestureRecognizer::State::Ended);
}

}
