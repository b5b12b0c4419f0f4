#include "platform/core/TimerSource.h"

namespace core {

namespace {
    std::atomic<size_t> gBusy { 0 };
}

size_t TimerSource::totalBusyCount()
{
    return gBusy.load();
}

std::shared_ptr<TimerSource> TimerSource::create()
{
    return std::shared_ptr<TimerSource>(new TimerSource());
}

TimerSource::TimerSource()
    : m_shared(std::make_shared<Shared>())
    , m_queue(std::make_unique<SerialOperationQueue>())
{
}

TimerSource::~TimerSource()
{
    cancel();
    m_queue.reset(); // joins: a running handler finishes first
}

void TimerSource::setEventHandler(std::function<void()> handler)
{
    m_shared->handler = std::move(handler);
}

void TimerSource::setTimer(double start, double interval)
{
    m_start = start < 0 ? 0 : start;
    m_interval = interval > 0 ? interval : 1;
}

void TimerSource::resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_resumed || isCancelled())
            return;
        m_resumed = true;
    }
    schedule(m_start);
}

void TimerSource::schedule(double seconds)
{
    std::weak_ptr<TimerSource> weak = weak_from_this();
    std::lock_guard lock(m_mutex);
    if (isCancelled())
        return;
    m_pending = RunLoop::main().postAfter(seconds, [weak]() {
        if (auto self = weak.lock())
            self->fire();
    });
}

void TimerSource::fire()
{
    if (isCancelled())
        return;
    // Counted until the firing is done with: run, skipped or dropped with its queue.
    ++gBusy;
    std::shared_ptr<void> counted(nullptr, [](void*) { --gBusy; });
    m_queue->addOperation([shared = m_shared, counted]() {
        if (!shared->cancelled.load() && shared->handler)
            shared->handler();
    });
    // The loop's clock stands at this firing's due time: the next one is exactly one interval on.
    schedule(m_interval);
}

void TimerSource::cancel()
{
    m_shared->cancelled.store(true);
    std::lock_guard lock(m_mutex);
    if (m_pending) {
        RunLoop::main().cancel(m_pending);
        m_pending = 0;
    }
}

void TimerSource::waitIdle()
{
    m_queue->waitUntilAllOperationsAreFinished();
}

}
