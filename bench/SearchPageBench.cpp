// A further page of search results costs what the page holds: taking 20 more results (mapping,
// rows, the grid's layout and reload, a scroll step) into a list showing 10,000 ÷ showing 100.
#include "BenchRatios.h"

#include "firna/circle/FNPostScreens.h"
#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"

#include "platform/ui/CollectionView.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Serves as both the grid's data source and the layout's delegate. Both roles read the same posts,
// so the row count, the cells and the tile heights agree as long as the grid and layout are told
// after each change.
class Results : public DMWaterfallFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    std::vector<FNCircleListDataModel> posts;

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(posts.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& path) override
    {
        // The cast gives null when the dequeued cell is of another class, so the identifier has to
        // be registered with FNPersonHomeCollectionCell first.
        auto cell = std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, path));
        if (cell)
            cell->setModel(posts[static_cast<size_t>(path.row)]);
        return cell;
    }
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& path, double) override
    {
        return FNPostTileHeight(posts[static_cast<size_t>(path.row)]);
    }
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets { 5, 5, 5, 5 }; }
};

// Twenty rows with consecutive ids from first on, so pages taken at multiples of 20 never overlap.
// pageOf(100) gives ids "100" to "119"; row 102 has type "1" and thumbs 2.
nlohmann::json pageOf(long first)
{
    nlohmann::json rows = nlohmann::json::array();
    for (long i = first; i < first + 20; ++i)
        rows.push_back({ { "id", std::to_string(i) }, { "type", i % 3 ? "2" : "1" }, { "title", "树林道" + std::to_string(i) },
            { "userName", "雪友" }, { "thumbs", i % 50 }, { "love", 1 }, { "cover", "" } });
    return rows;
}

void takeSearchPage(benchmark::State& state)
{
    Results results;
    results.posts = FNCircleListDataModel::arrayFromJson(nlohmann::json::array());
    // Argument 100 takes 5 pages and 10000 takes 500, so the list starts with exactly as many
    // posts as the argument says.
    for (long i = 0; i < state.range(0); i += 20) {
        auto page = FNCircleListDataModel::arrayFromJson(pageOf(i));
        results.posts.insert(results.posts.end(), page.begin(), page.end());
    }
    auto layout = std::make_shared<DMWaterfallFlowLayout>();
    auto grid = ui::CollectionView::create(ui::Rect(0, 0, 375, 667), layout);
    grid->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    grid->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    // The grid and layout get a plain pointer to results, which is declared before them and so is
    // destroyed after these local handles.
    grid->setDataSource(&results);
    layout->setDelegate(&results);
    grid->layoutIfNeeded();
    // Made once outside the loop, so the timing covers mapping the page but not building its JSON.
    const nlohmann::json page = pageOf(state.range(0));
    const size_t shown = results.posts.size();
    double y = 0;
    for (auto _ : state) {
        auto taken = FNCircleListDataModel::arrayFromJson(page);
        // The posts must grow before the layout and the grid are told, because both ask results
        // for the new count and heights.
        results.posts.insert(results.posts.end(), taken.begin(), taken.end());
        layout->itemsAppended();
        grid->reloadData();
        grid->layoutIfNeeded();
        y += 13;
        // Moves 13 points a pass. Pass 384 reaches 4992; pass 385 would reach 5005, so the
        // assignment inside the condition sets y back to 0.
        grid->setContentOffset(ui::Point { 0, y > 5000 ? (y = 0) : y });
        grid->layoutIfNeeded();
        benchmark::DoNotOptimize(grid->visibleCells().size());
        // Back to the list as it was, out of the measured time.
        state.PauseTiming();
        // Without this cut the list would gain 20 posts each pass, and the 100-post case would
        // drift away from its size.
        results.posts.resize(shown);
        grid->reloadData();
        grid->layoutIfNeeded();
        state.ResumeTiming();
    }
}

BENCHMARK(takeSearchPage)->Arg(100)->Arg(10000);
bench::RegisterRatio searchPage("search_page", "takeSearchPage/10000", "takeSearchPage/100");

}
