// Scrolling a table costs what its visible rows cost: a step through 10,000 rows ÷ a step
// through 100 rows.
#include "BenchRatios.h"

#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>

namespace {

// Holds only a count and makes each row's text on request, so a table of 10,000 rows needs no
// stored row data.
class Rows : public ui::TableViewDataSource {
public:
    explicit Rows(long count)
        : m_count(count)
    {
    }
    long numberOfRowsInSection(ui::TableView&, long) override { return m_count; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        // Relies on "row" being registered before the first layout, as scrollTable does.
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }

private:
    long m_count;
};

void scrollTable(benchmark::State& state)
{
    Rows rows(state.range(0));
    auto table = ui::TableView::create(ui::Rect(0, 0, 375, 667));
    table->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    table->registerCellClass<ui::TableViewCell>("row");
    table->setDataSource(&rows);
    table->layoutIfNeeded();
    // Read once, after the first layout; the row count stays fixed, so the limit holds for the
    // whole loop.
    double max = table->maximumOffsetY();
    double y = 0;
    for (auto _ : state) {
        // A step past the end starts again from the top, which the 100-row table reaches far
        // sooner than the 10,000-row one.
        y += 13;
        if (y > max)
            y = 0;
        table->setContentOffset(ui::Point { 0, y });
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
}

BENCHMARK(scrollTable)->Arg(100)->Arg(10000);
bench::RegisterRatio tableScroll("table_scroll", "scrollTable/10000", "scrollTable/100");

}
