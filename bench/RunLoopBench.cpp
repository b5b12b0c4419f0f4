// The main loop's cost per task does not grow with the number of waiting timers.
#include "BenchRatios.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <benchmark/benchmark.h>

namespace {

void runWithWaiting(benchmark::State& state)
{
    auto clock = std::make_shared<core::VirtualClock>();
    core::Clock::install(clock);
    auto& loop = core::RunLoop::main();
    loop.reset();
    // The timers are due 1000 or more after the virtual time, and the clock is not advanced here,
    // so they stay waiting while the loop below posts and runs its own task.
    for (int64_t i = 0; i < state.range(0); ++i)
        loop.postAfter(1000.0 + static_cast<double>(i), [] {});
    int counter = 0;
    for (auto _ : state) {
        loop.post([&] { ++counter; });
        loop.runPending();
    }
    benchmark::DoNotOptimize(counter);
    // Drops the waiting timers before the virtual clock they were set against is replaced.
    loop.reset();
    core::Clock::install(nullptr);
}

BENCHMARK(runWithWaiting)->Arg(10)->Arg(10000);
bench::RegisterRatio loopRatio("runloop_post", "runWithWaiting/10000", "runWithWaiting/10");

}
