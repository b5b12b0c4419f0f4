/*
 * Tests a timer source that follows the shared clock but runs its handler away from the main
 * thread. The order of use is create, setTimer, setEventHandler, then resume; nothing fires before
 * that. Advancing the virtual clock makes firings due, and waitIdle lets the handlers finish
 * before the results are read. The later tests cancel or release the source from inside its own
 * handler.
 */
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/core/TimerSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using core::RunLoop;
using core::TimerSource;

namespace {

// Records the clock time of each firing and the thread it ran on.
struct Firings {
    // Handlers append from another thread while the test may be counting, so both go through this
    // lock. The test reads the vectors directly only after waitIdle.
    std::mutex mutex;
    std::vector<double> at;
    std::vector<std::thread::id> threads;
    void add(double now)
    {
        std::lock_guard lock(mutex);
        at.push_back(now);
        threads.push_back(std::this_thread::get_id());
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return at.size();
    }
};

}

TEST(TimerSource, FiresAtOnceThenEveryIntervalOnTheClockOffTheMainThread)
{
    testing_support::VirtualTime time;
    const double start = time.now();
    Firings firings;
    auto timer = TimerSource::create();
    timer->setTimer(0, 1.0);
    timer->setEventHandler([&] { firings.add(core::Clock::shared().now() - start); });
    time.advance(5); // not resumed yet: nothing
    timer->waitIdle();
    EXPECT_EQ(firings.count(), 0u);

    // The clock already stands 5 s past the start, and the firings are expected to count from
    // resume, not from setTimer.
    const double resumed = time.now() - start;
    timer->resume();
    // A first delay of 0 is due at once, so an advance of nothing is enough to release it.
    time.advance(0);
    timer->waitIdle();
    ASSERT_EQ(firings.count(), 1u);
    time.advance(3.5);
    timer->waitIdle();
    // One firing at resume plus those at 1, 2 and 3 s; 3.5 s does not reach a fifth.
    ASSERT_EQ(firings.count(), 4u);
    for (size_t i = 0; i < firings.at.size(); ++i) {
        // Only a lower bound: the handler reads the clock when its thread gets to run, and by then
        // the clock may have moved on.
        EXPECT_GE(firings.at[i], resumed + static_cast<double>(i)) << "firing " << i;
        EXPECT_NE(firings.threads[i], std::this_thread::get_id());
    }
    timer->cancel();
    time.advance(10);
    timer->waitIdle();
    EXPECT_EQ(firings.count(), 4u);
    EXPECT_TRUE(timer->isCancelled());
}

TEST(TimerSource, ACancelFromTheHandlerStopsEveryLaterFiringEvenOnesAlreadyDue)
{
    testing_support::VirtualTime time;
    std::atomic<int> runs { 0 };
    auto timer = TimerSource::create();
    // The handler captures a weak pointer. A shared one would let the source own itself through
    // its handler and never be freed.
    std::weak_ptr<TimerSource> weak = timer;
    timer->setTimer(0, 1.0);
    timer->setEventHandler([&runs, weak] {
        if (++runs == 3)
            if (auto self = weak.lock())
                self->cancel();
    });
    timer->resume();
    // Ten firings fall due in one window; those queued behind the cancelling one never run.
    time.advance(9);
    timer->waitIdle();
    EXPECT_EQ(runs.load(), 3);
    EXPECT_EQ(TimerSource::totalBusyCount(), 0u) << "skipped firings are done with too";
}

TEST(TimerSource, DroppingTheSourceWhileItsHandlerRunsIsSafe)
{
    testing_support::VirtualTime time;
    // A shared pointer to a shared pointer, so that the handler can own its source through the
    // holder and later let go of it. Until the handler runs, the two keep each other alive.
    auto holder = std::make_shared<std::shared_ptr<TimerSource>>(TimerSource::create());
    auto& timer = **holder;
    timer.setTimer(0, 1.0);
    // The handler drops the last reference to its own source.
    timer.setEventHandler([holder]() mutable {
        holder->reset();
        holder.reset();
    });
    std::weak_ptr<TimerSource> watch = *holder;
    timer.resume();
    auto keep = holder;
    holder.reset();
    keep.reset(); // now only the handler's copy holds the source
    time.advance(0);
    // The handler runs on another thread, so the release is waited for, with a bound, and not
    // checked at once.
    EXPECT_TRUE(RunLoop::main().pumpUntil([&] { return watch.expired(); }, 5.0));
    time.advance(5); // nothing is left to fire
}
