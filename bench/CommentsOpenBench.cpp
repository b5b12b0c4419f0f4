// comments_open: a post's comment list opened as the app opens it (the demo server answering
// "circle/commentsFind", the reply decoded and its numbers normalised as the request layer does,
// the threads mapped and the self-sizing table reloaded) for a post with 5,000 threads ÷ for a
// post with 50.
#include "BenchRatios.h"

#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNCommentModel.h"

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace {

// One post with `threads` top-level comments, every other one answered.
std::string postWithThreads(long threads)
{
    nlohmann::json comments = nlohmann::json::array();
    int64_t id = 1;
    for (long i = 0; i < threads; ++i) {
        const int64_t top = id++;
        comments.push_back({ { "id", top }, { "circleId", 1 }, { "superiorId", 0 },
            { "content", i % 3 ? "今天的雪很好" : "今天的雪很好，树林道里的粉雪一直到膝盖，第二趟就没人了，明天早上还来" },
            { "userUid", "0002" }, { "userName", "滑雪的人" + std::to_string(i) }, { "userUrl", "" }, { "cerateTime", "2026-12-01 09:00:00" },
            { "number", i % 7 }, { "love", 0 } });
        if (i % 2)
            comments.push_back({ { "id", id++ }, { "circleId", 1 }, { "superiorId", top }, { "content", "同意，下次一起去" }, { "userUid", "0003" },
                { "userName", "阿雪" }, { "userUrl", "" }, { "cerateTime", "2026-12-01 10:00:00" }, { "number", 0 }, { "love", 0 } });
    }
    nlohmann::json posts = nlohmann::json::array({ { { "id", 1 }, { "type", "1" }, { "title", "树林道" }, { "thumbs", 3 }, { "love", 1 } } });
    return nlohmann::json { { "posts", posts }, { "comments", comments } }.dump();
}

class Threads : public ui::TableViewDataSource {
public:
    std::vector<FNCommentModel> comments;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(comments.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<FNCommentListCell>(table.dequeueReusableCell(FNCommentListCell::reuseIdentifier, path));
        cell->setModel(comments[static_cast<size_t>(path.row)]);
        return cell;
    }
};

void openComments(benchmark::State& state)
{
    std::string error;
    auto circle = devserver::CircleService::create(postWithThreads(state.range(0)), &error);
    devserver::DevServer server;
    if (!circle || !server.start()) {
        state.SkipWithError(circle ? "the demo server did not start" : error.c_str());
        return;
    }
    circle->install(server);
    net::HttpClient client;
    Threads threads;
    auto table = ui::TableView::create(ui::Rect(0, 0, 375, 667));
    table->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    table->rowHeight = ui::AutomaticDimension;
    table->estimatedRowHeight = 100;
    table->registerCellClass<FNCommentListCell>(FNCommentListCell::reuseIdentifier);
    table->setDataSource(&threads);
    net::HttpRequest request;
    request.url = server.baseUrl() + "/app/circle/commentsFind?id=1";
    size_t shown = 0;
    auto open = [&]() {
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 30);
        if (!result || result->response.status != 200)
            return false;
        const core::Json reply = core::normaliseNumbers(core::parseJson(result->response.body).value_or(core::Json()));
        threads.comments = FNCommentModel::arrayFromJson(reply.value("data", core::Json::array()));
        table->reloadData();
        table->layoutIfNeeded();
        shown = table->indexPathsForVisibleRows().size();
        benchmark::DoNotOptimize(shown);
        return true;
    };
    // Once before the clock runs: the first open of a process also sets up the fonts and the
    // cells, which is not what the list's size costs.
    if (!open()) {
        state.SkipWithError("the comment list did not come");
        return;
    }
    for (auto _ : state) {
        if (!open()) {
            state.SkipWithError("the comment list did not come");
            break;
        }
    }
    state.counters["threads"] = static_cast<double>(threads.comments.size());
}

BENCHMARK(openComments)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
bench::RegisterRatio commentsOpen("comments_open", "openComments/5000/real_time", "openComments/50/real_time");

}
