/*
 * Tests a title bar with its swipeable page container, and a paging view that nests scrolling
 * lists under a header. Bar and container drive each other: selecting a title moves the container,
 * and a swipe blends the titles until it comes to rest and selects one. In the paging view a drag
 * is shared between the main table and the shown list, depending on how far each has scrolled.
 * Pages and lists are created on demand by callbacks, and the fixtures count or collect them to
 * show when that happens.
 */
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/category/PagingView.h"

#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

class Page : public ui::ViewController {
protected:
    void viewDidLoad() override { loaded = true; }

public:
    bool loaded = false;
};

// Joins a three-title bar to a three-page container, each 300 wide, and records selections and how
// often each page is made. The bar gets only a plain pointer to the container, so the fixture's
// shared pointer is what keeps it alive.
struct Category : ::testing::Test {
    void SetUp() override
    {
        bar = category::TitleBar::create(ui::Rect(0, 0, 300, 50), { "发布中", "已取消", "进行中" });
        bar->titleColor = ui::Color::rgba(0, 0, 0, 1);
        bar->titleSelectedColor = ui::Color::rgba(1, 1, 1, 1);
        bar->cellWidthZoomEnabled = true;
        bar->cellWidthZoomScale = 1.2;
        bar->didSelect = [this](long index) { selected.push_back(index); };
        // The settings above are plain fields, so the bar is reloaded once they are all set.
        bar->reload();
        container = category::ListContainer::create(ui::Rect(0, 50, 300, 400), 3, [this](long index) {
            ++made[index];
            auto page = std::make_shared<Page>();
            page->view(); // the page's view loads as it is made
            return page;
        });
        bar->setListContainer(container.get());
        container->showPage(0);
    }
    // Takes the title at an index to be the subview at that index. That holds while the indicator
    // comes last; with the Background style it comes first and every title moves up by one.
    ui::Color colourOf(long index)
    {
        auto* button = dynamic_cast<ui::Button*>(bar->subviews()[static_cast<size_t>(index)].get());
        return button->currentTitleColor();
    }
    std::shared_ptr<category::TitleBar> bar;
    std::shared_ptr<category::ListContainer> container;
    std::vector<long> selected;
    int made[3] = {};
};

TEST_F(Category, PagesAreMadeOnceWhenFirstShownWithTheirViewsLoaded)
{
    EXPECT_EQ(made[0], 1);
    EXPECT_EQ(made[1], 0);
    auto* first = dynamic_cast<Page*>(container->page(0));
    ASSERT_TRUE(first && first->loaded);
    bar->selectItemAtIndex(2);
    EXPECT_EQ(made[2], 1);
    EXPECT_EQ(container->currentIndex(), 2);
    // Page 2 begins at 2 * 300 = 600.
    EXPECT_EQ(container->scrollView().contentOffset().x, 600);
    EXPECT_EQ(container->page(2)->view()->frame(), ui::Rect(600, 0, 300, 400));
    bar->selectItemAtIndex(0);
    bar->selectItemAtIndex(2);
    EXPECT_EQ(made[2], 1);
    // Each change of title is reported, but the second visit to page 2 reuses the page made
    // before. Page 0, shown by the fixture directly, was never reported.
    EXPECT_EQ(selected, (std::vector<long> { 2, 0, 2 }));
    auto* indicator = bar->viewWithIdentifier("indicator");
    ASSERT_TRUE(indicator);
    // Each title has 300 / 3 = 100 points, so the third is centred at 250 and a 15 wide indicator
    // starts at 242.5. It sits on the bottom edge: 50 - 4 = 46.
    EXPECT_EQ(indicator->frame(), ui::Rect(242.5, 46, 15, 4));
    EXPECT_EQ(indicator->layer().cornerRadius, 2);
}

TEST_F(Category, ASwipeBlendsTheTitlesAndSelectsWhereItComesToRest)
{
    auto& scroll = container->scrollView();
    // Half of a 300 wide page, so both titles are halfway: each colour channel between 0 and 1 is
    // 0.5, and the scale is 1 + 0.5 * (1.2 - 1) = 1.1.
    scroll.drag(150, 0);
    EXPECT_EQ(colourOf(0), ui::Color::rgba(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(colourOf(1), ui::Color::rgba(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(colourOf(2), ui::Color::rgba(0, 0, 0, 1));
    EXPECT_DOUBLE_EQ(bar->titleScale(0), 1.1);
    EXPECT_DOUBLE_EQ(bar->titleScale(1), 1.1);
    EXPECT_EQ(made[1], 0) << "nothing is made before the swipe ends";
    // Brings the swipe to 180, past the half page of 150, so the release settles on page 1.
    scroll.drag(30, 0);
    scroll.release();
    EXPECT_EQ(container->currentIndex(), 1);
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(selected, std::vector<long> { 1 });
    EXPECT_EQ(made[1], 1);
    EXPECT_EQ(colourOf(1), ui::Color::rgba(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(bar->titleScale(1), 1.2);
    EXPECT_DOUBLE_EQ(bar->titleScale(0), 1);

    // A swipe that springs back keeps the page.
    scroll.drag(100, 0);
    // Only 100 of the 150 needed, so the container returns to page 1 and no second selection is
    // reported.
    scroll.release();
    EXPECT_EQ(container->currentIndex(), 1);
    EXPECT_EQ(selected, std::vector<long> { 1 });
    EXPECT_EQ(colourOf(1), ui::Color::rgba(1, 1, 1, 1));
}

}

namespace {

TEST(CategoryBar, PackedTitlesTakeTheirTextWidthAndSpacing)
{
    auto bar = category::TitleBar::create(ui::Rect(0, 0, 110, 46), { "最新", "热门" });
    bar->titleFontSize = 15;
    bar->averageCellSpacingEnabled = false;
    bar->reload();
    // Two CJK characters at 15 pt are 30 pt wide, 31.5 in the selected title's bold: each cell
    // holds its title as drawn, so none ends with an ellipsis; 20 pt before each.
    EXPECT_EQ(bar->itemFrame(0), ui::Rect(20, 0, 31.5, 46));
    // 20 + 31.5 + 20 = 71.5.
    EXPECT_EQ(bar->itemFrame(1), ui::Rect(71.5, 0, 30, 46));
    bar->cellWidthIncrement = 10;
    bar->cellSpacing = 5;
    bar->reload();
    // The first cell is now 31.5 + 10 = 41.5 wide and starts at 5, so the second starts at 5 +
    // 41.5 + 5 = 51.5 and is 30 + 10 wide.
    EXPECT_EQ(bar->itemFrame(1), ui::Rect(51.5, 0, 40, 46));
    // The indicator stands under the selected title.
    bar->selectItemAtIndex(1);
    auto* indicator = bar->subviews().back().get();
    // The bold width moves with the selection: the first cell shrinks to 40, so the second starts
    // at 5 + 40 + 5 = 50 and grows to 41.5. Its middle is 50 + 20.75 = 70.75.
    EXPECT_EQ(bar->itemFrame(1), ui::Rect(50, 0, 41.5, 46));
    EXPECT_DOUBLE_EQ(indicator->frame().midX(), 70.75);
    // Zoomed, the selected cell grows with its title.
    bar->cellWidthZoomEnabled = true;
    bar->reload();
    // Text width, times the default zoom of 1.1, times 1.05 for bold, plus the increment, which is
    // not scaled: 34.65 + 10 = 44.65.
    EXPECT_DOUBLE_EQ(bar->itemFrame(1).width(), 30 * 1.1 * 1.05 + 10);
    // Even shares when asked.
    bar->averageCellSpacingEnabled = true;
    bar->reload();
    // Text widths, increment and spacing no longer count: 110 / 2 = 55 for each title.
    EXPECT_EQ(bar->itemFrame(1), ui::Rect(55, 0, 55, 46));
}

TEST(CategoryBar, FixedWidthTwoLineTitlesOverABlock)
{
    auto bar = category::TitleBar::create(ui::Rect(0, 0, 300, 65), { "周六\n01-20", "周一\n01-22" });
    bar->averageCellSpacingEnabled = false;
    bar->cellWidth = 65;
    bar->cellSpacing = 0;
    bar->indicatorStyle = category::TitleBar::IndicatorStyle::Background;
    bar->backgroundIndicatorHeight = 65;
    // Supplies the drawn title for both states, so the button holds a separate text for Selected
    // before it is ever selected.
    bar->attributedTitle = [](long index, bool selected) {
        return ui::AttributedString(std::to_string(index), std::nullopt, selected ? ui::Color::whiteColor() : ui::Color::black());
    };
    bar->reload();
    EXPECT_EQ(bar->itemFrame(1), ui::Rect(65, 0, 65, 65));
    auto* indicator = bar->subviews().front().get();
    EXPECT_EQ(indicator->identifier(), "indicator") << "the block lies behind the titles";
    EXPECT_EQ(indicator->frame(), ui::Rect(0, 0, 65, 65));
    // Index 2 is the second title, because the block takes index 0.
    auto* second = dynamic_cast<ui::Button*>(bar->subviews()[2].get());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->attributedTitleForState(ui::ControlState::Selected)->runs[0].color, ui::Color::whiteColor());
    bar->selectItemAtIndex(1);
    EXPECT_EQ(indicator->frame(), ui::Rect(65, 0, 65, 65));
    EXPECT_TRUE(second->isSelected());
}

TEST_F(Category, WithSwipingOffOnlyTheBarChangesPages)
{
    container->setScrollEnabled(false);
    container->scrollView().drag(-200, 0);
    container->scrollView().release();
    EXPECT_EQ(container->currentIndex(), 0);
    EXPECT_EQ(container->scrollView().contentOffset().x, 0);
    // Turning scrolling off stops drags only; the bar still moves the container in code.
    bar->selectItemAtIndex(2);
    EXPECT_EQ(container->currentIndex(), 2);
}

}

namespace {

// A list whose content is 2000 points tall.
class TallList : public ui::ViewController, public category::ListViewDelegate {
public:
    ui::View& listView() override { return *view(); }
    // Valid only once the view has loaded, since viewDidLoad creates the scroll view; listView()
    // goes through view().
    ui::ScrollView& listScrollView() override { return *scroll; }
    void listViewDidScrollCallback(std::function<void(ui::ScrollView&)> callback) override { didScroll = std::move(callback); }

    std::shared_ptr<ui::ScrollView> scroll;
    std::function<void(ui::ScrollView&)> didScroll;

protected:
    void viewDidLoad() override
    {
        scroll = ui::ScrollView::create(view()->bounds());
        scroll->setContentSize(ui::Size(375, 2000));
        scroll->addObserver([this](ui::ScrollView& sv, ui::ScrollView::Event event) {
            // The callback may be registered after the view has loaded, and calling an empty
            // std::function throws, hence the check on each event.
            if (event == ui::ScrollView::Event::DidScroll && didScroll)
                didScroll(sv);
        });
        view()->addSubview(scroll);
    }
};

// Supplies the paging view with a 200 tall header, a 40 tall bar and two lists, and keeps every
// list it hands out. Lists are stored in the order they are asked for, not by index.
class PagingOwner : public category::PagingViewDelegate {
public:
    std::shared_ptr<ui::View> header = ui::View::create(ui::Rect(0, 0, 375, 200));
    std::shared_ptr<ui::View> bar = ui::View::create(ui::Rect(0, 0, 375, 40));
    std::vector<std::shared_ptr<TallList>> lists;
    std::vector<double> mainOffsets;

    std::shared_ptr<ui::View> tableHeaderViewInPagingView(category::PagingView&) override { return header; }
    double tableHeaderViewHeightInPagingView(category::PagingView&) override { return 200; }
    std::shared_ptr<ui::View> viewForPinSectionHeaderInPagingView(category::PagingView&) override { return bar; }
    double heightForPinSectionHeaderInPagingView(category::PagingView&) override { return 40; }
    long numberOfListsInPagingView(category::PagingView&) override { return 2; }
    std::shared_ptr<ui::ViewController> pagingViewInitListAtIndex(category::PagingView&, long) override
    {
        lists.push_back(std::make_shared<TallList>());
        return lists.back();
    }
    void mainTableViewDidScroll(ui::ScrollView& sv) override { mainOffsets.push_back(sv.contentOffset().y); }
};

TEST(PagingView, TheHeaderScrollsAwayThenTheBarStaysAndTheListScrolls)
{
    // Declared before the paging view, which gets only a plain pointer to it, so the owner is
    // destroyed last.
    PagingOwner owner;
    auto paging = category::PagingView::create(&owner);
    paging->setFrame(ui::Rect(0, 0, 375, 600));
    paging->layoutIfNeeded();
    auto& main = paging->mainTableView();
    ASSERT_EQ(owner.lists.size(), 1u) << "only the shown list is made";
    auto& list = *owner.lists[0]->scroll;
    // The content is 200 + 40 + 560 = 800 tall in a 600 tall view, leaving 200 to scroll. The list
    // area is 600 - 40 = 560, so bar and list fill the view exactly once the header is gone.
    EXPECT_EQ(main.maximumOffsetY(), 200) << "the main table scrolls by the header only";
    EXPECT_EQ(paging->listContainerView().frame().height(), 560);

    struct Step {
        const char* what;
        bool onList;
        double dy;
        double mainY, listY;
    };
    // Each step starts where the last one ended, so their order matters. Of the second step's 100
    // points, 50 take the main table from 150 to its limit of 200 and the other 50 scroll the
    // list. In the last, 50 of the 80 bring the list back to 0 and the remaining 30 take the main
    // table to 170.
    const Step steps[] = {
        { "the list hands its movement to the main table", true, 150, 150, 0 },
        { "until the bar is pinned", true, 100, 200, 50 },
        { "a list away from its top keeps the bar pinned", false, -30, 200, 50 },
        { "back at the list's top the header comes back", true, -80, 170, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ui::ScrollView& target = step.onList ? list : static_cast<ui::ScrollView&>(main);
        target.drag(0, step.dy);
        target.release();
        EXPECT_DOUBLE_EQ(main.contentOffset().y, step.mainY);
        EXPECT_DOUBLE_EQ(list.contentOffset().y, step.listY);
    }
    ASSERT_FALSE(owner.mainOffsets.empty());
    EXPECT_DOUBLE_EQ(owner.mainOffsets.back(), 170) << "the owner hears of every move of the main table";

    paging->showList(1);
    EXPECT_EQ(owner.lists.size(), 2u);
}

}
