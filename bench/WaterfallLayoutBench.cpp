// Preparing the post grid is linear in the number of posts.
#include "BenchRatios.h"

#include "common/widgets/DMWaterfallFlowLayout.h"

#include <benchmark/benchmark.h>

namespace {

// The app's post grid: two columns, margins 5, no insets, posts 330 or 365 points high.
class PostGrid : public DMWaterfallFlowLayoutDelegate {
public:
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const DMWaterfallIndexPath& indexPath, double) override
    {
        return indexPath.item % 3 == 0 ? 330 : 365;
    }
    std::optional<int64_t> columnCountInSection(DMWaterfallFlowLayout&, int64_t) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, int64_t) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, int64_t) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, int64_t) override { return ui::EdgeInsets {}; }
};

void prepareWaterfall(benchmark::State& state)
{
    PostGrid grid;
    DMWaterfallFlowLayout layout;
    layout.setDelegate(&grid);
    DMWaterfallFlowLayout::Content content { { state.range(0) }, 375, 375 };
    for (auto _ : state) {
        layout.prepareLayout(content);
        benchmark::DoNotOptimize(layout.collectionViewContentSize());
    }
}

BENCHMARK(prepareWaterfall)->Arg(1000)->Arg(10000);
bench::RegisterRatio waterfallRatio("waterfall_layout", "prepareWaterfall/10000", "prepareWaterfall/1000");

}
