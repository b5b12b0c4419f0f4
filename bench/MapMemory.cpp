// map_memory: what the snow map holds after use, as a person uses it: in a fresh process on a
// fresh data folder with the embedded demo server and a tile store of its own that starts empty,
// signed in, the phone at 北大湖, the snow map opened; 15 rounds of a drag onto ground not seen
// yet and a pinch (in and out by turns), each to every tile in view shown; then the map closed
// (back) and a second let pass. The process's peak resident size and its resident size after the
// map closed:
//   map_memory_peak bytes VALUE
//   map_memory_closed bytes VALUE
#include "MapRuns.h"

#include "platform/core/RunLoop.h"

#include <cstdlib>
#include <fstream>

namespace {

// A line of /proc/self/status in bytes (VmHWM, VmRSS).
double statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024;
    return 0;
}

}

int main()
{
    int status = 1;
    {
        bench::MapRun run("map_memory", "firna-map-memory");
        const std::filesystem::path store = run.data().string() + "-tiles";
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
        auto shown = [&] { return core::RunLoop::main().pumpUntil([&] { return run.shown(); }, 20); };
        bool ok = run.start() && run.run({ "tap #mapSnowButton" }) && shown();
        for (int round = 0; round < 15 && ok; ++round)
            ok = run.run({ "drag #mapView -300 -200" }) && shown() && run.run({ round % 2 ? "pinch #mapView 0.5" : "pinch #mapView 2" }) && shown();
        ok = ok && run.run({ "back", "wait 1" });
        if (ok) {
            std::printf("map_memory_peak bytes %.0f\n", statusBytes("VmHWM"));
            std::printf("map_memory_closed bytes %.0f\n", statusBytes("VmRSS"));
            std::fflush(stdout);
            status = 0;
        } else
            std::fprintf(stderr, "map_memory: the map's tiles did not show\n");
        std::error_code ignored;
        std::filesystem::remove_all(store, ignored);
    }
    ::_exit(status); // the process's work is done; nothing of it needs tearing down
}
