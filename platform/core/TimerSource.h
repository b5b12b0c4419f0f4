#pragma once

#include "platform/core/RunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace core {

// A repeating timer whose handler runs off the main thread, on the timer's own serial queue:
// one firing at a time, in order. The firings are scheduled on the main run loop's clock, so
// under a virtual clock they fall due as the loop advances; each due firing hands the handler
// to the queue and returns. No leeway: a firing is never moved.
//
// A source is made suspended: set the handler and the schedule, then resume(). cancel() (from
// any thread, also from inside the handler) stops every later firing, including ones already
// handed to the queue but not started; a handler already running finishes. Destroying the
// source cancels it and waits for a running handler.
class TimerSource : public std::enable_shared_from_this<TimerSource> {
public:
    static std::shared_ptr<TimerSource> create();
    ~TimerSource();
    TimerSource(const TimerSource&) = delete;
    TimerSource& operator=(const TimerSource&) = delete;

    void setEventHandler(std::function<void()> handler);
    // The first firing `start` seconds after resume() (0: at once), then every `interval`
    // seconds.
    void setTimer(double start, double interval);
    void resume();
    void cancel();
    bool isCancelled() const { return m_shared->cancelled.load(); }
    // Blocks until no handler is waiting or running (tests).
    void waitIdle();
    // Firings of every source handed to their queues and not finished yet: a driver that lets
    // virtual time pass waits for 0 before it looks at the screen.
    static size_t totalBusyCount();

private:
    TimerSource();
    struct Shared {
        std::atomic<bool> cancelled { false };
        std::function<void()> handler;
    };
    void schedule(double seconds);
    void fire();

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<SerialOperationQueue> m_queue;
    std::mutex m_mutex; // guards m_pending and m_resumed
    RunLoop::TaskId m_pending = 0;
    bool m_resumed = false;
    double m_start = 0;
    double m_interval = 1;
};

}
