// Scrolling the circle feed costs what its visible tiles cost: a scroll step through 10,000 posts
// ÷ a step through 100.
#include "BenchRatios.h"

#include "firna/circle/FNPostScreens.h"
#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"

#include "platform/ui/CollectionView.h"

#include <benchmark/benchmark.h>

namespace {

// The feed's grid: two columns, 5 points between and around the tiles, the app's tile heights.
class Feed : public DMWaterfallFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    // Types repeat every three posts, thumbs every fifty, and love alternates: i = 3 gives type
    // "1", 3 thumbs and love 1.
    explicit Feed(long count)
    {
        for (long i = 0; i < count; ++i) {
            FNCircleListDataModel post;
            post.itemId = std::to_string(i + 1);
            post.type = std::string(i % 3 == 0 ? "1" : "2"); // moved in: assigning a literal is a GCC 12 -Wrestrict false alarm at -O3
            post.title = "帖子" + std::to_string(i + 1);
            post.userName = "雪友";
            post.thumbs = i % 50;
            post.love = i % 2 ? 1 : 2;
            posts.push_back(post);
        }
    }
    // Cells and heights are both looked up here by path.row, and nothing changes the list after
    // the constructor, so a tile's height belongs to the post it shows.
    std::vector<FNCircleListDataModel> posts;

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(posts.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, path));
        if (cell)
            cell->setModel(posts[static_cast<size_t>(path.row)]);
        return cell;
    }
    // The height comes from the post alone; the width passed in goes unused.
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& path, double) override
    {
        return FNPostTileHeight(posts[static_cast<size_t>(path.row)]);
    }
    // With the margins and insets of 5 below, the 375-point grid leaves (375 − 15) / 2 = 180
    // points for each column.
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets { 5, 5, 5, 5 }; }
};

void scrollFeed(benchmark::State& state)
{
    // Declared before the layout and the grid, and so destroyed after them, because both are given
    // its bare address.
    Feed feed(state.range(0));
    auto layout = std::make_shared<DMWaterfallFlowLayout>();
    auto grid = ui::CollectionView::create(ui::Rect(0, 0, 375, 667), layout);
    grid->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    grid->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    grid->setDataSource(&feed);
    layout->setDelegate(&feed);
    // Has to run before the content height is read below, and keeps the first layout of the whole
    // feed out of the timed loop.
    grid->layoutIfNeeded();
    // The same stretch of the feed in both runs: its first hundred posts.
    const double end = std::min(grid->contentSize().height - 667, 50.0 * 370);
    // Where the cap of 50 × 370 = 18500 applies, step 1423 reaches 18499 and step 1424 (18512)
    // goes back to 0.
    double y = 0;
    for (auto _ : state) {
        y += 13;
        if (y > end)
            y = 0;
        grid->setContentOffset(ui::Point { 0, y });
        // Done inside the step so that the time includes bringing in the tiles at the new offset;
        // the data is not reloaded.
        grid->layoutIfNeeded();
        benchmark::DoNotOptimize(grid->visibleCells().size());
    }
}

BENCHMARK(scrollFeed)->Arg(100)->Arg(10000);
// These names have to match the ones the library forms from the function and its Arg value.
bench::RegisterRatio feedScroll("feed_scroll", "scrollFeed/10000", "scrollFeed/100");

}
