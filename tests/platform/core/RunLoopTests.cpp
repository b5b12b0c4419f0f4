/*
 * Covers the main run loop, its timers, the background and serial queues and the starting of
 * threads. Tests of order and timing hold a VirtualTime, whose advance moves the clock and runs
 * the work falling due on the way. Tests with real threads use pumpUntil or a wait with an upper
 * bound, so a lost wake-up fails instead of hanging. RunLoop::main() and
 * BackgroundExecutor::shared() are shared between tests, so work left in them can reach beyond the
 * test that posted it.
 */
#include "TestClock.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Threads.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using core::RunLoop;
using core::Timer;

TEST(EventBoundary, WorkThatThrowsIsLoggedAndDroppedAndTheRestRuns)
{
    testing_support::VirtualTime time;
    core::LogCapture log;
    std::vector<std::string> order;
    auto& loop = RunLoop::main();
    loop.post([&] { order.push_back("before"); });
    loop.post([] { throw std::runtime_error("invalid UTF-8 byte"); });
    // An int is not a std::exception, so a catch for that type alone would let this one escape the
    // loop.
    loop.postAfter(1.0, [] { throw 7; });
    loop.post([&] { order.push_back("after"); });
    loop.postAfter(2.0, [&] { order.push_back("later"); });
    // This runs the work due now, including the first throw; the delayed throw and "later" need
    // the clock to move and run in the advance below.
    loop.runPending();
    time.advance(3.0);
    EXPECT_EQ(order, (std::vector<std::string> { "before", "after", "later" }));
    EXPECT_TRUE(log.contains("main loop: an event failed and was dropped: invalid UTF-8 byte"));
    EXPECT_TRUE(log.contains("main loop: an event failed and was dropped"));

    // A background job that throws leaves its queue working.
    std::atomic<int> done { 0 };
    core::BackgroundExecutor::shared().async([] { throw std::runtime_error("bad file name"); });
    core::BackgroundExecutor::shared().async([&] { done = 1; });
    ASSERT_TRUE(loop.pumpUntil([&] { return done.load() == 1; }, 10));
}

TEST(VirtualClockLoop, RunsDueWorkInTimeOrderWithTheClockAtEachDueTime)
{
    testing_support::VirtualTime time;
    double start = time.now();
    std::vector<std::string> order;
    std::vector<double> at;
    auto& loop = RunLoop::main();
    // Posted first but due after "a". "c" has the same due time as "b", and such a tie keeps the
    // order of posting, which gives a, b, c.
    loop.postAfter(2.0, [&] { order.push_back("b"); at.push_back(time.now() - start); });
    loop.postAfter(1.0, [&] { order.push_back("a"); at.push_back(time.now() - start); });
    loop.postAfter(2.0, [&] { order.push_back("c"); at.push_back(time.now() - start); });
    // Outside the first window of 3 s. The second advance ends at 3 + 2 = 5, exactly the due time,
    // so the end of a window belongs to it.
    loop.postAfter(5.0, [&] { order.push_back("late"); });

    time.advance(3.0);

    EXPECT_EQ(order, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(at, (std::vector<double> { 1.0, 2.0, 2.0 }));
    EXPECT_DOUBLE_EQ(time.now() - start, 3.0);
    time.advance(2.0);
    EXPECT_EQ(order.back(), "late");
}

TEST(VirtualClockLoop, WorkPostedByDueWorkInsideTheWindowRuns)
{
    testing_support::VirtualTime time;
    std::vector<int> order;
    auto& loop = RunLoop::main();
    loop.postAfter(1.0, [&] {
        order.push_back(1);
        loop.postAfter(0.5, [&] { order.push_back(2); });
        // Due at 1.0 + 5.0 = 6.0, beyond the window's end at 2.0, so 99 must not appear in the
        // order.
        loop.postAfter(5.0, [&] { order.push_back(99); });
        loop.post([&] { order.push_back(3); });
    });
    loop.postAfter(1.2, [&] { order.push_back(4); });
    time.advance(2.0);
    // "now" work posted at 1.0 runs before 1.2; the 0.5 s work falls due at 1.5.
    EXPECT_EQ(order, (std::vector<int> { 1, 3, 4, 2 }));
}

TEST(VirtualClockLoop, CancelledWorkNeverRuns)
{
    testing_support::VirtualTime time;
    bool ran = false;
    auto id = RunLoop::main().postAfter(1.0, [&] { ran = true; });
    RunLoop::main().cancel(id);
    RunLoop::main().cancel(id); // twice is harmless
    time.advance(10);
    EXPECT_FALSE(ran);
    // Cancelling takes the entry out of the loop; it is not merely skipped when its time comes.
    EXPECT_EQ(RunLoop::main().pendingCount(), 0u);
}

TEST(VirtualClockLoop, RepeatingTimerFiresEachIntervalUntilInvalidated)
{
    testing_support::VirtualTime time;
    int fired = 0;
    // The handler is given its timer as an argument, so it can stop it without capturing the
    // pointer that is still being assigned here. Stopping at the third firing leaves the rest of
    // the ten seconds silent.
    auto timer = Timer::scheduled(1.0, true, [&](Timer& t) {
        if (++fired == 3)
            t.invalidate();
    });
    time.advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());

    int once = 0;
    auto single = Timer::scheduled(0.5, false, [&](Timer&) { ++once; });
    time.advance(5);
    EXPECT_EQ(once, 1);
    // A timer that does not repeat becomes invalid by itself after its one firing.
    EXPECT_FALSE(single->isValid());
}

TEST(VirtualClockLoop, TimerKeptAliveByTheLoopUntilInvalidated)
{
    testing_support::VirtualTime time;
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(1.0, true, [&](Timer&) { ++fired; });
        // The weak pointer watches the timer without owning it. When the block ends the test holds
        // no strong reference, so the firings at 1 and 2 s show that the loop holds one.
        weak = timer;
    }
    time.advance(2.5);
    EXPECT_EQ(fired, 2);
    ASSERT_FALSE(weak.expired());
    weak.lock()->invalidate();
    time.advance(5);
    EXPECT_EQ(fired, 2);
    // Invalidating must also make the loop give up its reference, or a stopped timer would stay in
    // memory.
    EXPECT_TRUE(weak.expired());
}

TEST(MainLoop, WorkPostedFromAnotherThreadArrivesThroughPump)
{
    testing_support::VirtualTime time;
    std::atomic<bool> done { false };
    std::thread worker([&] { RunLoop::main().post([&] { done = true; }); });
    EXPECT_TRUE(RunLoop::main().pumpUntil([&] { return done.load(); }, 5.0));
    // A std::thread must be joined before it is destroyed, otherwise the program is terminated.
    worker.join();
}

// A loop that waits for work sleeps until there is some: a task posted from another thread, a
// task falling due (on the virtual clock, as long in real time as it lies ahead), or a descriptor
// ready; with nothing at all it sleeps the whole bound. Never a fixed tick.
TEST(MainLoop, WaitingForWorkSleepsUntilWorkComesOrFallsDue)
{
    testing_support::VirtualTime time;
    auto& loop = RunLoop::main();
    using clock = std::chrono::steady_clock;
    // Measured on the real steady clock, because the sleeping under test takes real time whatever
    // the virtual clock says.
    auto seconds = [](clock::time_point since) { return std::chrono::duration<double>(clock::now() - since).count(); };
    // The loop is shared, so its count may already be above zero; only the difference from this
    // value means anything.
    const uint64_t wakeUps = loop.wakeUps();

    auto start = clock::now();
    EXPECT_EQ(loop.waitForWork(nullptr, 0, 0.3), 0);
    EXPECT_GE(seconds(start), 0.29) << "nothing to do: the whole bound";
    EXPECT_EQ(loop.wakeUps(), wakeUps + 1) << "one sleep, one wake-up";

    start = clock::now();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([] {});
    });
    loop.waitForWork(nullptr, 0, 30);
    // The upper limits are far above the expected 50 ms so that a busy machine does not fail the
    // test, yet well below the 30 s bound that a missed wake-up would take.
    EXPECT_LT(seconds(start), 10) << "a task posted from another thread wakes the loop";
    poster.join();
    // Clears the posted task. Left in place it would count as work due now, and the next wait
    // would return without sleeping.
    loop.runPending();

    loop.postAfter(0.2, [] {});
    start = clock::now();
    loop.waitForWork(nullptr, 0, 30);
    EXPECT_GE(seconds(start), 0.19) << "a task due later: slept until it is due";
    EXPECT_LT(seconds(start), 10);
    // Brings the clock to the task's due time so that it runs and leaves the loop before the next
    // measurement.
    time.advance(0.2);
    start = clock::now();
    loop.post([] {});
    loop.waitForWork(nullptr, 0, 30);
    EXPECT_LT(seconds(start), 1) << "work due now: no sleep";
    loop.runPending();

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::write(pipe[1], "x", 1), 1);
    // The byte written above makes the read end ready. The write end asks for no events, so it
    // adds nothing to the count, and the result 1 shows that ready descriptors are counted, not
    // the entries passed in.
    pollfd ready[2] = { { pipe[1], 0, 0 }, { pipe[0], POLLIN, 0 } };
    EXPECT_EQ(loop.waitForWork(ready, 2, 30), 1) << "the readable end";
    EXPECT_TRUE(ready[1].revents & POLLIN);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(MainLoop, BackgroundResultComesBackOnTheMainLoop)
{
    testing_support::VirtualTime time;
    auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    int result = 0;
    // The first function runs on a worker and its return value is handed to the second on the main
    // loop. That is why result can be a plain int: it is written and read on the main thread only.
    core::BackgroundExecutor::shared().async<int>(
        [&] { workThread = std::this_thread::get_id(); return 42; },
        [&](int value) { EXPECT_EQ(std::this_thread::get_id(), mainThread); result = value; });
    EXPECT_TRUE(RunLoop::main().pumpUntil([&] { return result == 42; }, 5.0));
    EXPECT_NE(workThread, mainThread);
}

TEST(SerialQueue, RunsOperationsOneAtATimeInOrder)
{
    core::SerialOperationQueue queue;
    std::vector<int> order;
    std::atomic<int> concurrent { 0 }, maxConcurrent { 0 };
    for (int i = 0; i < 20; ++i) {
        queue.addOperation([&, i] {
            // Raised on entry and lowered on exit, so two overlapping operations would record 2.
            // The vector has no lock either; it relies on the queue running one operation at a
            // time.
            int now = ++concurrent;
            maxConcurrent = std::max(maxConcurrent.load(), now);
            order.push_back(i);
            --concurrent;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(maxConcurrent.load(), 1);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

namespace {

// A thread starter that fails the way the std::thread constructor does when the system has no
// thread to give.
std::thread refuseThread(const char*, std::function<void()>)
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

}

// A thread the system will not make: the program says which and ends with status 1 (no abort,
// no core dump).
TEST(ThreadsDeathTest, AThreadThatCannotBeMadeEndsTheProgramWithStatusOneSayingWhich)
{
    // The threadsafe style runs the test program again for each death test instead of only
    // forking. A plain fork copies just the calling thread, which is unreliable once other threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> make;
        // Matched as a regular expression, hence the escaped parentheses in the first case.
        const char* said;
    };
    const Case cases[] = {
        { "serial queue", [] { core::SerialOperationQueue queue; }, "cannot go on: no thread could be made for a serial queue \\(Resource temporarily unavailable\\)" },
        { "background queue", [] { core::BackgroundExecutor::shared().async([] {}); }, "cannot go on: no thread could be made for the background queue" },
        { "a named one", [] { core::startThread("the helmet's radio", [] {}).join(); }, "no thread could be made for the helmet's radio" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The block runs in a child process, so the refusing starter is set there and not here.
        // The startThread call after the loop depends on this, as it needs a real thread.
        EXPECT_EXIT(
            {
                core::setThreadStarter(refuseThread);
                c.make();
            },
            ::testing::ExitedWithCode(1), c.said);
    }

    std::atomic<bool> ran { false };
    core::startThread("a test", [&ran] { ran = true; }).join();
    EXPECT_TRUE(ran);
}
