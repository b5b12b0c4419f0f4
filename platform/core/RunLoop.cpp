/*
 * Runs work at its due time on a loop, and other work on background threads. Work enters the loop
 * through schedule(), which stores it and wakes a sleeping loop; takeDue() removes it under
 * m_mutex, and runPending() or advance() runs it with the mutex free, then calls the turn
 * observers. run() and pumpUntil() sleep between batches, while waitForWork() only sleeps and
 * leaves the running to its caller. Timer is built on postAfter() of the main loop. The two queue
 * classes have their own threads, mutexes and deques, apart from the loop's.
 */
#include "platform/core/RunLoop.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Threads.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

namespace core {

namespace {

    // One event: what it throws is logged and dropped at its boundary, so a fault in one handler
    // (outside text that a library refuses, say) never ends the app or the loop's other work.
    thread_local int tTurnDepth = 0;
    // runGuarded() compares this by address, not by text, so main loop callers must pass this very
    // constant.
    constexpr const char* kMainLoop = "main loop";

    template <class Work>
    void runGuarded(Work& work, const char* where)
    {
        // The main loop's work (and only its) is in a turn.
        const bool main = where == kMainLoop;
        // Declared outside the try, so the depth is still raised while a failure is logged and
        // drops back on every way out. A task that runs the loop again takes it from 1 to 2 and
        // back.
        struct Depth {
            bool counts;
            explicit Depth(bool c)
                : counts(c)
            {
                tTurnDepth += counts;
            }
            ~Depth() { tTurnDepth -= counts; }
        } depth(main);
        try {
            work();
        } catch (const std::exception& error) {
            log("%s: an event failed and was dropped: %s", where, error.what());
        } catch (...) {
            log("%s: an event failed and was dropped", where);
        }
    }

}

RunLoop& RunLoop::main()
{
    // Never destroyed: whatever still holds a timer at exit (a screen, a countdown) may cancel
    // it while static objects go away in any order.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::TaskId RunLoop::schedule(double due, Task task)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1, which lets Timer use 0 for "nothing pending". The growing m_seq is also what
    // run() and pumpUntil() compare to see that something was posted while they slept.
    TaskId id = ++m_seq;
    Key key { due, id };
    m_tasks.emplace(key, Entry { id, std::move(task) });
    m_keys.emplace(id, key);
    m_wake.notify_all();
    // A thread inside poll() does not hear the condition variable, so it is woken through the
    // descriptor. When nobody sleeps there no write is needed: the next waitForWork() finds the
    // task in m_tasks.
    if (m_sleeping) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeDescriptor, &one, sizeof one);
    }
    return id;
}

RunLoop::TaskId RunLoop::post(Task task)
{
    return schedule(Clock::shared().now(), std::move(task));
}

RunLoop::TaskId RunLoop::postAfter(double seconds, Task task)
{
    if (seconds < 0)
        seconds = 0;
    return schedule(Clock::shared().now() + seconds, std::move(task));
}

void RunLoop::cancel(TaskId id)
{
    std::lock_guard lock(m_mutex);
    // An id that has run, is running or was cancelled is no longer in m_keys, so cancelling it
    // does nothing. m_keys leads from the id to the key in m_tasks; the two maps must change
    // together.
    auto it = m_keys.find(id);
    if (it == m_keys.end())
        return;
    m_tasks.erase(it->second);
    m_keys.erase(it);
}

bool RunLoop::takeDue(double limit, Task& out, double& due)
{
    std::lock_guard lock(m_mutex);
    if (m_tasks.empty())
        return false;
    auto it = m_tasks.begin();
    // A task due exactly at the limit is taken.
    if (it->first.due > limit)
        return false;
    due = it->first.due;
    // Moved out so that the caller runs it after the lock is gone; the task may then post or
    // cancel.
    out = std::move(it->second.task);
    m_keys.erase(it->second.id);
    m_tasks.erase(it);
    return true;
}

double RunLoop::nextDue() const
{
    std::lock_guard lock(m_mutex);
    if (m_tasks.empty())
        return std::numeric_limits<double>::infinity();
    return m_tasks.begin()->first.due;
}

RunLoop::ObserverId RunLoop::addTurnObserver(std::function<void()> observer)
{
    // The observer map and m_inTurnEnd are used without m_mutex, so adding and removing belong on
    // the thread that runs the loop.
    ObserverId id = m_nextObserver++;
    m_turnObservers.emplace(id, std::move(observer));
    return id;
}

void RunLoop::removeTurnObserver(ObserverId id) { m_turnObservers.erase(id); }

bool RunLoop::inTurn() { return tTurnDepth > 0; }

void RunLoop::endTurn()
{
    // An observer that runs the loop itself would come back here; the flag stops that recursion.
    if (m_turnObservers.empty() || m_inTurnEnd)
        return;
    m_inTurnEnd = true;
    // Iterates over a copy, since observers may add or remove others. One removed meanwhile is
    // skipped by the lookup below, and one added is first called at the next turn's end.
    auto observers = m_turnObservers;
    for (auto& [id, observer] : observers) {
        if (!m_turnObservers.count(id))
            continue;
        auto work = [&observer] { observer(); };
        runGuarded(work, kMainLoop);
    }
    m_inTurnEnd = false;
}

size_t RunLoop::runPending()
{
    size_t ran = 0;
    Task task;
    double due = 0;
    // Closes what was done outside a task before the first task runs.
    endTurn();
    // Bounded so that work which keeps posting itself for "now" cannot hang the caller.
    while (ran < 1000000 && takeDue(Clock::shared().now(), task, due)) {
        runGuarded(task, kMainLoop);
        // Frees the task's captures before the turn observers run, rather than when the next task
        // replaces it.
        task = nullptr;
        ++ran;
        ++m_tasksRun;
        endTurn();
    }
    return ran;
}

// With a virtual clock, time jumps from task to task. From 10, advance(5) runs tasks due at 11 and
// 14 with the clock at those times and leaves it at 15; if the first posts another 2 seconds
// ahead, that runs at 13, before the one at 14. With a real clock it runs what is due and does not
// wait.
void RunLoop::advance(double seconds)
{
    Clock& clock = Clock::shared();
    auto* virtualClock = dynamic_cast<VirtualClock*>(&clock);
    if (!virtualClock) {
        runPending();
        return;
    }
    double target = clock.now() + (seconds > 0 ? seconds : 0);
    Task task;
    double due = 0;
    size_t ran = 0;
    endTurn();
    while (ran < 10000000 && takeDue(target, task, due)) {
        virtualClock->set(due);
        runGuarded(task, kMainLoop);
        task = nullptr;
        ++ran;
        ++m_tasksRun;
        endTurn();
    }
    virtualClock->set(target);
}

bool RunLoop::pumpUntil(const std::function<bool()>& condition, double realSecondsBound)
{
    using namespace std::chrono;
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realSecondsBound));
    for (;;) {
        runPending();
        // Tested after the pending work and before the deadline, so a bound of 0 still runs one
        // batch, and a condition met by the last batch counts even when time is up.
        if (condition())
            return true;
        if (steady_clock::now() >= deadline)
            return false;
        std::unique_lock lock(m_mutex);
        auto wakeAt = deadline;
        if (!m_tasks.empty()) {
            double wait = m_tasks.begin()->first.due - Clock::shared().now();
            if (wait <= 0)
                continue;
            // A virtual due time says nothing about real time, so it does not shorten the sleep.
            if (!Clock::shared().isVirtual())
                wakeAt = std::min(wakeAt, steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(wait)));
        }
        // Wake at least every few milliseconds to re-test conditions that do not post.
        wakeAt = std::min(wakeAt, steady_clock::now() + milliseconds(5));
        // Read under the lock that also covered the look at m_tasks, so a post from another thread
        // cannot slip in unnoticed before the wait.
        uint64_t seqBefore = m_seq;
        m_wake.wait_until(lock, wakeAt, [&] { return m_seq != seqBefore; });
    }
}

// Sleeps until one of the caller's descriptors is ready, a task is due, another thread posts, or
// the bound passes. Runs no task; 0 can therefore mean that there is loop work to do.
int RunLoop::waitForWork(pollfd* fds, size_t count, double realSecondsBound)
{
    double wait = std::max(0.0, realSecondsBound);
    {
        std::lock_guard lock(m_mutex);
        if (!m_tasks.empty())
            wait = std::min(wait, m_tasks.begin()->first.due - Clock::shared().now());
        if (m_wakeDescriptor < 0)
            m_wakeDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Set under the same lock as the look at m_tasks: a later post sees it and writes to the
        // descriptor, which ends the poll even if it has not begun yet.
        m_sleeping = wait > 0 && m_wakeDescriptor >= 0;
    }
    // The copy has room for the wake descriptor, which the caller never sees and which is not
    // counted in the result.
    std::vector<pollfd> all(fds, fds + count);
    if (m_sleeping)
        all.push_back(pollfd { m_wakeDescriptor, POLLIN, 0 });
    // Whole milliseconds, rounded up: waking before a task is due would only wait again.
    const int timeout = wait <= 0 ? 0 : !std::isfinite(wait) ? -1
                                                             : static_cast<int>(std::min<double>(INT_MAX, std::ceil(wait * 1000)));
    int ready = ::poll(all.data(), all.size(), timeout);
    {
        std::lock_guard lock(m_mutex);
        if (m_sleeping) {
            uint64_t signalled = 0;
            // Reading sets the counter back to zero, or the next poll would return at once. The
            // descriptor does not block, so reading when nobody signalled is harmless.
            [[maybe_unused]] ssize_t read = ::read(m_wakeDescriptor, &signalled, sizeof signalled);
        }
        m_sleeping = false;
    }
    ++m_wakeUps;
    if (ready <= 0)
        return 0;
    int mine = 0;
    for (size_t i = 0; i < count; ++i) {
        fds[i].revents = all[i].revents;
        mine += fds[i].revents != 0;
    }
    return mine;
}

void RunLoop::run()
{
    using namespace std::chrono;
    {
        std::lock_guard lock(m_mutex);
        // Lets a loop that was stopped run again; a quit() made before this point has no effect.
        m_quit = false;
    }
    for (;;) {
        runPending();
        std::unique_lock lock(m_mutex);
        if (m_quit)
            return;
        // Sleeps at most 0.05 seconds at a time: a task due in 0.2 is looked at again after 0.05,
        // one due in 0.01 is slept for exactly.
        double wait = 0.05;
        if (!m_tasks.empty())
            wait = std::min(wait, m_tasks.begin()->first.due - Clock::shared().now());
        if (wait <= 0)
            continue;
        uint64_t seqBefore = m_seq;
        m_wake.wait_for(lock, duration<double>(wait), [&] { return m_quit || m_seq != seqBefore; });
    }
}

void RunLoop::quit()
{
    std::lock_guard lock(m_mutex);
    // Seen by run() only after its current runPending() returns. Tasks not yet due stay queued.
    m_quit = true;
    m_wake.notify_all();
}

size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

void RunLoop::reset()
{
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_tasks);
        // m_seq is not set back, so an id from before the reset cannot cancel a later task.
        m_keys.clear();
        m_quit = false;
    }
    // Tasks are destroyed outside the lock: their captures may post or cancel.
}

// MARK: Timer

Timer::Timer(double interval, bool repeats, Block block)
    : m_interval(interval)
    , m_repeats(repeats)
    , m_block(std::move(block))
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block)
{
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
    timer->arm();
    return timer;
}

void Timer::arm()
{
    // The loop holds the timer strongly while it is scheduled.
    auto self = shared_from_this();
    m_pending = RunLoop::main().postAfter(m_interval, [self]() {
        self->m_pending = 0;
        if (!self->m_valid)
            return;
        // Re-arms before the block runs, so the block's own duration is not added to the interval,
        // and invalidate() called from the block finds the new task to cancel. A one-shot timer is
        // already invalid when its block runs, so fire() from there does nothing.
        if (self->m_repeats)
            self->arm();
        else
            self->m_valid = false;
        // The copy keeps the block alive while it runs, since invalidate() clears m_block.
        auto block = self->m_block;
        if (block)
            block(*self);
        if (!self->m_valid && self->m_pending) {
            RunLoop::main().cancel(self->m_pending);
            self->m_pending = 0;
        }
    });
}

void Timer::invalidate()
{
    m_valid = false;
    if (m_pending) {
        RunLoop::main().cancel(m_pending);
        m_pending = 0;
    }
    // Releases the block's captures, which may hold the timer itself.
    m_block = nullptr;
}

void Timer::fire()
{
    if (!m_valid)
        return;
    // Copied first because invalidate() clears m_block. A one-shot timer also loses its scheduled
    // run here, so its block is not called twice; a repeating one keeps its schedule.
    auto block = m_block;
    if (!m_repeats)
        invalidate();
    if (block)
        block(*this);
}

// MARK: BackgroundExecutor

struct BackgroundExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    size_t running = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
    std::string what;
};

size_t BackgroundExecutor::busyCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->jobs.size() + m_state->running;
}

// Needs no lock: the thread list is filled in the constructor and not changed after it.
size_t BackgroundExecutor::threadCount() const { return m_state->threads.size(); }

// Asking for 0 threads still gives one. The workers hold a plain pointer to the state, which is
// sound because the destructor joins them before the state goes.
BackgroundExecutor::BackgroundExecutor(size_t threads, std::string what)
    : m_state(std::make_unique<State>())
{
    m_state->what = std::move(what);
    for (size_t i = 0; i < std::max<size_t>(1, threads); ++i) {
        m_state->threads.push_back(startThread(m_state->what.c_str(), [state = m_state.get()]() {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(state->mutex);
                    state->wake.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
                    // Leaves only when the queue is empty, so jobs queued before the destructor
                    // are still run.
                    if (state->jobs.empty())
                        return;
                    job = std::move(state->jobs.front());
                    state->jobs.pop_front();
                    ++state->running;
                }
                runGuarded(job, state->what.c_str());
                // The captures go before the job stops counting as running, so waitIdle() returns
                // after they are destroyed.
                job = nullptr;
                std::lock_guard lock(state->mutex);
                --state->running;
                state->idle.notify_all();
            }
        }));
    }
}

BackgroundExecutor::~BackgroundExecutor()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    for (auto& t : m_state->threads)
        t.join();
}

BackgroundExecutor& BackgroundExecutor::shared()
{
    // With two threads, jobs may overlap and finish out of order.
    static BackgroundExecutor executor(2, "the background queue");
    return executor;
}

void BackgroundExecutor::async(std::function<void()> work)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(work));
    }
    m_state->wake.notify_one();
}

// Not for use inside a job: that job counts as running, so the wait would not end.
void BackgroundExecutor::waitIdle()
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [&] { return m_state->jobs.empty() && m_state->running == 0; });
}

// MARK: SerialOperationQueue

struct SerialOperationQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> operations;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

SerialOperationQueue::SerialOperationQueue()
    : m_state(std::make_shared<State>())
{
    // The thread shares the state, so that a queue dropped by its own operation can let the
    // thread finish on its own.
    m_state->thread = startThread("a serial queue", [state = m_state]() {
        for (;;) {
            std::function<void()> op;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopping || !state->operations.empty(); });
                // Unlike BackgroundExecutor, stopping comes first here: operations still queued
                // are dropped.
                if (state->stopping)
                    return;
                op = std::move(state->operations.front());
                state->operations.pop_front();
                // Set under the lock that removes the operation, so it is at no moment neither
                // queued nor busy.
                state->busy = true;
            }
            op();
            // Done without the lock because the captures may hold the last reference to the queue;
            // its destructor then runs right here, on this thread, and takes the mutex.
            op = nullptr;
            std::lock_guard lock(state->mutex);
            state->busy = false;
            state->idle.notify_all();
        }
    });
}

SerialOperationQueue::~SerialOperationQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->operations.clear();
    }
    m_state->wake.notify_all();
    if (m_state->thread.get_id() == std::this_thread::get_id())
        m_state->thread.detach(); // dropped by its own operation: the thread ends after it
    else
        m_state->thread.join();
}

void SerialOperationQueue::addOperation(std::function<void()> operation)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->operations.push_back(std::move(operation));
    }
    m_state->wake.notify_one();
}

void SerialOperationQueue::cancelAllOperations()
{
    std::lock_guard lock(m_state->mutex);
    m_state->operations.clear();
    // The running operation is left to finish. If there is none, emptying the queue makes it idle,
    // and no worker would tell those waiting.
    m_state->idle.notify_all();
}

size_t SerialOperationQueue::operationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->operations.size() + (m_state->busy ? 1 : 0);
}

void SerialOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [&] { return m_state->operations.empty() && !m_state->busy; });
}

}
