// Recording a replay: 10 s of the replay screen recorded (drawn and encoded 30 times a second)
// and exported as a 1280 × 720 H.264 movie, against the 10 s it shows (a real-time factor).
#include "BenchRatios.h"

#include "firna/skiing/FNMapTrackerController.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ExportSession.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Both benchmarks use this length, one as the virtual time the replay runs and the other as the
// time it reports, so changing it keeps their ratio a real-time factor.
constexpr double kSeconds = 10;

// A track of 200 points as JSON text. Latitude climbs steadily from 43.43 to 43.43995 (199 ×
// 0.00005), while longitude is a sawtooth that grows by 0.00038 over 20 points and then drops
// back.
FNUserSkiingRecordDataModel replayedRecord()
{
    FNUserSkiingRecordDataModel r;
    core::Json list = core::Json::array();
    for (int i = 0; i < 200; ++i)
        list.push_back({ { "lat", 43.43 + i * 0.00005 }, { "lon", 126.62 + (i % 20) * 0.00002 } });
    r.gps = list.dump();
    r.km = "1.1";
    r.time = "600";
    return r;
}

void recordReplay(benchmark::State& state)
{
    auto folder = std::filesystem::temp_directory_path() / "firna-bench-replay";
    std::filesystem::create_directories(folder);
    core::Settings::set("FIRNA_DATA_DIR", folder.string());
    // With virtual time the ten seconds pass as fast as the work in them is done, so the wall time
    // measured is the cost of drawing and encoding, not of waiting.
    core::Clock::install(std::make_shared<core::VirtualClock>(1767225600.0));
    for (auto _ : state) {
        // A new replay screen each time, its replay started by its play control: the marker
        // starts on the track's first point.
        state.PauseTiming();
        auto screen = std::make_shared<FNMapTrackerController>();
        screen->setDataModel(replayedRecord());
        screen->type = 1;
        auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
        window->setRootViewController(ui::NavigationController::create(screen));
        window->makeKeyAndVisible();
        core::RunLoop::main().runPending();
        auto* play = dynamic_cast<ui::Button*>(window->viewWithIdentifier("playCircle"));
        state.ResumeTiming();
        auto& recorder = media::ScreenRecorder::shared();
        recorder.startRecording({});
        core::RunLoop::main().runPending();
        play->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        core::RunLoop::main().advance(kSeconds);
        std::string movie;
        // The callback writes to `movie` by reference, and the run loop gets its turn before
        // `movie` is read for the export.
        recorder.stopRecording([&](std::string url, std::optional<std::string>) { movie = url; });
        core::RunLoop::main().runPending();
        auto output = folder / "replay.mp4";
        // The second iteration finds the first one's movie here; removing a file that is absent is
        // no error.
        std::filesystem::remove(output);
        auto session = media::ExportSession::create(media::Asset::assetWithURL(movie), media::kPreset1280x720);
        session->outputURL = "file://" + output.string();
        session->outputFileType = media::kFileTypeMPEG4;
        // Atomic because this thread only sleeps and polls below, without running its run loop, so
        // the completion has to arrive from another thread.
        std::atomic<bool> done { false };
        session->exportAsynchronously([&] { done = true; });
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (session->status() != media::ExportStatus::Completed)
            state.SkipWithError("the export failed");
        state.PauseTiming();
        window.reset();
        screen.reset();
        core::RunLoop::main().runPending();
        // The timer must be running again when the loop's next check comes.
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(recordReplay)->Unit(benchmark::kMillisecond)->Iterations(2);

// The time the recorded replay shows.
void tenSecondsOfVideo(benchmark::State& state)
{
    // Does no work: it reports ten seconds as its manual time.
    for (auto _ : state)
        state.SetIterationTime(kSeconds);
}
BENCHMARK(tenSecondsOfVideo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The names must match the registered ones, suffixes included. A replay taking 2.5 s would give
// 2.5 ÷ 10 = 0.25.
bench::RegisterRatio ratio("replay_encode", "recordReplay/iterations:2", "tenSecondsOfVideo/iterations:1/manual_time");

}
