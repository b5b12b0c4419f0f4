#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct pollfd;

namespace core {

class Timer;

// The main run loop: a queue of work ordered by due time (clock time) and order of posting.
// post() and postAfter() may be called from any thread; everything runs on the thread that
// drives the loop (the main thread).
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = uint64_t;

    static RunLoop& main();

    // Runs the task as soon as the loop turns, after work posted before it.
    TaskId post(Task task);
    // Runs the task once `seconds` of clock time have passed.
    TaskId postAfter(double seconds, Task task);
    // Removes a task that has not run yet. Unknown or finished ids are ignored.
    void cancel(TaskId id);

    // Runs every task that is due now (including ones that due work posts for now).
    // Returns how many ran.
    size_t runPending();

    // Virtual clock only: lets `seconds` of time pass, running everything that falls due in
    // time order, including work that due work posts inside the same window. The clock stands
    // at each task's due time while it runs and at the end of the window afterwards.
    void advance(double seconds);

    // Runs due work and waits (in real time, at most `realSecondsBound`) for work posted from
    // other threads until `condition` holds. Virtual time does not move. Returns the condition.
    bool pumpUntil(const std::function<bool()>& condition, double realSecondsBound = 10.0);

    // Sleeps until work is posted (from any thread) or falls due, one of `fds` is ready, or
    // `realSecondsBound` has passed, whichever comes first; returns at once when work is due. A
    // loop that also waits for other things (a window's events, a terminal) sleeps here between
    // its turns. On a virtual clock a task due later is waited for as long in real time as it
    // lies ahead on the clock. Returns how many of `fds` are ready (their `revents` set).
    int waitForWork(pollfd* fds, size_t count, double realSecondsBound);
    // How many times waitForWork has come back: the waiting loop's wake-ups.
    uint64_t wakeUps() const { return m_wakeUps; }

    // Real clock: runs until quit() is called.
    void run();
    void quit();

    // Work done at the end of every turn of the loop, before later work runs (the window's layout
    // pass): after each task, and when runPending or advance begins (what the caller changed
    // outside the loop). Main thread only. The id removes it.
    using ObserverId = uint64_t;
    ObserverId addTurnObserver(std::function<void()> observer);
    void removeTurnObserver(ObserverId id);
    // Whether the calling thread is running a task of a loop (or its turn's end work) now: what
    // it changes can wait for the end of the turn.
    static bool inTurn();

    // How many tasks the loop has run so far (main thread): work ran when it moved. The desktop
    // window draws a new frame only after some did.
    uint64_t tasksRun() const { return m_tasksRun; }

    // Number of tasks waiting (due or not).
    size_t pendingCount() const;
    // Drops every waiting task and timer (tests start from an empty loop).
    void reset();

private:
    friend class Timer;
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& other) const { return due != other.due ? due < other.due : seq < other.seq; }
    };
    struct Entry {
        TaskId id;
        Task task;
    };

    TaskId schedule(double due, Task task);
    void endTurn();
    bool takeDue(double limit, Task& out, double& due);
    double nextDue() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, Entry> m_tasks;
    std::map<TaskId, Key> m_keys;
    uint64_t m_seq = 0;
    bool m_quit = false;
    // Touched on the main thread only.
    std::map<ObserverId, std::function<void()>> m_turnObservers;
    ObserverId m_nextObserver = 1;
    bool m_inTurnEnd = false;
    uint64_t m_tasksRun = 0;
    // waitForWork's sleep: an event counter that a task scheduled meanwhile signals.
    int m_wakeDescriptor = -1;
    bool m_sleeping = false;
    uint64_t m_wakeUps = 0;
};

// A timer on the main run loop. The loop keeps a scheduled timer alive until it is
// invalidated (or, for a one-shot timer, until it has fired), like the phone's timers.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    // Fires now (outside the schedule), as the platform's fire does.
    void fire();

private:
    Timer(double interval, bool repeats, Block block);
    void arm();

    double m_interval;
    bool m_repeats;
    Block m_block;
    bool m_valid = true;
    RunLoop::TaskId m_pending = 0;
};

// Work off the main thread whose result comes back to the main queue.
class BackgroundExecutor {
public:
    // The program's shared queue, on two threads.
    static BackgroundExecutor& shared();
    // A queue of its own on `threads` threads (at least one); `what` names its work in the
    // messages about it.
    BackgroundExecutor(size_t threads, std::string what);
    ~BackgroundExecutor();
    BackgroundExecutor(const BackgroundExecutor&) = delete;
    BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

    void async(std::function<void()> work);
    // Runs `work` on a background thread, then `done` on the main loop.
    template <typename T>
    void async(std::function<T()> work, std::function<void(T)> done)
    {
        async([work = std::move(work), done = std::move(done)]() mutable {
            auto value = std::make_shared<T>(work());
            RunLoop::main().post([done = std::move(done), value]() { done(std::move(*value)); });
        });
    }
    // Blocks until every queued job has finished (tests).
    void waitIdle();
    // Jobs queued or running now (the runner waits for none).
    size_t busyCount() const;
    size_t threadCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A serial queue on its own thread: operations run one at a time in the order added. Dropping
// the queue waits for the running operation, unless the operation itself drops it.
class SerialOperationQueue {
public:
    SerialOperationQueue();
    ~SerialOperationQueue();
    SerialOperationQueue(const SerialOperationQueue&) = delete;
    SerialOperationQueue& operator=(const SerialOperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    // Drops the operations that have not started yet.
    void cancelAllOperations();
    size_t operationCount() const;
    void waitUntilAllOperationsAreFinished();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}
