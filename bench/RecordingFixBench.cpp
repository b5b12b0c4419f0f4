// recording_fix: one fix of the live recording (the recording screen's two position callbacks:
// the map's user location and the location manager's update) at the end of a 300,000-fix
// recording ÷ at the end of a 3,000-fix one. Beside it, recording_fix_memory: the bytes the
// recording keeps per stored fix.
#include "BenchRatios.h"

#include "firna/skiing/FNSkiingVC.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "platform/sdk/maps/MapAnnotations.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

// Fix i of a long day: ten metres a second on a wavy line, down a run and up a lift in turn.
loc::Location fixNumber(long i)
{
    loc::Location fix;
    const double t = static_cast<double>(i);
    fix.coordinate.latitude = 46.5 + 0.00009 * t * 0.7 + 0.0003 * std::sin(t / 300);
    fix.coordinate.longitude = 10.1 + 0.00009 * t * 0.7 + 0.0003 * std::cos(t / 300);
    fix.altitude = 2500 + 200 * std::sin(t / 400);
    fix.timestamp = 1767225600 + t;
    return fix;
}

struct Recording {
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    std::shared_ptr<FNSkiingVC> screen = std::make_shared<FNSkiingVC>();
    maps::MapView* map = nullptr; // the screen's hidden map, whose user location drives the track
    maps::UserLocation user;
    long next = 0;

    Recording()
    {
        window->setRootViewController(ui::NavigationController::create(screen));
        window->makeKeyAndVisible();
        core::RunLoop::main().runPending();
        window->layoutIfNeeded();
        map = dynamic_cast<maps::MapView*>(window->viewWithIdentifier("mapView"));
    }
    void add()
    {
        loc::Location fix = fixNumber(next++);
        user.location = fix;
        user.hasLocation = true;
        screen->mapViewDidUpdateUserLocation(*map, user, true);
        screen->locationManagerDidUpdateLocations(*screen->testView().locationManager, { fix });
        core::RunLoop::main().runPending(); // what the fix set going (the map's move) runs too
    }
};

void recordFix(benchmark::State& state)
{
    auto quiet = core::setLogSink([](const std::string&) {});
    {
        Recording recording;
        for (long i = 0; i < state.range(0); ++i)
            recording.add();
        core::RunLoop::main().runPending();
        for (auto _ : state)
            recording.add();
        const auto& kept = recording.screen->session().locationArrayM;
        state.counters["bytes_per_fix"] = kept.empty() ? 0 : static_cast<double>(kept.capacity() * sizeof(kept[0])) / static_cast<double>(kept.size());
    }
    core::setLogSink(quiet);
}

BENCHMARK(recordFix)->Arg(3000)->Arg(300000)->Iterations(20000);
bench::RegisterRatio recordingFix("recording_fix", "recordFix/300000/iterations:20000", "recordFix/3000/iterations:20000");
bench::RegisterSize recordingFixMemory("recording_fix_memory", "recordFix/300000/iterations:20000", "bytes_per_fix");

}
