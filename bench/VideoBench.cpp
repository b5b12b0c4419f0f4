// video_frame: decoding, converting and drawing one 720 × 1280 frame of the demo's movie into the
// player's view (a 375 × 667 point screen at 2 pixels a point) ÷ 1/30 s, a frame's time on
// screen at 30 frames a second. Beside it, video_memory: the most bytes held while a 60-second
// 720 × 1280 movie plays to its end in the engine (its queue of decoded frames, the frame on
// screen, the decoder's own buffers and the movie's bytes). And video_fps: the frames drawn a
// second while a 30 fps movie plays in real time in a window-sized view (375 × 667 pixels, as
// the desktop window draws it) ÷ 30.
#include "BenchMovies.h"
#include "BenchRatios.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/FrameQueue.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

std::shared_ptr<const std::vector<uint8_t>> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void decodeAndDrawFrame(benchmark::State& state)
{
    std::string error;
    auto movie = media::openMovie("", fileBytes(devserver::DevServer::demoDir() + "/video/ski.mp4"), error);
    if (!movie) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto screen = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto view = player::MovieView::create();
    view->setFrame(screen->bounds());
    screen->addSubview(view);
    render::Picture picture;
    for (auto _ : state) {
        auto frame = std::make_shared<media::DecodedFrame>();
        if (!movie->next(*frame, error)) {
            state.PauseTiming();
            movie->seek(0, error);
            movie->next(*frame, error);
            state.ResumeTiming();
        }
        view->setMovieFrame(frame);
        render::redraw(*screen, picture, 2);
        benchmark::DoNotOptimize(picture.surface());
    }
}
BENCHMARK(decodeAndDrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void frameOnScreen(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::microseconds(33333));
}
BENCHMARK(frameOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

bench::RegisterRatio videoFrame("video_frame", "decodeAndDrawFrame/real_time", "frameOnScreen/iterations:30/real_time");

std::string sixtySecondMovie()
{
    static const std::string path = bench::writeMovie(60);
    return path;
}

// The process's resident memory now and at its peak since the peak was last reset (kB lines of
// /proc/self/status), in bytes.
size_t statusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::strtoull(line.c_str() + std::strlen(field), nullptr, 10) * 1024;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void playSixtySeconds(benchmark::State& state)
{
    const std::string movie = sixtySecondMovie();
    auto previous = core::Clock::shared().now();
    core::Clock::install(std::make_shared<core::VirtualClock>(previous));
    size_t peak = 0;
    for (auto _ : state) {
        resetPeak();
        const size_t before = statusBytes("VmRSS:");
        auto engine = player::PlaybackEngine::create();
        bool ended = false;
        engine->playerDidToEnd = [&] { ended = true; };
        engine->setAssetURL(movie);
        auto settle = [] {
            core::RunLoop::main().pumpUntil([] {
                return core::BackgroundExecutor::shared().busyCount() == 0 && player::FrameQueue::busyCount() == 0;
            });
            core::RunLoop::main().runPending();
        };
        settle();
        for (int step = 0; step < 62 * 30 && !ended; ++step) {
            core::RunLoop::main().advance(1.0 / 30);
            settle();
            const size_t high = statusBytes("VmHWM:");
            peak = std::max(peak, high - std::min(before, high));
        }
        engine->stop();
    }
    core::Clock::install(nullptr);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}
BENCHMARK(playSixtySeconds)->Unit(benchmark::kMillisecond)->Iterations(1);

bench::RegisterSize videoMemory("video_memory", "playSixtySeconds/iterations:1", "peak_bytes");

// Three seconds of the movie on the wall clock: each frame due is drawn once it is decoded; a
// frame the drawing falls behind on is skipped, as the player skips it. The time reported is the
// wall time per frame drawn.
void playInWindow(benchmark::State& state)
{
    std::string error;
    auto movie = media::openMovie(sixtySecondMovie(), nullptr, error);
    if (!movie) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double frameRate = movie->info().frameRate > 0 ? movie->info().frameRate : 30;
    auto screen = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto view = player::MovieView::create();
    view->setFrame(screen->bounds());
    screen->addSubview(view);
    render::Picture picture;
    player::FrameQueue queue(std::shared_ptr<media::MovieDecoder>(std::move(movie)), nullptr);
    // As the player does: frames decoded at the size the view shows them.
    view->onPixelSize = [&queue](int width, int height) { queue.setOutputSize(width, height); };
    constexpr double kSeconds = 3;
    for (auto _ : state) {
        size_t drawn = 0;
        std::shared_ptr<const media::DecodedFrame> last;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t >= kSeconds)
                break;
            auto frame = queue.frameAt(t);
            if (!frame || frame == last) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                continue;
            }
            last = frame;
            view->setMovieFrame(frame);
            render::redraw(*screen, picture, 1);
            ++drawn;
        }
        state.SetIterationTime(drawn ? kSeconds / double(drawn) : kSeconds);
        state.counters["frames_per_second"] = double(drawn) / kSeconds;
        state.counters["movie_fps"] = frameRate;
        core::RunLoop::main().runPending(); // the queue's arrivals
    }
}
BENCHMARK(playInWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The frame's time on screen ÷ the wall time per frame drawn: 1 when every frame is drawn.
bench::RegisterRatio videoFps("video_fps", "frameOnScreen/iterations:30/real_time", "playInWindow/iterations:1/manual_time");

}
