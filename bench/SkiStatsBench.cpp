// ski_stats: the recording's figures over a 30,000-point day (the recorded afternoon repeated
// with shifted times), fix by fix (track step and drop step) ÷ a plain haversine loop over the
// same points. Each fix must cost constant time, so the figure stays near 1 however long the day.
#include "BenchRatios.h"

#include "firna/skiing/FNSkiingSession.h"
#include "platform/location/Gpx.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kPoints = 30000;

const std::vector<loc::Location>& day()
{
    static const std::vector<loc::Location> fixes = [] {
        std::string error;
        std::string path = FIRNA_BENCH_DATA_DIR;
        path += "/gpx/miraski-2015.gpx";
        auto track = loc::readGpxFile(path, error);
        if (!track) {
            std::fprintf(stderr, "ski_stats: %s\n", error.c_str());
            std::exit(1);
        }
        const auto& points = track->points;
        double span = points.back().time - points.front().time + 60;
        std::vector<loc::Location> out;
        out.reserve(kPoints);
        for (size_t i = 0; out.size() < kPoints; ++i) {
            const auto& p = points[i % points.size()];
            loc::Location l;
            l.coordinate = p.coordinate;
            l.altitude = p.elevation;
            l.timestamp = p.time + span * static_cast<double>(i / points.size());
            out.push_back(l);
        }
        return out;
    }();
    return fixes;
}

void haversineLoop(benchmark::State& state)
{
    const auto& fixes = day();
    for (auto _ : state) {
        double total = 0;
        for (size_t i = 1; i < fixes.size(); ++i)
            total += loc::surfaceDistance(fixes[i - 1].coordinate, fixes[i].coordinate);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fixes.size()));
}

void sessionFigures(benchmark::State& state)
{
    const auto& fixes = day();
    for (auto _ : state) {
        FNSkiingSession session;
        for (const auto& fix : fixes) {
            session.trackStep(fix);
            session.dropStep(fix.altitude);
        }
        benchmark::DoNotOptimize(session.sumDistance);
        benchmark::DoNotOptimize(session.countNum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fixes.size()));
}

BENCHMARK(haversineLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(sessionFigures)->Unit(benchmark::kMicrosecond);
bench::RegisterRatio skiRatio("ski_stats", "sessionFigures", "haversineLoop");

}
