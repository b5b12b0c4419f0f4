// The demo server's own share of a comment post: the embedded demo server as the program runs it
// (every demo service, what the requests change kept in a data folder), answering the requests
// the picture post screen makes for one comment (the comment sent; its list asked for with the
// tag of the copy the screen keeps, which comes back as the new thread alone; the post asked for
// again; the list once more, 304), on a post with 5,000 threads ÷ on one with 50:
// comment_post_server.
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TextSplice.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kPost = 2024;

// The demo folder with `threads` top-level comments on post 2024 of its circle, every other one
// answered.
bool demoFolderWithThreads(const std::string& folder, long threads)
{
    std::error_code error;
    fs::copy(devserver::DevServer::demoDir(), folder, fs::copy_options::recursive, error);
    if (error)
        return false;
    auto circle = nlohmann::json::parse(storage::readWholeFile(folder + "/circle.json").value_or("{}"), nullptr, false);
    if (!circle.is_object() || !circle.contains("comments"))
        return false;
    int64_t id = 100000;
    for (long i = 0; i < threads; ++i) {
        const int64_t top = id++;
        circle["comments"].push_back({ { "id", top }, { "circleId", kPost }, { "superiorId", 0 },
            { "content", i % 3 ? "今天的雪很好" : "今天的雪很好，树林道里的粉雪一直到膝盖，第二趟就没人了，明天早上还来" },
            { "userUid", "10002" }, { "userName", "滑雪的人" + std::to_string(i) }, { "userUrl", "" }, { "cerateTime", "2026-12-01 09:00:00" },
            { "number", i % 7 }, { "love", 0 } });
        if (i % 2)
            circle["comments"].push_back({ { "id", id++ }, { "circleId", kPost }, { "superiorId", top }, { "content", "同意，下次一起去" },
                { "userUid", "10003" }, { "userName", "阿雪" }, { "userUrl", "" }, { "cerateTime", "2026-12-01 10:00:00" }, { "number", 0 }, { "love", 0 } });
    }
    return storage::writeFileAtomically(folder + "/circle.json", circle.dump());
}

struct Exchange {
    net::HttpClient client;
    std::string base;
    std::string token;

    std::optional<net::HttpResult> send(const std::string& method, const std::string& path, const std::string& body = {}, net::HeaderList headers = {})
    {
        net::HttpRequest request;
        request.method = method;
        request.url = base + path;
        request.body = body;
        request.headers = std::move(headers);
        request.headers.push_back({ "Content-Type", "application/json" });
        if (!token.empty())
            request.headers.push_back({ "Authorization", token });
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 30);
        return result;
    }
    static std::string tagOf(const net::HttpResult& result) { return result.response.header("ETag"); }
};

void commentPostServer(benchmark::State& state)
{
    const std::string root = (fs::temp_directory_path() / ("firna-bench-comment-post-" + std::to_string(::getpid()))).string();
    fs::remove_all(root);
    const std::string demoFolder = root + "/demo", dataFolder = root + "/data";
    fs::create_directories(dataFolder);
    if (!demoFolderWithThreads(demoFolder, state.range(0))) {
        state.SkipWithError("the demo folder could not be made");
        return;
    }
    {
        devserver::DemoServer::Options options;
        options.demoDir = demoFolder;
        options.dataDir = dataFolder;
        options.keepState = true;
        auto demo = devserver::DemoServer::start(options);
        if (!demo) {
            state.SkipWithError("the demo server did not start");
            return;
        }
        Exchange app { {}, demo->baseUrl(), {} };
        const auto signedIn = app.send("POST", "/app/login/oauth/login", R"({"account":"13912345678","password":"qwe789","code":"","type":"app"})");
        const auto signInReply = signedIn ? nlohmann::json::parse(signedIn->response.body, nullptr, false) : nlohmann::json();
        if (!signInReply.is_object() || !signInReply["msg"].is_string()) {
            state.SkipWithError("no sign-in");
            return;
        }
        app.token = signInReply["msg"].get<std::string>();
        const std::string listPath = "/app/circle/commentsFind?id=" + std::to_string(kPost);
        // The screen opened once: the list as it keeps it, and the state written once whole.
        const auto first = app.send("GET", listPath);
        std::string tag = first ? Exchange::tagOf(*first) : std::string();
        if (tag.empty()) {
            state.SkipWithError("the comment list did not come");
            return;
        }
        const std::string comment = nlohmann::json { { "circleId", kPost }, { "superiorId", 0 }, { "content", "好雪" } }.dump();
        const std::string findOne = nlohmann::json { { "type", std::to_string(kPost) } }.dump();
        for (auto _ : state) {
            const auto sent = app.send("POST", "/app/circle/commentsInsert", comment);
            const auto list = app.send("GET", listPath, {}, { { "If-None-Match", tag }, { "A-IM", net::kSpliceManipulation } });
            const auto post = app.send("POST", "/app/circle/findOne", findOne);
            if (!sent || sent->response.body.find("评论成功") == std::string::npos || !list || !post || post->response.status != 200) {
                state.SkipWithError("the comment was not taken");
                break;
            }
            tag = Exchange::tagOf(*list);
            const auto again = app.send("GET", listPath, {}, { { "If-None-Match", tag } });
            if (!again || again->response.status != 304) {
                state.SkipWithError("the list did not come back unchanged");
                break;
            }
        }
        demo->stop();
    }
    fs::remove_all(root);
}
// A fixed number of comments: each one adds a thread.
BENCHMARK(commentPostServer)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

bench::RegisterRatio commentPostServerRatio("comment_post_server", "commentPostServer/5000/iterations:40/real_time", "commentPostServer/50/iterations:40/real_time");

}
