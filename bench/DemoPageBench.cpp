// A feed page from the demo server costs what the page holds, not what the demo keeps: the first
// page of the circle (20 posts, over HTTP, with the kept state watching the requests) with 20,000
// posts in the demo state ÷ with 200.
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

void demoPage(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const std::string folder = (fs::temp_directory_path() / ("firna-bench-demo-page-" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    {
        devserver::DevServer server;
        if (!server.start()) {
            state.SkipWithError("the demo server does not start");
            return;
        }
        auto circle = devserver::CircleService::create(storage::readWholeFile(devserver::DevServer::demoDir() + "/circle.json").value_or(""));
        if (!circle) {
            state.SkipWithError("no demo circle");
            return;
        }
        circle->install(server);
        // The demo's posts over and over, each with an id of its own, up to the count.
        auto kept = circle->saveState();
        const auto demoPosts = kept["posts"];
        nlohmann::json posts = nlohmann::json::array();
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto post = demoPosts[static_cast<size_t>(i) % demoPosts.size()];
            post["id"] = 100000 + i;
            posts.push_back(std::move(post));
        }
        kept["posts"] = std::move(posts);
        circle->restoreState(kept);

        devserver::DemoState demoState(folder);
        circle->keepIn(demoState);
        demoState.keepUploads(server);
        demoState.load();
        std::string error;
        if (!demoState.save(&error)) {
            state.SkipWithError(("the demo state is not kept: " + error).c_str());
            return;
        }
        demoState.watch(server);

        net::HttpClient client;
        net::HttpRequest request;
        request.method = "POST";
        request.url = server.baseUrl() + "/app/circle/find";
        request.body = nlohmann::json { { "page", 1 }, { "size", 20 }, { "data", { { "type", 1 } } } }.dump();
        request.headers = { { "Content-Type", "application/json" } };
        for (auto _ : state) {
            std::optional<net::HttpResult> result;
            client.send(request, [&](net::HttpResult r) { result = std::move(r); });
            core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 10);
            if (!result || result->response.body.find("\"list\"") == std::string::npos) {
                state.SkipWithError("no feed page");
                break;
            }
        }
        server.stop();
    }
    fs::remove_all(folder);
}

BENCHMARK(demoPage)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);
bench::RegisterRatio demoPageRatio("demo_page", "demoPage/20000", "demoPage/200");

}
