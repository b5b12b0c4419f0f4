// Time in the runner: the clock a run starts with, and letting replies, timers and time pass.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerStart.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimerSource.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/calendar/EventStore.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/sdk/player/FrameQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace runner {

namespace {

    // Scripts start at the same moment every time, so what they show repeats exactly:
    // 2026-01-01 08:00:00 in Beijing.
    constexpr double kVirtualStart = 1767225600.0;
    // Virtual time moves in steps of this size, so replies that arrive are handled at the right moment.
    constexpr double kWaitStep = 0.1;

}

void installRunClock(bool realTime)
{
    // A clock installed before (a test's) is kept.
    if (!realTime && !core::Clock::shared().isVirtual())
        core::Clock::install(std::make_shared<core::VirtualClock>(kVirtualStart));
    // The demo's time zone (Beijing) whatever the machine's, so a script shows the same times on
    // every machine; --real-time keeps the machine's zone with its clock.
    if (!realTime) {
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
}

void Runner::settle()
{
    settleWithin(m_options.replyBound);
}

bool Runner::settleWithin(double realSeconds, bool framesDue)
{
    auto& loop = core::RunLoop::main();
    const bool idle = loop.pumpUntil([framesDue] {
        return net::HttpClient::totalActiveCount() == 0 && core::TimerSource::totalBusyCount() == 0 && calendar::device::busyCount() == 0
            && core::BackgroundExecutor::shared().busyCount() == 0 && player::FrameQueue::busyCount(framesDue) == 0
            && maps::TileDecoder::busyCount() == 0 && im::IMManager::keepingBusyCount() == 0;
    },
        std::max(0.0, realSeconds));
    loop.runPending();
    noticeToasts();
    return idle;
}

void Runner::letTimePass(double seconds)
{
    auto& loop = core::RunLoop::main();
    if (!core::Clock::shared().isVirtual()) {
        // Real time: the loop runs for that long.
        loop.pumpUntil([] { return false; }, seconds);
        settle();
        return;
    }
    // The last step lands exactly on the end (the difference of two near times is exact), so
    // a timer due at the end of the wait runs within it, however many steps came before.
    // Replies in flight may hold the whole wait for the reply bound, not each of its steps: a
    // server that never answers would otherwise keep a long wait for hours.
    using std::chrono::steady_clock;
    const auto replyDeadline = steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(m_options.replyBound));
    bool warned = false;
    // A playing movie's frames are waited for at the end of the wait only: the seconds of movie
    // in between are not decoded frame by frame (the player goes to the frame due from its key
    // frame), and what shows at the end is the same frame.
    auto step = [&](bool last) {
        const double budget = std::chrono::duration<double>(replyDeadline - steady_clock::now()).count();
        if (!settleWithin(budget, last) && budget <= 0 && !warned) {
            warned = true;
            m_err << "firnaApp: warning: replies still in flight after " << m_options.replyBound << " s; the wait goes on without them\n";
        }
    };
    const double end = core::Clock::shared().now() + seconds;
    for (;;) {
        step(false);
        double left = end - core::Clock::shared().now();
        if (left <= 0)
            break;
        loop.advance(std::min(left, kWaitStep));
    }
    step(true);
}

}
