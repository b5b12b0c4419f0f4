/*
 * Keeps the one process-wide clock behind a mutex and creates a real clock on first use or when
 * nullptr is installed.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace core {

namespace {
    std::mutex g_clockMutex;
    std::shared_ptr<Clock>& installed()
    {
        static std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
        return clock;
    }
}

int64_t Clock::nowMilliseconds() const
{
    // Rounds down rather than towards zero, so times before 1970 behave alike: -0.0005 s gives -1.
    return static_cast<int64_t>(std::floor(now() * 1000.0));
}

Clock& Clock::shared()
{
    std::lock_guard lock(g_clockMutex);
    return *installed();
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    installed() = clock ? std::move(clock) : std::make_shared<RealClock>();
}

double RealClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}
