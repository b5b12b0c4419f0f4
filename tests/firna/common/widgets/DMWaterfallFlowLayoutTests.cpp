/*
 * Checks a waterfall layout that puts the next item in the shortest column and stacks sections
 * with optional headers and footers. A delegate supplies heights, margins and insets, a small
 * harness joins it to a collection view and a simulated screen, and preparing the layout fills a
 * list of placed elements that the cases compare with frames worked out by hand. Item widths come
 * from the view, header and footer widths from the screen. Other cases cover lookups by rectangle,
 * a missing or destroyed delegate, and items appended between two preparations.
 */
#include "firna/common/widgets/DMWaterfallFlowLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Kind { Cell,
    Header,
    Footer };

// Anything that is neither a cell nor a header counts as a footer, so an element of an unknown
// kind would be reported as one.
Kind kindOf(const ui::CollectionViewLayoutAttributes& a)
{
    if (a.category == ui::CollectionViewLayoutAttributes::Category::Cell)
        return Kind::Cell;
    return a.elementKind == ui::CollectionElementKindSectionHeader ? Kind::Header : Kind::Footer;
}

// A grid whose answers a case sets (unset answers fall back to the layout's defaults), and the
// data source of its collection view.
class GridDelegate : public DMWaterfallFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    // The data source reads its counts from here too: the outer size is the number of sections and
    // an inner size the number of items, so adding a height adds an item.
    std::vector<std::vector<double>> itemHeights; // per section
    // Keyed by section. A section without an entry gets no answer, which is different from an
    // answer of 0.
    std::map<int64_t, double> headers, footers;
    std::optional<long> columns;
    std::optional<double> columnMargin, rowMargin;
    std::optional<ui::EdgeInsets> insets;
    // Records the width passed with a height request, in the order asked, so that a case can tell
    // which width the layout worked with.
    std::vector<double> askedWidths;

    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return static_cast<long>(itemHeights.size()); }
    long numberOfItemsInSection(ui::CollectionView&, long section) override
    {
        return static_cast<long>(itemHeights.at(static_cast<size_t>(section)).size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override
    {
        return std::make_shared<ui::CollectionViewCell>();
    }

    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double itemWidth) override
    {
        askedWidths.push_back(itemWidth);
        // Checked access: an index path outside the data throws instead of reading past the end.
        return itemHeights.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
    }
    std::optional<double> heightForHeaderInSection(DMWaterfallFlowLayout&, long section) override
    {
        auto it = headers.find(section);
        return it == headers.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> heightForFooterInSection(DMWaterfallFlowLayout&, long section) override
    {
        auto it = footers.find(section);
        return it == footers.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // The section is ignored here and in the next three answers, so all sections of a grid share
    // the same columns, margins and insets.
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return columns; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return columnMargin; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return rowMargin; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return insets; }
};

// A collection view of the given width on a screen of the given width, laid out by a waterfall
// layout whose delegate and data source is `grid` (null: the layout has no delegate).
struct Grid {
    std::shared_ptr<DMWaterfallFlowLayout> layout = std::make_shared<DMWaterfallFlowLayout>();
    std::shared_ptr<ui::CollectionView> view;

    // A separate data source is needed when there is no delegate, because the delegate object
    // otherwise supplies the counts as well. Both are plain pointers, so the caller keeps the
    // objects alive while the grid is in use.
    Grid(GridDelegate* grid, double width = 375, double screenWidth = 375, ui::CollectionViewDataSource* counts = nullptr)
    {
        ui::ScreenMetrics metrics;
        metrics.width = screenWidth;
        // The screen gets its size before anything is laid out, since the width of headers and
        // footers is taken from it.
        ui::Screen::configure(metrics);
        view = ui::CollectionView::create(ui::Rect(0, 0, width, 600), layout);
        view->setDataSource(counts ? counts : grid);
        layout->setDelegate(grid);
    }
    // The screen's metrics are global, so they are put back to keep one case's width from reaching
    // the next.
    ~Grid() { ui::Screen::reset(); }
    void prepare()
    {
        view->reloadData();
        // Prepares the layout directly, so its results can be read without waiting for the view to
        // lay itself out.
        layout->prepareLayout();
    }
};

// Only the counts: for a layout without a delegate.
struct Counts : ui::CollectionViewDataSource {
    // One entry per section, holding its number of items.
    std::vector<long> items;
    long numberOfSectionsInCollectionView(ui::CollectionView&) override { return static_cast<long>(items.size()); }
    long numberOfItemsInSection(ui::CollectionView&, long section) override { return items.at(static_cast<size_t>(section)); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override
    {
        return std::make_shared<ui::CollectionViewCell>();
    }
};

// An element as a case expects it. The section stands before the item here, while the index path
// is made from the item first and then the section.
struct Placed {
    Kind kind;
    long section;
    long item;
    ui::Rect frame;
};

// The app's grids: margins 5 and no insets.
GridDelegate postGrid(std::vector<std::vector<double>> heights)
{
    GridDelegate d;
    d.itemHeights = std::move(heights);
    // Two columns with a margin of 5 in a view 375 wide make items of (375 − 5) / 2 = 185 points,
    // and the second column starts at 190.
    d.columns = 2;
    d.columnMargin = 5;
    d.rowMargin = 5;
    d.insets = ui::EdgeInsets { 0, 0, 0, 0 };
    return d;
}

// 123.4 kept in single precision, read back.
const double header1234 = static_cast<double>(static_cast<float>(123.4));

struct LayoutCase {
    std::string name;
    // Held by value, so a case carries its own data, and its address can be handed to the grid
    // while the list of cases lives.
    GridDelegate delegate;
    double width;
    double screenWidth;
    std::vector<Placed> expected; // in the order placed
    double contentHeight;
};

std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;
    {
        // The columns end at 100 and 150, so the third item goes left, starts at 100 + 5 and ends
        // at 205, which is then the tallest column and the content height.
        auto d = postGrid({ { 100, 150, 100 } });
        cases.push_back({ "second row of the left column gets the row margin", d, 375, 375,
            { { Kind::Cell, 0, 0, { 0, 0, 185, 100 } }, { Kind::Cell, 0, 1, { 190, 0, 185, 150 } },
                { Kind::Cell, 0, 2, { 0, 105, 185, 100 } } },
            205 });
    }
    {
        // Both columns end at 100. The tie goes to the left, where the last item runs from 105 to
        // 155.
        auto d = postGrid({ { 100, 100, 50 } });
        cases.push_back({ "equal columns: the leftmost wins", d, 375, 375,
            { { Kind::Cell, 0, 0, { 0, 0, 185, 100 } }, { Kind::Cell, 0, 1, { 190, 0, 185, 100 } },
                { Kind::Cell, 0, 2, { 0, 105, 185, 50 } } },
            155 });
    }
    {
        auto d = postGrid({ { 100, 80, 60, 10 } });
        d.columns = 3;
        // Two margins of 5 leave 365 points for three columns. The fourth item goes below the
        // third at 60 + 5 = 65 and ends at 75, so the first column still sets the content height
        // of 100.
        double w = (375.0 - 10) / 3;
        cases.push_back({ "three columns: the third is the shortest", d, 375, 375,
            { { Kind::Cell, 0, 0, { 0, 0, w, 100 } }, { Kind::Cell, 0, 1, { w + 5, 0, w, 80 } },
                { Kind::Cell, 0, 2, { 2 * (w + 5), 0, w, 60 } }, { Kind::Cell, 0, 3, { 2 * (w + 5), 65, w, 10 } } },
            100 });
    }
    {
        auto d = postGrid({ { 100, 50 } });
        // The value has no exact single-precision form, which the next check depends on. The
        // screen is wider than the view here, so the header is 390 points wide while the items are
        // still sized from 375.
        d.headers[0] = 123.4;
        cases.push_back({ "a header of 123.4 points: single-precision start, row margin on the first items", d, 375, 390,
            { { Kind::Header, 0, 0, { 0, 0, 390, 123.4 } }, { Kind::Cell, 0, 0, { 0, header1234 + 5, 185, 100 } },
                { Kind::Cell, 0, 1, { 190, header1234 + 5, 185, 50 } } },
            static_cast<double>(static_cast<float>(header1234 + 5 + 100)) });
    }
    {
        auto d = postGrid({ { 100, 50 } });
        // 120 is exact in single precision, so the stored start equals the computed one, the
        // columns count as empty, and no row margin is added.
        d.headers[0] = 120;
        cases.push_back({ "a header of whole points: no margin on the first items", d, 375, 375,
            { { Kind::Header, 0, 0, { 0, 0, 375, 120 } }, { Kind::Cell, 0, 0, { 0, 120, 185, 100 } },
                { Kind::Cell, 0, 1, { 190, 120, 185, 50 } } },
            220 });
    }
    {
        GridDelegate d; // default columns, margins and insets
        // Shows the defaults at work: two columns, margins of 10, and 10 points of inset at top
        // and bottom. Section 0 ends at 10 + 100 + 10 = 120, the header takes 200, the items start
        // at 320 + 10 = 330, and the taller one ends at 390, which with the bottom inset gives
        // 400.
        d.itemHeights = { { 100 }, { 50, 60 } };
        d.headers[1] = 200;
        double w = (375.0 - 10) / 2;
        cases.push_back({ "a header of 200 with the default insets: items start below it and the top inset", d, 375, 375,
            { { Kind::Cell, 0, 0, { 0, 10, w, 100 } }, { Kind::Header, 1, 0, { 0, 120, 375, 200 } },
                { Kind::Cell, 1, 0, { 0, 330, w, 50 } }, { Kind::Cell, 1, 1, { w + 10, 330, w, 60 } } },
            400 });
    }
    {
        auto d = postGrid({ { 100, 150 }, { 30 } });
        // The taller column ends at 150, so the footer starts at 160 and ends at 204, where the
        // next section begins. Its item ends at 234, and the inset is added again to give 244.
        d.insets = ui::EdgeInsets { 0, 0, 10, 0 };
        d.footers[0] = 44;
        cases.push_back({ "a footer of 44: at the tallest column with the bottom inset; the next section starts below it", d, 375, 375,
            { { Kind::Cell, 0, 0, { 0, 0, 185, 100 } }, { Kind::Cell, 0, 1, { 190, 0, 185, 150 } },
                { Kind::Footer, 0, 0, { 0, 160, 375, 44 } }, { Kind::Cell, 1, 0, { 0, 204, 185, 30 } } },
            244 });
    }
    {
        auto d = postGrid({ { 100, 50, 20 } });
        // A count of 0 would leave nothing to divide the width by. With one column the item width
        // is 375 − 12 − 8 = 355, and every item after the first starts 5 points below the one
        // before it.
        d.columns = 0;
        d.insets = ui::EdgeInsets { 0, 12, 0, 8 };
        cases.push_back({ "a column count below one lays out one column", d, 375, 375,
            { { Kind::Cell, 0, 0, { 12, 0, 355, 100 } }, { Kind::Cell, 0, 1, { 12, 105, 355, 50 } },
                { Kind::Cell, 0, 2, { 12, 160, 355, 20 } } },
            180 });
    }
    return cases;
}

TEST(DMWaterfallFlowLayout, PlacesItemsHeadersAndFooters)
{
    // Taken by reference, because the grid keeps the address of the case's delegate.
    for (auto& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        Grid grid(&c.delegate, c.width, c.screenWidth);
        grid.prepare();
        auto& layout = *grid.layout;

        const auto placed = layout.testView().attrsArray;
        // Fatal on a mismatch, since the loop below indexes both lists by the same number. The
        // lists are compared in the order of placement, so right frames in the wrong order fail
        // too.
        ASSERT_EQ(placed.size(), c.expected.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            EXPECT_EQ(kindOf(placed[i]), c.expected[i].kind);
            EXPECT_EQ(placed[i].indexPath, ui::IndexPath::forItem(c.expected[i].item, c.expected[i].section));
            // Compared with a tolerance of a few units in the last place, because thirds of a
            // width and single-precision starts are not exact.
            EXPECT_DOUBLE_EQ(placed[i].frame.x(), c.expected[i].frame.x());
            EXPECT_DOUBLE_EQ(placed[i].frame.y(), c.expected[i].frame.y());
            EXPECT_DOUBLE_EQ(placed[i].frame.width(), c.expected[i].frame.width());
            EXPECT_DOUBLE_EQ(placed[i].frame.height(), c.expected[i].frame.height());
        }
        // The layout reports a height and leaves the width at 0.
        EXPECT_EQ(layout.collectionViewContentSize().width, 0);
        EXPECT_DOUBLE_EQ(layout.collectionViewContentSize().height, c.contentHeight);
    }
}

TEST(DMWaterfallFlowLayout, SinglePrecisionStartDiffersFromTheComputedStart)
{
    // The stored start reads back as 123.40000152..., not 123.4: the first item gets the margin.
    ASSERT_NE(header1234, 123.4);
    // A single item leaves the second of the two columns empty, so the start that was stored can
    // be read there unchanged.
    auto d = postGrid({ { 10 } });
    d.headers[0] = 123.4;
    Grid grid(&d);
    grid.prepare();
    auto& layout = *grid.layout;
    // The column ends are indexed by section and then by column, and there is one section here.
    ASSERT_EQ(layout.testView().columnHeightArray.size(), 1u);
    EXPECT_EQ(layout.testView().columnHeightArray[0][1], static_cast<float>(123.4)); // the empty column keeps its start
    EXPECT_DOUBLE_EQ(layout.layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 0))->frame.y(), header1234 + 5);
}

TEST(DMWaterfallFlowLayout, WithoutDelegateEveryItemIsFlatInTheLeftColumn)
{
    Counts counts;
    counts.items = { 3 };
    Grid grid(nullptr, 375, 375, &counts);
    grid.prepare();
    const auto placed = grid.layout->testView().attrsArray;
    ASSERT_EQ(placed.size(), 3u);
    for (const auto& attributes : placed) {
        // Without a delegate the heights are 0, so an item leaves its column at the start of 10.
        // The columns stay equal, the left one wins each time, and no row margin is due, which
        // puts all three items at the same place. The width is (375 − 10) / 2 = 182.5.
        EXPECT_EQ(attributes.frame, ui::Rect(0, 10, 182.5, 0));
    }
    // The top inset of 10 plus the bottom inset of 10, with nothing between them.
    EXPECT_EQ(grid.layout->collectionViewContentSize(), (ui::Size { 0, 20 }));
}

TEST(DMWaterfallFlowLayout, ADestroyedDelegateCountsAsNone)
{
    Counts counts;
    counts.items = { 2 };
    Grid grid(nullptr, 375, 375, &counts);
    {
        // Lives only to the end of this block, so the layout is left with a delegate that no
        // longer exists.
        auto d = std::make_unique<GridDelegate>(postGrid({ { 100, 100 } }));
        grid.layout->setDelegate(d.get());
    }
    // The layout has to notice the destruction by itself, as nobody sets the delegate to null.
    EXPECT_EQ(grid.layout->delegate(), nullptr);
    grid.prepare();
    // The heights of 100 are gone with the delegate: a content height of 20 is what the insets
    // alone give.
    EXPECT_EQ(grid.layout->collectionViewContentSize(), (ui::Size { 0, 20 }));
}

TEST(DMWaterfallFlowLayout, NoSectionsGiveAnEmptyContentSize)
{
    auto d = postGrid({});
    Grid grid(&d);
    grid.prepare();
    // Without a section no insets are counted either, so the height is 0 and not 20.
    EXPECT_EQ(grid.layout->collectionViewContentSize(), (ui::Size { 0, 0 }));
    EXPECT_TRUE(grid.layout->layoutAttributesForElementsInRect({}).empty());
    // An index path that was not placed gives an empty answer instead of failing.
    EXPECT_FALSE(grid.layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
    // The same without a collection view.
    DMWaterfallFlowLayout alone;
    // Preparing must cope with the missing view, from which the width and the counts would
    // otherwise come.
    alone.prepareLayout();
    EXPECT_EQ(alone.collectionViewContentSize(), (ui::Size { 0, 0 }));
}

TEST(DMWaterfallFlowLayout, PreparingAgainStartsFromScratchWithTheNewWidth)
{
    auto d = postGrid({ { 100, 150, 100 } });
    Grid grid(&d);
    grid.prepare();
    // Changes the width between two preparations, with the data left as it was.
    grid.view->setFrame(ui::Rect(0, 0, 320, 600));
    grid.prepare();
    auto& layout = *grid.layout;
    // Still three elements: the second preparation replaces the first list instead of adding to
    // it.
    ASSERT_EQ(layout.testView().attrsArray.size(), 3u);
    // The new item width is (320 − 5) / 2 = 157.5. The third item again goes under the shorter
    // left column, at 100 + 5.
    EXPECT_EQ(layout.layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(2, 0))->frame, ui::Rect(0, 105, 157.5, 100));
    EXPECT_EQ(layout.testView().columnHeightArray.size(), 1u);
    // The heights are asked for again with the new width, as they may depend on it.
    EXPECT_DOUBLE_EQ(d.askedWidths.back(), 157.5);
}

TEST(DMWaterfallFlowLayout, SupplementaryQueriesAnswerHeadersAndFootersOnly)
{
    auto d = postGrid({ { 100 }, { 50 } });
    // Section 0 has a header and no footer, section 1 the reverse, so both kinds are asked for
    // where they exist and where they don't. The header ends at 40 and the item below it at 140.
    d.headers[0] = 40;
    d.footers[1] = 30;
    Grid grid(&d, 375, 414);
    grid.prepare();
    auto& layout = *grid.layout;
    const std::string header = ui::CollectionElementKindSectionHeader, footer = ui::CollectionElementKindSectionFooter;

    auto top = layout.layoutAttributesForSupplementaryViewOfKind(header, ui::IndexPath::forItem(0, 0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->frame, ui::Rect(0, 0, 414, 40));
    EXPECT_FALSE(layout.layoutAttributesForSupplementaryViewOfKind(footer, ui::IndexPath::forItem(0, 0)));
    EXPECT_FALSE(layout.layoutAttributesForSupplementaryViewOfKind(header, ui::IndexPath::forItem(0, 1)));
    auto bottom = layout.layoutAttributesForSupplementaryViewOfKind(footer, ui::IndexPath::forItem(0, 1));
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->frame, ui::Rect(0, 190, 414, 30)); // section 1 starts at 140, its item ends at 190
    // A kind the layout does not know gets an empty answer, even at an index path that does have a
    // header.
    EXPECT_FALSE(layout.layoutAttributesForSupplementaryViewOfKind("badge", ui::IndexPath::forItem(0, 0)));
    EXPECT_EQ(layout.collectionViewContentSize().height, 220);
}

TEST(DMWaterfallFlowLayout, TheCollectionViewBuildsOnlyTheVisibleTiles)
{
    std::vector<double> heights(40, 330);
    auto d = postGrid({ heights });
    Grid grid(&d);
    // Lets the view run its own layout pass, so this case also covers how the view asks the layout
    // for the elements in sight.
    grid.view->layoutIfNeeded();
    EXPECT_EQ(grid.view->contentSize().height, 20 * 330 + 19 * 5);
    auto visible = grid.view->visibleCells();
    // The rows start at 0, 335 and 670, and the third is already below the 600 points of the view.
    EXPECT_EQ(visible.size(), 4u); // two rows of two in 600 points
    // Item 3 is the fourth one: the right column of the second row, at x = 190 and y = 330 + 5.
    auto* third = grid.view->cellForItemAtIndexPath(ui::IndexPath::forItem(3, 0));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->frame(), ui::Rect(190, 335, 185, 330));
}

TEST(DMWaterfallFlowLayout, ARectGetsExactlyTheElementsItMeets)
{
    // Two sections with headers and footers and uneven items, and a grid whose negative height
    // breaks the top-to-bottom order: each answers what a scan of every element answers.
    auto ordered = postGrid({ { 330, 365, 200, 330, 365, 120, 330 }, { 365, 330, 330 } });
    ordered.headers = { { 0, 120 }, { 1, 40 } };
    ordered.footers = { { 0, 30 } };
    auto disordered = postGrid({ { 330, -500, 365, 330, 200 } });
    // The addresses are used rather than copies, because the grid keeps a pointer to its delegate.
    for (auto* d : { &ordered, &disordered }) {
        Grid grid(d);
        grid.prepare();
        const double bottom = grid.layout->collectionViewContentSize().height;
        // Starts well above the content and ends below it, so rectangles that meet nothing are
        // tried as well. Steps of 37 shift the rectangle against the edges of the elements from
        // one round to the next.
        for (double top = -700; top < bottom + 100; top += 37) {
            // From a sliver that can fall between two rows to a rectangle as tall as the view.
            for (double height : { 1.0, 120.0, 600.0 }) {
                const ui::Rect rect(0, top, 375, height);
                SCOPED_TRACE(std::to_string(top) + " + " + std::to_string(height));
                std::vector<ui::IndexPath> expected, found;
                // The kinds are kept beside the index paths because a section's header, its footer
                // and its first item share the same index path.
                std::vector<Kind> expectedKinds, foundKinds;
                // The plain scan serves as the reference, whatever shortcut the layout takes for
                // its own answer.
                for (const auto& a : grid.layout->testView().attrsArray)
                    if (a.frame.intersects(rect))
                        expected.push_back(a.indexPath), expectedKinds.push_back(kindOf(a));
                for (const auto& a : grid.layout->layoutAttributesForElementsInRect(rect))
                    found.push_back(a.indexPath), foundKinds.push_back(kindOf(a));
                // Compares the sequences and not just the sets, so an element that is missing,
                // repeated or out of order fails.
                EXPECT_EQ(found, expected);
                EXPECT_EQ(foundKinds, expectedKinds);
            }
        }
    }
}

}

namespace {

// Lists the frames in the order of placement, so two layouts can be compared in one step.
std::vector<ui::Rect> framesOf(const DMWaterfallFlowLayout& layout)
{
    std::vector<ui::Rect> frames;
    for (const auto& a : layout.testView().attrsArray)
        frames.push_back(a.frame);
    return frames;
}

TEST(DMWaterfallFlowLayout, AppendedItemsArePlacedAsAFreshLayoutPlacesThem)
{
    // An absent inset value means that the delegate gives no answer, so the layout's default
    // insets apply in that case.
    struct Case {
        const char* what;
        std::optional<ui::EdgeInsets> insets;
        std::map<int64_t, double> header;
    } cases[] = {
        { "the app's grid", ui::EdgeInsets { 5, 5, 5, 5 }, {} },
        { "no insets", std::nullopt, {} },
        { "a header: everything again", ui::EdgeInsets { 5, 5, 5, 5 }, { { 0, 40.5 } } },
    };
    for (const auto& c : cases) {
        GridDelegate grown = postGrid({ { 330, 365, 330, 330, 365 } });
        grown.insets = c.insets;
        grown.headers = c.header;
        Grid grid(&grown);
        grid.prepare();
        // The heights are added to the delegate that is already in use, after a first preparation
        // has placed five items.
        for (double h : { 365.0, 330.0, 330.0, 365.0, 330.0, 365.0, 330.0 })
            grown.itemHeights[0].push_back(h);
        // Tells the layout that the existing items stay as they are. It comes after the data has
        // changed and before the next preparation, which can then go on from the stored column
        // ends.
        grid.layout->itemsAppended();
        grid.prepare();

        // The same twelve items in a new layout that has never seen the shorter list, which gives
        // the frames to compare with.
        GridDelegate fresh = grown;
        Grid again(&fresh);
        again.prepare();
        EXPECT_EQ(framesOf(*grid.layout), framesOf(*again.layout)) << c.what;
        EXPECT_EQ(grid.layout->collectionViewContentSize(), again.layout->collectionViewContentSize()) << c.what;
        // The column ends must match as well, because a further append would continue from them
        // and carry any difference on.
        EXPECT_EQ(grid.layout->testView().columnHeightArray, again.layout->testView().columnHeightArray) << c.what;
    }

    // Fewer items than before (a new first page): placed again from the top.
    GridDelegate shrunk = postGrid({ { 330, 365, 330, 330 } });
    shrunk.insets = ui::EdgeInsets { 5, 5, 5, 5 };
    Grid grid(&shrunk);
    grid.prepare();
    shrunk.itemHeights[0] = { 365, 365 };
    // The same call as for added items, though the list has become shorter, so the layout must
    // find out from the counts that its old placement no longer holds.
    grid.layout->itemsAppended();
    grid.prepare();
    ASSERT_EQ(grid.layout->testView().attrsArray.size(), 2u);
    // The first item was 330 high before, so a height of 365 shows that it was placed anew and not
    // kept.
    EXPECT_EQ(grid.layout->testView().attrsArray[0].frame.height(), 365);
}

}
