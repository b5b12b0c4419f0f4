// video_fps_1x and video_cpu: the player playing a 30 fps 720 × 1280 movie on the wall clock in a
// window-sized view drawn at 1 pixel a point (375 × 667 pixels, as the desktop window draws it at
// scale 1): the player's own clock, frame queue and main loop, the screen drawn whenever its
// movie frame changed, as the desktop window draws it (render::Redrawer: only the movie's
// rectangle while nothing but its frames changed). video_fps_1x: the frames drawn a second ÷ 30 (the frame's time on screen
// ÷ the wall time per frame drawn). video_cpu: the process's CPU time over the same wall time,
// in cores (the decoder's thread included).
#include "BenchMovies.h"
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

std::string tenSecondMovie()
{
    static const std::string path = bench::writeMovie(10);
    return path;
}

double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void playerInWindow(benchmark::State& state)
{
    auto screen = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto engine = player::PlaybackEngine::create();
    engine->view()->setFrame(screen->bounds());
    screen->addSubview(engine->view());
    std::string failure;
    engine->playerPlayFailed = [&](const std::string& why) { failure = why; };
    engine->setAssetURL(tenSecondMovie());
    auto& loop = core::RunLoop::main();
    render::Picture picture;
    render::Redrawer redrawer;
    std::shared_ptr<const media::DecodedFrame> last;
    auto turn = [&] {
        loop.pumpUntil([] { return false; }, 0.002);
        auto frame = engine->movieView().movieFrame();
        if (!frame || frame == last)
            return false;
        last = frame;
        redrawer.redraw(*screen, picture, 1);
        return true;
    };
    // The movie opened and its first frames shown (the view tells the decoder its size).
    const auto opened = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - opened < std::chrono::seconds(1))
        turn();
    if (!failure.empty() || !last) {
        state.SkipWithError(failure.empty() ? "the movie showed no frame" : failure.c_str());
        return;
    }
    constexpr double kSeconds = 4;
    for (auto _ : state) {
        size_t drawn = 0;
        const double cpuBefore = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kSeconds)
            drawn += turn();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(drawn ? wall / double(drawn) : wall);
        state.counters["frames_per_second"] = double(drawn) / wall;
        state.counters["cores"] = (processSeconds() - cpuBefore) / wall;
    }
    engine->stop();
    loop.runPending();
}
BENCHMARK(playerInWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void aFrameOnScreen(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0 / 30);
}
BENCHMARK(aFrameOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// video_scrub and video_scrub_exact: the paused player scrubbed as a slider drag scrubs it: 24
// seeks 0.37 s apart through the 10 s movie and 23 back again over the same stretch, each timed
// from the seek to the first picture of the new place on screen (the key frame the decoder starts
// from, a frame kept from an earlier seek, or the frame itself) and to the frame sought to: the
// medians, in milliseconds.
void scrubAMovie(benchmark::State& state)
{
    auto screen = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto engine = player::PlaybackEngine::create();
    engine->view()->setFrame(screen->bounds());
    screen->addSubview(engine->view());
    std::string failure;
    engine->playerPlayFailed = [&](const std::string& why) { failure = why; };
    engine->setAssetURL(tenSecondMovie());
    auto& loop = core::RunLoop::main();
    render::Picture picture;
    render::Redrawer redrawer;
    loop.pumpUntil([&] { return engine->movieView().movieFrame() != nullptr || !failure.empty(); }, 5);
    if (!failure.empty() || !engine->movieView().movieFrame()) {
        state.SkipWithError(failure.empty() ? "the movie showed no frame" : failure.c_str());
        return;
    }
    redrawer.redraw(*screen, picture, 1); // the view tells the decoder its size
    engine->pause();
    using Clock = std::chrono::steady_clock;
    auto millisSince = [](Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    for (auto _ : state) {
        std::vector<double> first, exact;
        auto scrubTo = [&](double seconds) {
            const auto before = engine->movieView().movieFrame();
            const auto start = Clock::now();
            engine->seekToTime(seconds);
            bool seen = false;
            while (millisSince(start) < 3000) {
                loop.pumpUntil([&] { return engine->movieView().movieFrame() != before; }, 0.001);
                const auto frame = engine->movieView().movieFrame();
                if (frame == before)
                    continue;
                redrawer.redraw(*screen, picture, 1);
                if (!seen) {
                    first.push_back(millisSince(start));
                    seen = true;
                }
                if (frame && frame->time <= seconds + 1e-6 && seconds < frame->time + frame->duration + 1e-6) {
                    exact.push_back(millisSince(start));
                    return;
                }
            }
        };
        const auto start = Clock::now();
        for (int i = 0; i < 24; ++i)
            scrubTo(0.3 + 0.37 * i);
        for (int i = 22; i >= 0; --i)
            scrubTo(0.3 + 0.37 * i);
        state.SetIterationTime(millisSince(start) / 1000);
        state.counters["first_ms"] = median(first);
        state.counters["exact_ms"] = median(exact);
    }
    engine->stop();
    loop.runPending();
}
BENCHMARK(scrubAMovie)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

bench::RegisterFigure videoScrub("video_scrub", "ms", "scrubAMovie/iterations:1/manual_time", "first_ms");
bench::RegisterFigure videoScrubExact("video_scrub_exact", "ms", "scrubAMovie/iterations:1/manual_time", "exact_ms");

bench::RegisterRatio videoFps1x("video_fps_1x", "aFrameOnScreen/iterations:1/manual_time", "playerInWindow/iterations:1/manual_time");
bench::RegisterFigure videoCpu("video_cpu", "cores", "playerInWindow/iterations:1/manual_time", "cores");

}
