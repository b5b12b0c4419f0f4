// Preparing the post grid is linear in the number of posts.
#include "BenchRatios.h"

#include "firna/common/widgets/DMWaterfallFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <benchmark/benchmark.h>

namespace {

// The app's post grid: two columns, margins 5, no insets, posts 330 or 365 points high.
class PostGrid : public DMWaterfallFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    // Set before the layout is prepared; it is the count reported for whatever section is asked
    // about.
    long posts = 0;

    long numberOfItemsInSection(ui::CollectionView&, long) override { return posts; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override
    {
        return std::make_shared<ui::CollectionViewCell>();
    }
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double) override
    {
        // Rows 0, 3, 6 and so on are 330 high and the others 365, so the two columns fill unevenly
        // and the layout has real placing to do.
        return indexPath.row % 3 == 0 ? 330 : 365;
    }
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets {}; }
};

void prepareWaterfall(benchmark::State& state)
{
    // Declared before the layout and the view, which are given its bare address, so it is
    // destroyed after both.
    PostGrid grid;
    grid.posts = static_cast<long>(state.range(0));
    auto layout = std::make_shared<DMWaterfallFlowLayout>();
    auto view = ui::CollectionView::create(ui::Rect(0, 0, 375, 667), layout);
    view->setDataSource(&grid);
    layout->setDelegate(&grid);
    for (auto _ : state) {
        // Called directly, so each iteration times the preparation alone, without drawing or a run
        // loop.
        layout->prepareLayout();
        benchmark::DoNotOptimize(layout->collectionViewContentSize());
    }
}

BENCHMARK(prepareWaterfall)->Arg(1000)->Arg(10000);
// Ten times the posts: linear work gives a ratio near 10, quadratic work one near 100.
bench::RegisterRatio waterfallRatio("waterfall_layout", "prepareWaterfall/10000", "prepareWaterfall/1000");

}
