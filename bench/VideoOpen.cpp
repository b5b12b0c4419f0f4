// video_open: a video post selected to its first frame on screen, as a person meets it: in a
// fresh process whose first screen has been up for a second (when the app loads the movie module
// in the background), the post screen is opened, fetches the post from the app server and its
// movie from the upload root, opens it, decodes its first frame and the screen is drawn. The
// median of 7 processes ÷ 100 ms, a tap's anchor:
//   video_open ratio VALUE
// `--once` measures one process (prints its milliseconds); `--once --cold` leaves the module to
// be loaded by the tap itself, as before it was loaded ahead.
#include "FreshStart.h"

#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int once(bool cold)
{
    core::setLogSink([](const std::string&) {});
    devserver::DevServer server;
    if (!server.start())
        return 1;
    server.installAsAppServer();
    auto movie = storage::readWholeFile(devserver::DevServer::demoDir() + "/video/ski.mov");
    if (!movie)
        return 1;
    devserver::Reply bytes;
    bytes.body = *movie;
    bytes.contentType = "video/quicktime";
    server.reply("GET", "/api/demo/ski.mov", bytes);
    const core::Json post { { "id", "101" }, { "type", "1" }, { "title", "粉雪天堂" }, { "text", "今天的粉雪太棒了" }, { "userUid", "10003" },
        { "userName", "冰雪奇缘" }, { "content", server.baseUrl() + "/api/demo/ski.mov" }, { "love", 1 }, { "thumbs", 5 },
        { "collection", 3 }, { "collectionStatus", 1 }, { "comments", 4 }, { "users", core::Json::array() } };
    server.reply("POST", "/app/circle/findOne", devserver::Reply::json(core::Json { { "status", 200 }, { "msg", "成功" }, { "data", post } }.dump()));

    // A first screen as the feed is one: its pictures drawn, its first request answered.
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    auto first = std::make_shared<ui::ViewController>();
    auto navigation = ui::NavigationController::create(first);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    first->view()->addSubview(ui::ImageView::create(ui::Image::named("circle_video_play")));
    render::Picture picture;
    auto& loop = core::RunLoop::main();
    bool answered = false;
    apiClients().circle.requestcirclefindOneWithParam(core::Json { { "type", "101" } }, [&](bool, const core::Json&) { answered = true; });
    loop.pumpUntil([&] { return answered; }, 5);
    loop.runPending();
    window->layoutIfNeeded();
    render::redraw(*window, picture, 2);
    // The first screen is up; a second of an idle loop follows, as a person looks at it.
    if (!cold)
        media::preloadMovieCodecs(0.5);
    const auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    loop.pumpUntil([&] { return std::chrono::steady_clock::now() >= idleUntil; }, 2);

    const auto start = std::chrono::steady_clock::now();
    auto screen = std::make_shared<FNVIideoCircleDetailsVC>();
    screen->setItemId("101");
    navigation->pushViewController(screen, false);
    const bool shown = loop.pumpUntil([&] {
        auto* engine = screen->testView().playerManager;
        return engine && engine->movieView().movieFrame() != nullptr;
    },
        10);
    window->layoutIfNeeded();
    render::redraw(*window, picture, 2);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!shown)
        return 1;
    std::printf("%.1f\n", ms);
    std::fflush(stdout);
    server.stop();
    ::_exit(0); // the process's work is done; nothing of it needs tearing down
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once(argc > 2 && std::strcmp(argv[2], "--cold") == 0);
    const bool cold = argc > 1 && std::strcmp(argv[1], "--cold") == 0;
    std::vector<double> millis;
    for (int run = 0; run < 7; ++run) {
        const std::optional<double> took = bench::runOnceAgain(argv[0], cold ? "--cold" : nullptr);
        if (!took) {
            std::fprintf(stderr, "video_open: a run did not show the post's first frame\n");
            return 1;
        }
        millis.push_back(*took);
    }
    std::sort(millis.begin(), millis.end());
    std::printf("video_open ratio %.3f\n", millis[millis.size() / 2] / 100.0);
    return 0;
}
