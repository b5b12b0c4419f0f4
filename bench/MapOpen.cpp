// map_open: the snow map opened cold, as a person meets it: in a fresh process on a fresh data
// folder (no tile in any of the app's caches) with the embedded demo server, signed in, the phone
// at 北大湖, the skiing tab's 雪场地图 tapped, until every tile in view is shown and the screen
// drawn. The demo server serves its tiles as a tile server does, from its tile store: a first,
// untimed process fills a store of this run's own (unless FIRNA_DEMO_TILE_STORE names one). The
// median of 5 processes ÷ 100 ms, a tap's anchor:
//   map_open ratio VALUE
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
        bench::MapRun run("map_open", "firna-map-open");
        if (!run.start())
            return 1;
        const auto start = std::chrono::steady_clock::now();
        if (run.run({ "tap #mapSnowButton" }) && core::RunLoop::main().pumpUntil([&] { return run.shown(); }, 10)) {
            bench::MapRun::drawScreen();
            std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::fflush(stdout);
            status = 0;
        } else
            std::fprintf(stderr, "map_open: the snow map's tiles did not show\n");
    }
    ::_exit(status); // the process's work is done; nothing of it needs tearing down
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once();
    std::filesystem::path store;
    if (!std::getenv("FIRNA_DEMO_TILE_STORE")) {
        store = std::filesystem::temp_directory_path() / ("firna-map-open-tiles-" + std::to_string(::getpid()));
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
        if (!bench::runOnceAgain(argv[0], nullptr)) {
            std::fprintf(stderr, "map_open: the run that fills the tile store did not show the snow map's tiles\n");
            return 1;
        }
    }
    std::vector<double> millis;
    for (int run = 0; run < 5; ++run) {
        const std::optional<double> took = bench::runOnceAgain(argv[0], nullptr);
        if (!took) {
            std::fprintf(stderr, "map_open: a run did not show the snow map's tiles\n");
            return 1;
        }
        millis.push_back(*took);
    }
    if (!store.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
    }
    std::sort(millis.begin(), millis.end());
    std::printf("map_open ratio %.3f\n", millis[millis.size() / 2] / 100.0);
    return 0;
}
