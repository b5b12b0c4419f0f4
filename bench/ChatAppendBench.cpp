// A new message in a conversation view costs what the message costs, not what the conversation
// shows: one message received with 20,000 shown ÷ with 1,000 shown.
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/im/IMManager.h"

#include <benchmark/benchmark.h>

namespace {

void chatAppend(benchmark::State& state)
{
    im::IMManager::install(nullptr);
    auto& service = im::IMManager::shared();
    service.initSDK(1, im::SDKConfig {});
    service.setSecretKeyForVerification("");
    service.setUserProfile({ "bob", "Bob", "" });
    service.seedGroup({ "G1", "Meeting", "雪友队", "bob", { "bob", "alice" } });
    service.login("alice", "sig", nullptr, nullptr);
    core::RunLoop::main().runPending();

    auto chat = chatkit::ChatController::create(chatkit::Conversation { "G1", {} });
    chat->loadViewIfNeeded();
    chat->view()->layoutIfNeeded();
    core::RunLoop::main().runPending();
    // The messages the view shows, received one by one as they would be.
    for (long i = 0; i < state.range(0); ++i) {
        service.peerSend("bob", "G1", i % 3 ? "到山顶了吗？" : "明天早上八点在缆车站集合，先去高级道热身两趟，中午在山顶餐厅吃饭");
        if (i % 100 == 99)
            core::RunLoop::main().runPending();
    }
    core::RunLoop::main().runPending();
    long n = 0;
    for (auto _ : state) {
        service.peerSend("bob", "G1", "新消息 " + std::to_string(++n));
        core::RunLoop::main().runPending();
        benchmark::DoNotOptimize(chat->rows().size());
    }
    chat.reset();
    im::IMManager::install(nullptr);
}
BENCHMARK(chatAppend)->Arg(1000)->Arg(20000);

bench::RegisterRatio ratio("chat_append", "chatAppend/20000", "chatAppend/1000");

}
