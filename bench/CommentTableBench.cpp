// A self-sizing table of comment threads measures the rows it shows, not the whole list: a reload
// and a scroll step through 5,000 comments ÷ the same through 50.
#include "BenchRatios.h"

#include "firna/circle/FNCommentListCell.h"

#include <nlohmann/json.hpp>

#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Feeds a table with generated comment threads and times a reload, a layout and a 13-point scroll
// in each iteration. CommentRows decodes its threads once, in the constructor and so before the
// clock starts, then answers the table's calls by row index. commentTable() registers the cell
// class and sets the data source before the first layout, which may already ask for cells. The
// table gets only the address of the rows, so they must outlive it.
class CommentRows : public ui::TableViewDataSource {
public:
    explicit CommentRows(long count)
    {
        for (long i = 0; i < count; ++i) {
            core::Json reply = core::Json::object();
            reply["id"] = 100000 + i;
            // Points at the thread's own id: for i = 3 both are 4. Reply ids start at 100000,
            // clear of the 5,000 thread ids.
            reply["superiorId"] = i + 1;
            reply["content"] = "同意，下次一起去";
            reply["userName"] = "阿雪";
            reply["userUid"] = "0002";
            reply["cerateTime"] = "2026-12-01 10:00:00";
            core::Json item = core::Json::object();
            item["id"] = i + 1;
            item["circleId"] = 127;
            item["content"] = i % 3 ? "今天的雪很好" : "今天的雪很好，树林道里的粉雪一直到膝盖，第二趟就没人了，明天早上还来";
            item["userName"] = "滑雪的人" + std::to_string(i);
            item["userUid"] = "0001";
            item["cerateTime"] = "2026-12-01 09:00:00";
            // Odd rows get a reply and every third row the long text, so the rows to measure vary:
            // row 3 has both, row 2 neither.
            item["children"] = i % 2 ? core::Json::array({ reply }) : core::Json::array();
            m_comments.push_back(FNCommentModel::fromJson(item));
        }
    }
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(m_comments.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<FNCommentListCell>(table.dequeueReusableCell(FNCommentListCell::reuseIdentifier, path));
        cell->setModel(m_comments[static_cast<size_t>(path.row)]);
        return cell;
    }

private:
    std::vector<FNCommentModel> m_comments;
};

void commentTable(benchmark::State& state)
{
    CommentRows rows(state.range(0));
    auto table = ui::TableView::create(ui::Rect(0, 0, 375, 667));
    table->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    table->rowHeight = ui::AutomaticDimension;
    table->estimatedRowHeight = 100;
    table->registerCellClass<FNCommentListCell>(FNCommentListCell::reuseIdentifier);
    table->setDataSource(&rows);
    table->layoutIfNeeded();
    double y = 0;
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        y += 13;
        // If 50 rows kept the estimated 100 points, the limit would be 5000 − 667 = 4333 and step
        // 334 (4342) would return to the top.
        if (y > table->maximumOffsetY())
            y = 0;
        table->setContentOffset(ui::Point { 0, y });
        benchmark::DoNotOptimize(table->indexPathsForVisibleRows().size());
    }
}

BENCHMARK(commentTable)->Arg(50)->Arg(5000);
bench::RegisterRatio commentTableRatio("comment_table", "commentTable/5000", "commentTable/50");

}
