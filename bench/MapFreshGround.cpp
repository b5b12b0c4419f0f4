// map_fresh_ground: a pinch onto ground that no tile store holds, as a person meets it: in a
// fresh process on a fresh data folder with the embedded demo server and a tile store of its own
// that starts empty, signed in, the phone at 北大湖, the snow map opened and its tiles shown;
// a second later (a person looks at the map before pinching it) two fingers zoom it in one level,
// timed from the pinch to every tile of the new level in view shown and the screen drawn. The
// median of 5 processes ÷ 100 ms, a tap's anchor:
//   map_fresh_ground ratio VALUE
// `--once` measures one process (prints its milliseconds).
#include "FreshStart.h"
#include "MapRuns.h"

#include "platform/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int once()
{
    int status = 1;
    {
        bench::MapRun run("map_fresh_ground", "firna-fresh-ground");
        const std::filesystem::path store = run.data().string() + "-tiles";
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
        bool ok = run.start() && run.run({ "tap #mapSnowButton" }) && core::RunLoop::main().pumpUntil([&] { return run.shown(); }, 20)
            && run.run({ "wait 1" });
        const int level = ok ? run.map()->tileLayer().cover().level + 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        ok = ok && run.run({ "pinch #mapView 2" }) && core::RunLoop::main().pumpUntil([&] { return run.shown(level); }, 20);
        if (ok) {
            bench::MapRun::drawScreen();
            std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::fflush(stdout);
            status = 0;
        } else
            std::fprintf(stderr, "map_fresh_ground: the pinched map's tiles did not show\n");
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
    }
    ::_exit(status); // the process's work is done; nothing of it needs tearing down
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once();
    std::vector<double> millis;
    for (int run = 0; run < 5; ++run) {
        const std::optional<double> took = bench::runOnceAgain(argv[0], nullptr);
        if (!took) {
            std::fprintf(stderr, "map_fresh_ground: a run did not show the pinched map's tiles\n");
            return 1;
        }
        millis.push_back(*took);
    }
    std::sort(millis.begin(), millis.end());
    std::printf("map_fresh_ground ratio %.3f\n", millis[millis.size() / 2] / 100.0);
    return 0;
}
