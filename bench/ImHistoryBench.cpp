// A conversation's latest messages cost what they are, not what the conversation holds: the
// latest 20 of a 100,000-message conversation ÷ of a 100-message one.
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMManager.h"

#include <benchmark/benchmark.h>

namespace {

void latestTwenty(benchmark::State& state)
{
    im::IMManager::install(nullptr);
    auto& manager = im::IMManager::shared();
    manager.initSDK(1, im::SDKConfig {});
    manager.setSecretKeyForVerification("");
    manager.login("alice", "sig", nullptr, nullptr);
    core::RunLoop::main().runPending();
    for (long i = 0; i < state.range(0); ++i)
        manager.peerSend("bob", "", "消息 " + std::to_string(i));
    core::RunLoop::main().runPending();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.latestMessages("alice", "bob", "", 20));
    im::IMManager::install(nullptr);
}
BENCHMARK(latestTwenty)->Arg(100)->Arg(100000);

bench::RegisterRatio ratio("im_history", "latestTwenty/100000", "latestTwenty/100");

}
