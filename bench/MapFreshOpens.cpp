// Maps opened on fresh ground, as a person meets them: each in a fresh process on a fresh data
// folder with the embedded demo server and a tile store of its own that starts empty, signed in,
// the phone at 北大湖.
//   map_pinch_at_open: the snow map opened and its tiles shown; 100 ms later (while the demo
//     server draws ahead around what it showed) two fingers zoom it in one level, timed from the
//     pinch to every tile of the new level in view shown and the screen drawn.
//   trajectory_fresh: the mileage diary's first session opened, timed from the tap to every tile
//     of its trajectory's map shown (where it frames the session's route) and the screen drawn.
// Each the median of 5 processes ÷ 150 ms:
//   map_pinch_at_open ratio VALUE
//   trajectory_fresh ratio VALUE
// `--once pinch|trajectory` measures one process (prints its milliseconds).
#include "FreshStart.h"
#include "MapRuns.h"

#include "platform/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double kAnchorMillis = 150;

// The milliseconds from `start` to the screen drawn.
void printSince(std::chrono::steady_clock::time_point start)
{
    bench::MapRun::drawScreen();
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::fflush(stdout);
}

bool pinchAtOpen(bench::MapRun& run)
{
    bool ok = run.run({ "tap #mapSnowButton" }) && core::RunLoop::main().pumpUntil([&] { return run.shown(); }, 20) && run.run({ "wait 0.1" });
    const int level = ok ? run.map()->tileLayer().cover().level + 1 : 0;
    const auto start = std::chrono::steady_clock::now();
    ok = ok && run.run({ "pinch #mapView 2" }) && core::RunLoop::main().pumpUntil([&] { return run.shown(level); }, 20);
    if (ok)
        printSince(start);
    else
        std::fprintf(stderr, "map_pinch_at_open: the pinched map's tiles did not show\n");
    return ok;
}

bool trajectory(bench::MapRun& run)
{
    // The diary's sessions are at 北大湖: the trajectory's map frames one there, not the map's
    // default region it may show for a moment.
    auto framed = [&] {
        auto* map = run.map();
        return map && run.shown() && std::abs(map->centerCoordinate().latitude - 43.43) < 0.5 && std::abs(map->centerCoordinate().longitude - 126.62) < 0.5;
    };
    bool ok = run.run({ "tap 里程日记", "wait 1" });
    const auto start = std::chrono::steady_clock::now();
    ok = ok && run.run({ "tap @1" }) && core::RunLoop::main().pumpUntil(framed, 20);
    if (ok)
        printSince(start);
    else
        std::fprintf(stderr, "trajectory_fresh: the trajectory's tiles did not show\n");
    return ok;
}

int once(const char* what)
{
    const bool pinch = std::strcmp(what, "pinch") == 0;
    bool ok = false;
    {
        bench::MapRun run(pinch ? "map_pinch_at_open" : "trajectory_fresh", "firna-fresh-open");
        const std::filesystem::path store = run.data().string() + "-tiles";
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
        ok = run.start() && (pinch ? pinchAtOpen(run) : trajectory(run));
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
    }
    ::_exit(ok ? 0 : 1); // the process's work is done; nothing of it needs tearing down
}

}

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--once") == 0)
        return once(argv[2]);
    for (const auto& [figure, what] : { std::pair { "map_pinch_at_open", "pinch" }, std::pair { "trajectory_fresh", "trajectory" } }) {
        std::vector<double> millis;
        for (int run = 0; run < 5; ++run) {
            const std::optional<double> took = bench::runOnceAgain(argv[0], what);
            if (!took) {
                std::fprintf(stderr, "%s: a run did not show its tiles\n", figure);
                return 1;
            }
            millis.push_back(*took);
        }
        std::sort(millis.begin(), millis.end());
        std::printf("%s ratio %.3f\n", figure, millis[millis.size() / 2] / kAnchorMillis);
        std::fflush(stdout);
    }
    return 0;
}
