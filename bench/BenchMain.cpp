// Runs every registered benchmark, then prints one ratio line per figure:
//   NAME ratio VALUE
// A figure names two benchmarks (the measured work and its baseline from the same run).
#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Sits between the benchmark library and the figures: as runs are reported, their times and
// counters are kept by benchmark name and still passed on to the console table. The figures are
// declared by static objects whose constructors append to three lists before main starts. Once the
// run is over, main looks up each declared name in what was kept. A name with nothing kept gives
// an "n/a" line and the exit code stays 0.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times; // real time per iteration, in ns
    std::map<std::string, std::map<std::string, double>> counters;

    CollectingReporter()
        : ConsoleReporter(OO_None)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (auto& run : runs)
            if (!run.error_occurred && run.iterations > 0) {
                // The adjusted time comes in the unit the benchmark was registered with, so both
                // sides of a ratio must share one. A name reported again replaces its earlier
                // time.
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                for (const auto& [name, counter] : run.counters)
                    counters[run.benchmark_name()][name] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}

std::vector<bench::Ratio>& bench::ratios()
{
    // Built on the first call, so a registering object in another source file can append whatever
    // the order of static initialisation.
    static std::vector<Ratio> all;
    return all;
}

bench::RegisterRatio::RegisterRatio(const char* name, const char* measured, const char* baseline, double scale)
{
    ratios().push_back({ name, measured, baseline, scale });
}

std::vector<bench::Size>& bench::sizes()
{
    static std::vector<Size> all;
    return all;
}

bench::RegisterSize::RegisterSize(const char* name, const char* benchmark, const char* counter)
{
    sizes().push_back({ name, benchmark, counter });
}

std::vector<bench::Figure>& bench::figures()
{
    static std::vector<Figure> all;
    return all;
}

bench::RegisterFigure::RegisterFigure(const char* name, const char* unit, const char* benchmark, const char* counter)
{
    figures().push_back({ name, unit, benchmark, counter });
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& r : bench::ratios()) {
        auto m = reporter.times.find(r.measured);
        auto b = reporter.times.find(r.baseline);
        // A benchmark left out by a filter or ended by an error has no entry; a zero baseline must
        // not reach the division.
        if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
            std::printf("%s ratio n/a\n", r.name.c_str());
            continue;
        }
        // With 450 measured, 300 as baseline and a scale of 0.5 this prints 0.750.
        std::printf("%s ratio %.3f\n", r.name.c_str(), m->second / b->second * r.scale);
    }
    for (auto& size : bench::sizes()) {
        auto run = reporter.counters.find(size.benchmark);
        // The counter is checked here because at() below would throw on a missing one.
        if (run == reporter.counters.end() || !run->second.count(size.counter)) {
            std::printf("%s bytes n/a\n", size.name.c_str());
            continue;
        }
        std::printf("%s bytes %.0f\n", size.name.c_str(), run->second.at(size.counter));
    }
    for (auto& figure : bench::figures()) {
        auto run = reporter.counters.find(figure.benchmark);
        if (run == reporter.counters.end() || !run->second.count(figure.counter)) {
            std::printf("%s %s n/a\n", figure.name.c_str(), figure.unit.c_str());
            continue;
        }
        std::printf("%s %s %.3f\n", figure.name.c_str(), figure.unit.c_str(), run->second.at(figure.counter));
    }
    return 0;
}
