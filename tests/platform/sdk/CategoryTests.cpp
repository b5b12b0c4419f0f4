#include "platform/sdk/category/CategoryTitleBar.h"

#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

class Page : public ui::ViewController {
protected:
    void viewDidLoad() override { loaded = true; }

public:
    bool loaded = false;
};

struct Category : ::testing::Test {
    void SetUp() override
    {
        bar = category::TitleBar::create(ui::Rect(0, 0, 300, 50), { "发布中", "已取消", "进行中" });
        bar->titleColor = ui::Color::rgba(0, 0, 0, 1);
        bar->titleSelectedColor = ui::Color::rgba(1, 1, 1, 1);
        bar->cellWidthZoomEnabled = true;
        bar->cellWidthZoomScale = 1.2;
        bar->didSelect = [this](long index) { selected.push_back(index); };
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
    EXPECT_EQ(container->scrollView().contentOffset().x, 600);
    EXPECT_EQ(container->page(2)->view()->frame(), ui::Rect(600, 0, 300, 400));
    bar->selectItemAtIndex(0);
    bar->selectItemAtIndex(2);
    EXPECT_EQ(made[2], 1);
    EXPECT_EQ(selected, (std::vector<long> { 2, 0, 2 }));
    auto* indicator = bar->viewWithIdentifier("indicator");
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->frame(), ui::Rect(242.5, 46, 15, 4));
    EXPECT_EQ(indicator->layer().cornerRadius, 2);
}

TEST_F(Category, ASwipeBlendsTheTitlesAndSelectsWhereItComesToRest)
{
    auto& scroll = container->scrollView();
    scroll.drag(150, 0);
    EXPECT_EQ(colourOf(0), ui::Color::rgba(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(colourOf(1), ui::Color::rgba(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(colourOf(2), ui::Color::rgba(0, 0, 0, 1));
    EXPECT_DOUBLE_EQ(bar->titleScale(0), 1.1);
    EXPECT_DOUBLE_EQ(bar->titleScale(1), 1.1);
    EXPECT_EQ(made[1], 0) << "nothing is made before the swipe ends";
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
    scroll.release();
    EXPECT_EQ(container->currentIndex(), 1);
    EXPECT_EQ(selected, std::vector<long> { 1 });
    EXPECT_EQ(colourOf(1), ui::Color::rgba(1, 1, 1, 1));
}

}
