// Tables and collections: only visible rows are built, cells are reused, selection, layouts.
#include "AppHarness.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class RowCell : public ui::TableViewCell {
public:
    RowCell()
        : TableViewCell(ui::TableViewCellStyle::Default, "RowCell")
    {
    }
    void prepareForReuse() override { ++reuses; }
    int reuses = 0;
};

// A screen that is its own data source and delegate and notes what the table asks of it. Row 0 is
// 100 high and the others 50, so row r from 1 on starts at 50 + 50r, and n rows take 100 + 50(n −
// 1).
class ListScreen : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    long rows = 100;
    std::vector<ui::IndexPath> asked;
    std::vector<ui::IndexPath> selected;
    std::vector<ui::IndexPath> heightsAsked;
    std::shared_ptr<ui::TableView> tableview;

    long numberOfRowsInSection(ui::TableView&, long) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        asked.push_back(path);
        // A dequeued cell may have shown another row before, so its text is set on every call.
        auto cell = table.dequeueReusableCell("RowCell", path);
        cell->textLabel().setText("行" + std::to_string(path.row));
        return cell;
    }
    // Heights are noted apart from cells, as the table also wants them for rows it builds no cell
    // for.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override
    {
        heightsAsked.push_back(path);
        return path.row == 0 ? 100 : 50;
    }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        selected.push_back(path);
        table.deselectRowAtIndexPath(path, true);
    }

protected:
    void viewDidLoad() override
    {
        tableview = ui::TableView::create(view()->bounds());
        tableview->setIdentifier("tableview");
        // With no automatic inset, offset 0 is the top of row 0 and the positions in the tests
        // hold as written.
        tableview->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        tableview->registerCellClass<RowCell>("RowCell");
        tableview->setDataSource(this);
        tableview->setDelegate(this);
        view()->addSubview(tableview);
    }
};

TEST_F(ScreenTest, TableBuildsOnlyVisibleRowsAndReusesCellsWhileScrolling)
{
    auto& screen = app.showRoot<ListScreen>();
    auto& table = *screen.tableview;
    // 667 high: row 0 (100) and rows 1 to 12 (50 each) reach 700.
    EXPECT_EQ(table.indexPathsForVisibleRows().size(), 13u);
    EXPECT_EQ(table.cellsMade(), 13u);
    EXPECT_EQ(table.contentSize().height, 100 + 99 * 50);
    screen.asked.clear();

    // Now 500 to 1167 is in view, rows 9 to 22. Rows 13 to 22 are new, ten in all; rows 0 to 8
    // gave back nine cells, so one more is made and the total goes from 13 to 14.
    EXPECT_TRUE(driver.scroll("#tableview", 500));
    auto visible = table.indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front().row, 9) << "row 9 spans 500 to 550";
    EXPECT_EQ(visible.back().row, 22);
    EXPECT_EQ(screen.asked.size(), 10u) << "only the rows that came into view were asked for";
    EXPECT_EQ(table.cellsMade(), 14u) << "scrolled-out cells were reused";
    EXPECT_EQ(table.visibleCells().size(), visible.size());
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath { 0, 0 }), nullptr);

    EXPECT_TRUE(driver.scroll("#tableview", 100000));
    // The content is 5050 high, so the furthest offset is 5050 − 667 = 4383.
    EXPECT_EQ(table.contentOffset().y, table.contentSize().height - 667) << "springs back to the end";
    EXPECT_EQ(table.indexPathsForVisibleRows().back().row, 99);
    EXPECT_LE(table.cellsMade(), 16u);
}

TEST_F(ScreenTest, TappingARowSelectsItThroughTheDelegate)
{
    auto& screen = app.showRoot<ListScreen>();
    EXPECT_TRUE(driver.tap("行3"));
    // Row 60 starts at 3050, far below the screen, and can still be selected. Rows run from 0 to
    // 99 in a single section, so row 100 and section 1 are refused below.
    EXPECT_TRUE(driver.selectRow("#tableview", 0, 60));
    EXPECT_EQ(screen.selected, (std::vector<ui::IndexPath> { { 0, 3 }, { 0, 60 } }));
    EXPECT_FALSE(screen.tableview->indexPathForSelectedRow()) << "the delegate deselected it";
    EXPECT_FALSE(driver.selectRow("#tableview", 0, 100));
    EXPECT_FALSE(driver.selectRow("#tableview", 1, 0));
}

TEST_F(ScreenTest, ReloadAsksAgainAndDropsRowsThatAreGone)
{
    auto& screen = app.showRoot<ListScreen>();
    auto& table = *screen.tableview;
    // Selecting in code does not reach `didSelectRowAtIndexPath`, which would have deselected the
    // row at once; hence the cell is still selected on the next line.
    table.selectRowAtIndexPath(ui::IndexPath { 0, 5 }, false, ui::TableViewScrollPosition::None);
    EXPECT_TRUE(table.cellForRowAtIndexPath(ui::IndexPath { 0, 5 })->isSelected());
    // Row 5, the selected one, is gone after this reload, and no selection may be left pointing at
    // it.
    screen.rows = 3;
    screen.asked.clear();
    table.reloadData();
    EXPECT_EQ(screen.asked.size(), 3u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_FALSE(table.indexPathForSelectedRow());
    screen.rows = 0;
    table.reloadData();
    EXPECT_TRUE(table.visibleCells().empty());
    EXPECT_EQ(table.contentSize().height, 0);
    EXPECT_NE(app.dump().find("TableView#tableview (0,0,375,667) rows=0"), std::string::npos) << app.dump();
}

TEST_F(ScreenTest, RowsAddedAtTheEndAskOnlyTheirOwnHeights)
{
    auto& screen = app.showRoot<ListScreen>();
    auto& table = *screen.tableview;
    table.scrollToRowAtIndexPath(ui::IndexPath { 0, 99 }, ui::TableViewScrollPosition::Bottom, false);
    screen.heightsAsked.clear();
    // The source gives the new count before the insert is announced. The two paths come in reverse
    // order, yet the heights are asked in row order, and those of the first 100 rows are not asked
    // again.
    screen.rows = 102;
    table.insertRowsAtIndexPaths({ { 0, 101 }, { 0, 100 } });
    EXPECT_EQ(screen.heightsAsked, (std::vector<ui::IndexPath> { { 0, 100 }, { 0, 101 } }));
    EXPECT_EQ(table.contentSize().height, 100 + 101 * 50);
    EXPECT_EQ(table.rectForRowAtIndexPath({ 0, 101 }), ui::Rect(0, 100 + 100 * 50, 375, 50));
    EXPECT_EQ(table.numberOfRowsInSection(0), 102);
    table.scrollToRowAtIndexPath(ui::IndexPath { 0, 101 }, ui::TableViewScrollPosition::Bottom, false);
    EXPECT_TRUE(driver.shows("行101"));

    // A row anywhere else reloads, and so does a count that does not add up.
    screen.heightsAsked.clear();
    screen.rows = 103;
    table.insertRowsAtIndexPaths({ { 0, 0 } });
    EXPECT_EQ(screen.heightsAsked.size(), 103u);
    // The source grows by two, from 103 to 105, while one path is announced; the table ends up
    // with the source's count.
    screen.rows = 105;
    table.insertRowsAtIndexPaths({ { 0, 103 } });
    EXPECT_EQ(table.numberOfRowsInSection(0), 105);
    EXPECT_EQ(table.contentSize().height, 100 + 104 * 50);
}

TEST(TableSections, HeadersFootersAndTheTableHeaderTakeTheirPlaces)
{
    struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
        long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
        long numberOfRowsInSection(ui::TableView&, long s) override { return s == 0 ? 2 : 1; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override
        {
            return t.dequeueReusableCell("c", p);
        }
        // An empty title leaves section 1 without a header, neither a place nor a view.
        std::string titleForHeaderInSection(ui::TableView&, long s) override { return s == 0 ? "常用" : ""; }
        double heightForFooterInSection(ui::TableView&, long s) override { return s == 0 ? 10 : 0; }
    } source;
    auto table = ui::TableView::create(ui::Rect(0, 0, 375, 600));
    table->setTableHeaderView(ui::View::create(ui::Rect(0, 0, 375, 120)));
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->layoutIfNeeded();
    // Down the page: the table's header takes 0 to 120, the section header 28 up to 148, two rows
    // of 44 up to 236 and the footer 10 up to 246, where the row of section 1 starts. The source
    // gives neither 28 nor 44; they are the table's own defaults. The point at y = 200 falls in
    // row 1, which spans 192 to 236.
    EXPECT_EQ(table->rectForHeaderInSection(0), ui::Rect(0, 120, 375, 28));
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath { 0, 0 }), ui::Rect(0, 148, 375, 44));
    EXPECT_EQ(table->rectForFooterInSection(0), ui::Rect(0, 236, 375, 10));
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0) << "no title, no header";
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath { 1, 0 }).y(), 246);
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->headerViewForSection(1), nullptr);
    EXPECT_EQ(table->indexPathForRowAtPoint(ui::Point { 10, 200 }), (ui::IndexPath { 0, 1 }));
}

// A custom layout: a single column of items 30 high, answering every element whatever the
// rectangle (as a waterfall does), with a header.
class ColumnLayout : public ui::CollectionViewLayout {
public:
    int prepared = 0;
    void prepareLayout() override
    {
        ++prepared;
        all.clear();
        // The header goes in first, so item i is at index i + 1, and
        // `layoutAttributesForItemAtIndexPath` counts on this. Item i starts at 40 + 30i, the
        // first one right under the header.
        all.push_back(ui::CollectionViewLayoutAttributes::forSupplementaryView(ui::CollectionElementKindSectionHeader, { 0, 0 }, ui::Rect(0, 0, 375, 40)));
        long n = collectionView()->numberOfItemsInSection(0);
        for (long i = 0; i < n; ++i)
            all.push_back(ui::CollectionViewLayoutAttributes::forCell({ 0, i }, ui::Rect(0, 40 + 30.0 * double(i), 375, 30)));
    }
    // The rectangle is ignored, which leaves it to the collection view to pick out the elements in
    // view.
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const ui::Rect&) override { return all; }
    std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const ui::IndexPath& p) override
    {
        return all[static_cast<size_t>(p.row) + 1];
    }
    // The lower edge of the last element: 40 with the header alone, 130 with three items, and 0
    // before the first `prepareLayout`.
    ui::Size collectionViewContentSize() override { return ui::Size { 0, all.empty() ? 0 : all.back().frame.maxY() }; }
    std::vector<ui::CollectionViewLayoutAttributes> all;
};

class GridSource : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateFlowLayout {
public:
    long count = 1000;
    std::vector<ui::IndexPath> picked;
    long numberOfItemsInSection(ui::CollectionView&, long) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& p) override
    {
        return cv.dequeueReusableCell("cell", p);
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& cv, const std::string& kind, const ui::IndexPath& p) override
    {
        return cv.dequeueReusableSupplementaryView(kind, "header", p);
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override { picked.push_back(p); }
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewFlowLayout&, const ui::IndexPath& p) override
    {
        // Item 2 has a size of its own; an empty answer leaves the others to the layout's
        // `itemSize`.
        if (p.row == 2)
            return ui::Size { 100, 60 };
        return std::nullopt;
    }
};

TEST_F(ScreenTest, CollectionBuildsOnlyVisibleElementsOfACustomLayout)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto layout = std::make_shared<ColumnLayout>();
    auto cv = ui::CollectionView::create(ui::Rect(0, 0, 375, 400), layout);
    cv->setIdentifier("CollectionView");
    cv->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    GridSource source;
    cv->registerCellClass<ui::CollectionViewCell>("cell");
    cv->registerSupplementaryView(ui::CollectionElementKindSectionHeader, "header", [] { return std::make_shared<ui::CollectionReusableView>(); });
    cv->setDataSource(&source);
    cv->setDelegate(&source);
    screen.view()->addSubview(cv);
    app.window().layoutIfNeeded();
    EXPECT_EQ(layout->prepared, 1);
    EXPECT_EQ(cv->contentSize().height, 40 + 30000);
    // 400 high: the header (40) and 12 items (40..400).
    EXPECT_EQ(cv->visibleCells().size(), 12u);
    EXPECT_NE(cv->supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader, { 0, 0 }), nullptr);
    // Now 3000 to 3400 is in view. Item 98 spans 2980 to 3010 and item 111 ends at 3400, so 14
    // items show. Without reuse they would come on top of the 12 cells already made and break the
    // limit of 14.
    EXPECT_TRUE(driver.scroll("#CollectionView", 3000));
    EXPECT_EQ(cv->indexPathsForVisibleItems().front().row, 98);
    EXPECT_EQ(cv->supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader, { 0, 0 }), nullptr);
    EXPECT_LE(cv->cellsMade(), 14u);
    EXPECT_EQ(layout->prepared, 1) << "scrolling does not prepare again";
    EXPECT_TRUE(driver.selectItem("#CollectionView", 0, 500));
    EXPECT_EQ(source.picked, (std::vector<ui::IndexPath> { { 0, 500 } }));
    // The list shrinks while scrolled far past its new end at 130, so the offset is set back to 0
    // before the three items are counted.
    source.count = 3;
    cv->reloadData();
    EXPECT_EQ(layout->prepared, 2);
    cv->setContentOffset(ui::Point { 0, 0 });
    EXPECT_EQ(cv->visibleCells().size(), 3u);
}

TEST(FlowLayout, ItemsFillLinesLeftToRightWithSpacingAndInsets)
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->itemSize = ui::Size { 100, 50 };
    layout->minimumInteritemSpacing = 10;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = ui::EdgeInsets { 10, 20, 10, 20 };
    layout->headerReferenceSize = ui::Size { 0, 30 };
    auto cv = ui::CollectionView::create(ui::Rect(0, 0, 375, 600), layout);
    GridSource source;
    source.count = 5;
    cv->setDataSource(&source);
    cv->setDelegate(&source);
    cv->registerCellClass<ui::CollectionViewCell>("cell");
    cv->layoutIfNeeded();
    // Room 335: three items of 100 with two gaps of 10 = 320 fit on a line.
    // The 60-high item (its size from the delegate) makes the line 60 high; the others are centred.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath({ 0, 0 })->frame, ui::Rect(20, 45, 100, 50));
    // The gaps stay at the minimum of 10: 20 + 100 + 10 = 130, then 240. The 15 points left over
    // remain at the right end and are not shared out between the items.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath({ 0, 1 })->frame, ui::Rect(130, 45, 100, 50));
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath({ 0, 2 })->frame, ui::Rect(240, 40, 100, 60));
    // A fourth item on the first line would need 430 of the 335 points, so it opens the second at
    // 40 + 60 + 5 = 105. That line has no tall item, so it is 50 high with nothing to centre.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath({ 0, 3 })->frame, ui::Rect(20, 105, 100, 50));
    EXPECT_EQ(cv->contentSize(), (ui::Size { 375, 30 + 10 + 60 + 5 + 50 + 10 }));
}

}

namespace {

// A cell whose content is `lines` rows of 20 points.
class TallCell : public ui::TableViewCell {
public:
    TallCell()
        : TableViewCell(ui::TableViewCellStyle::Default, "TallCell")
    {
    }
    int lines = 1;
    // The width last passed to `fittingHeight`, or −1 while the cell has not been measured.
    double measuredAt = -1;
    double fittingHeight(double width) override
    {
        measuredAt = width;
        return 20.0 * lines;
    }
};

// Gives no row heights, so the table goes by its own `rowHeight`, which the tests set to
// `AutomaticDimension`.
class SelfSizing : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<int> lines;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(lines.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        // The cast succeeds because the tests register `TallCell` under this name; another class
        // there would give null, which the next line would write through. `lines` is set on every
        // call, since a reused cell keeps its old count and the height is worked out from it.
        auto cell = std::dynamic_pointer_cast<TallCell>(table.dequeueReusableCell("TallCell", path));
        cell->lines = lines[static_cast<size_t>(path.row)];
        return cell;
    }
};

TEST(SelfSizingRows, BuiltRowsTakeTheirFittingHeightOthersTheEstimate)
{
    SelfSizing source;
    source.lines = std::vector<int>(1000, 1);
    source.lines[0] = 3;
    source.lines[2] = 5;
    auto table = ui::TableView::create(ui::Rect(0, 0, 320, 200));
    table->registerCellClass<TallCell>("TallCell");
    table->rowHeight = ui::AutomaticDimension;
    // Well above the 20 points of a one-line row, so that measured and estimated one-line rows can
    // be told apart.
    table->estimatedRowHeight = 100;
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->reloadData();

    // The rows on screen are measured at the table's width and placed one under the other.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }), ui::Rect(0, 0, 320, 60));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }), ui::Rect(0, 60, 320, 20));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 2 }), ui::Rect(0, 80, 320, 100));
    auto* built = dynamic_cast<TallCell*>(table->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->measuredAt, 320);
    EXPECT_EQ(built->frame().height(), 20);
    // The rest count the estimate until they are built.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 500 }).height(), 100);
    EXPECT_LT(table->visibleCells().size(), 10u) << "only the rows on screen are built";

    // A reload of one row measures it again.
    source.lines[1] = 2;
    table->reloadRowsAtIndexPaths({ { 0, 1 } });
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }).height(), 40);
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 2 }).minY(), 100);
}

// A tall row read at its bottom (its "more replies" there) grows when reloaded: the list stays
// where it was and the row grows downwards, so what it gained comes into view under the finger.
TEST(SelfSizingRows, AReloadedRowKeepsTheContentOnScreenInPlace)
{
    SelfSizing source;
    source.lines = std::vector<int>(50, 1);
    source.lines[0] = 2;
    source.lines[1] = 15; // 300 points
    auto table = ui::TableView::create(ui::Rect(0, 0, 320, 200));
    table->registerCellClass<TallCell>("TallCell");
    table->rowHeight = ui::AutomaticDimension;
    table->estimatedRowHeight = 44;
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->reloadData();
    // Rows 0 and 1 are 40 and 300 high, so row 1 ends at 340: with 290 to 490 in view, its last 50
    // points show.
    table->setContentOffset(ui::Point { 0, 290 });
    table->layoutIfNeeded();
    ASSERT_EQ(table->rectForRowAtIndexPath({ 0, 1 }), ui::Rect(0, 40, 320, 300));
    const ui::Point below = table->rectForRowAtIndexPath({ 0, 2 }).origin;
    ASSERT_EQ(below.y, 340);

    source.lines[1] = 20; // three more replies: 100 points more
    // Row 1 now spans 40 to 440. Its top stays above the screen and the offset is kept, so the 100
    // points gained appear from 340 on and push row 2 down to 440, still within view.
    table->reloadRowsAtIndexPaths({ { 0, 1 } });
    EXPECT_EQ(table->contentOffset().y, 290) << "no jump";
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }), ui::Rect(0, 40, 320, 400)) << "measured again, in its place";
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 2 }).minY(), 440) << "the rows below move by what it gained";
    ASSERT_NE(table->cellForRowAtIndexPath({ 0, 1 }), nullptr) << "the row is still on screen";
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 1 })->frame().height(), 400);
}

}
