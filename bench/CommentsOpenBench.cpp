// A post's comments as the picture post screen (FNImageCircleDetailsVC) meets them, the demo
// server's circle answering, for a post with 5,000 threads and one with 50 (every other thread
// answered):
// - comments_open: the screen opened (the post and its comment list asked for, decoded, the
//   table reloaded and laid out) for 5,000 threads ÷ for 50;
// - comments_open_parse: opening the 5,000-thread post ÷ one plain nlohmann parse of its comment
//   list's reply;
// - comment_post: a comment sent from the screen's field, to the list and the post fetched again
//   and shown (as the screen does after a send), on the 5,000-thread post ÷ on the 50-thread one.
//   The list kept of the earlier open is brought up to date by a splice of its text (the new
//   thread alone) and checked from where it changed; the second ask comes back 304.
#include "BenchRatios.h"

#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/net/NetRequestManager.h"

#include "platform/core/JsonArrayText.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <optional>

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
    nlohmann::json posts = nlohmann::json::array({ { { "id", 1 }, { "type", "2" }, { "title", "树林道" }, { "thumbs", 3 }, { "love", 1 } } });
    return nlohmann::json { { "posts", posts }, { "comments", comments }, { "me", { { "userUid", "0001" } } } }.dump();
}

// The demo server with the post, and the app's requests going to it. It keeps the record of
// requests the demo server keeps (the last 1,000, bodies cut at 64 KB), not a test server's whole
// bodies.
devserver::DevServer::Options demoOptions()
{
    devserver::DevServer::Options options;
    options.recordLimit = 1000;
    options.recordBodyLimit = 64 * 1024;
    return options;
}

struct PostServer {
    devserver::DevServer server { demoOptions() };
    std::shared_ptr<devserver::CircleService> circle;
    bool up = false;
    explicit PostServer(long threads)
    {
        core::setLogSink([](const std::string&) {});
        circle = devserver::CircleService::create(postWithThreads(threads));
        up = circle && server.start();
        if (!up)
            return;
        circle->install(server);
        server.installAsAppServer();
    }
};

bool settled()
{
    return net::HttpClient::totalActiveCount() == 0 && core::BackgroundExecutor::shared().busyCount() == 0;
}

// The post's screen opened in `window` until its comments show. Opened cold: the request layer
// keeps no tagged reply of an earlier open, so the list comes whole and is decoded.
std::shared_ptr<FNImageCircleDetailsVC> openPost(ui::Window& window, size_t threads)
{
    NetRequestManager::forgetTaggedReplies();
    auto screen = std::make_shared<FNImageCircleDetailsVC>();
    screen->setItemId("1");
    window.setRootViewController(ui::NavigationController::create(screen));
    const bool shown = core::RunLoop::main().pumpUntil([&] { return screen->testView().commentArray.size() >= threads && settled(); }, 30);
    core::RunLoop::main().runPending();
    window.layoutIfNeeded();
    return shown ? screen : nullptr;
}

void openComments(benchmark::State& state)
{
    PostServer post(state.range(0));
    if (!post.up) {
        state.SkipWithError("the demo server did not start");
        return;
    }
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    const size_t threads = static_cast<size_t>(state.range(0));
    // Once before the clock runs: the first open of a process also sets up the fonts and the
    // cells, which is not what the list's size costs.
    if (!openPost(*window, threads)) {
        state.SkipWithError("the comment list did not come");
        return;
    }
    for (auto _ : state) {
        if (!openPost(*window, threads)) {
            state.SkipWithError("the comment list did not come");
            break;
        }
    }
    window->setRootViewController(nullptr);
}
BENCHMARK(openComments)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The comment list's reply of the post, as it comes whole.
std::optional<net::HttpResult> fetchReply(const PostServer& post)
{
    net::HttpClient client;
    net::HttpRequest request;
    request.url = post.server.baseUrl() + "/app/circle/commentsFind?id=1";
    std::optional<net::HttpResult> result;
    client.send(request, [&](net::HttpResult r) { result = std::move(r); });
    core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 30);
    if (!result || result->response.status != 200)
        return std::nullopt;
    return result;
}

// The comment list's reply of the 5,000-thread post, parsed into a JSON value and nothing more.
void parseReply(benchmark::State& state)
{
    PostServer post(5000);
    const auto result = fetchReply(post);
    if (!result) {
        state.SkipWithError("the comment list did not come");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(result->response.body));
    state.counters["bytes"] = static_cast<double>(result->response.body.size());
}
BENCHMARK(parseReply)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same reply checked with its list kept as text, as the screen's request takes it.
void keepReplyAsText(benchmark::State& state)
{
    PostServer post(5000);
    const auto result = fetchReply(post);
    if (!result) {
        state.SkipWithError("the comment list did not come");
        return;
    }
    for (auto _ : state) {
        auto kept = core::parseJsonKeepingArray(std::string(result->response.body), "data");
        if (!kept || !kept->array) {
            state.SkipWithError("the list was refused");
            break;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * result->response.body.size()));
}
BENCHMARK(keepReplyAsText)->Unit(benchmark::kMillisecond)->UseRealTime();

void postComment(benchmark::State& state)
{
    PostServer post(state.range(0));
    if (!post.up) {
        state.SkipWithError("the demo server did not start");
        return;
    }
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    window->makeKeyAndVisible();
    auto screen = openPost(*window, static_cast<size_t>(state.range(0)));
    if (!screen) {
        state.SkipWithError("the comment list did not come");
        return;
    }
    auto* field = dynamic_cast<ui::TextField*>(ui::Driver(window.get()).find("#commentTF"));
    if (!field) {
        state.SkipWithError("no comment field");
        return;
    }
    auto& loop = core::RunLoop::main();
    for (auto _ : state) {
        const size_t before = screen->testView().commentArray.size();
        field->setText("好雪");
        field->delegate()->textFieldShouldReturn(*field);
        // Sent, the list and the post fetched again and bound (which asks for the list once
        // more), everything shown.
        if (!loop.pumpUntil([&] { return screen->testView().commentArray.size() > before && settled(); }, 30)) {
            state.SkipWithError("the comment did not show");
            break;
        }
        loop.runPending();
        window->layoutIfNeeded();
    }
    window->setRootViewController(nullptr);
}
// A fixed number of comments: each one adds a thread.
BENCHMARK(postComment)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

bench::RegisterRatio commentsOpen("comments_open", "openComments/5000/real_time", "openComments/50/real_time");
bench::RegisterRatio commentsOpenParse("comments_open_parse", "openComments/5000/real_time", "parseReply/real_time");
bench::RegisterRatio commentPost("comment_post", "postComment/5000/iterations:10/real_time", "postComment/50/iterations:10/real_time");

}
