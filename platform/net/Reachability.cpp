/*
 * Keeps one network status for the process and reports its changes to a handler on the main loop.
 * The status is set directly or read from the interfaces by a repeating timer; both ways go
 * through setStatus(), which posts a report only for a change while monitoring. One mutex guards
 * the state and is released before the handler runs or the timer is invalidated. Stopping raises a
 * generation number, which voids reports still waiting in the loop.
 */
#include "platform/net/Reachability.h"

#include "platform/core/RunLoop.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <string_view>

namespace net {

// Held by shared_ptr, so a posted report keeps the state alive until it has run.
struct Reachability::State {
    mutable std::mutex mutex;
    Status status = Status::Unknown;
    Handler handler;
    bool monitoring = false;
    uint64_t generation = 0; // handlers posted under an older generation are dropped
    std::shared_ptr<core::Timer> watchTimer;
    // Zero means the interfaces are not watched, and startMonitoring() then makes no timer.
    double watchInterval = 0;
};

Reachability& Reachability::shared()
{
    static Reachability instance;
    return instance;
}

std::shared_ptr<Reachability::State> Reachability::state() const
{
    static auto shared = std::make_shared<State>();
    return shared;
}

Reachability::Status Reachability::status() const
{
    auto s = state();
    std::lock_guard lock(s->mutex);
    return s->status;
}

void Reachability::setStatusChangeHandler(Handler handler)
{
    auto s = state();
    std::lock_guard lock(s->mutex);
    s->handler = std::move(handler);
}

void Reachability::startMonitoring()
{
    auto s = state();
    bool watch;
    {
        std::lock_guard lock(s->mutex);
        s->monitoring = true;
        // An existing timer is kept, so starting twice does not make a second one.
        watch = s->watchInterval > 0 && !s->watchTimer;
    }
    if (watch) {
        // Called with the mutex released, because setStatus() locks it again and std::mutex is not
        // recursive.
        setStatus(statusFromInterfaces());
        double interval;
        {
            std::lock_guard lock(s->mutex);
            interval = s->watchInterval;
        }
        auto timer = core::Timer::scheduled(interval, true, [this](core::Timer&) { setStatus(statusFromInterfaces()); });
        std::lock_guard lock(s->mutex);
        s->watchTimer = timer;
    }
}

void Reachability::stopMonitoring()
{
    auto s = state();
    std::shared_ptr<core::Timer> timer;
    {
        std::lock_guard lock(s->mutex);
        s->monitoring = false;
        ++s->generation;
        // Taken out under the lock, invalidated after it.
        timer.swap(s->watchTimer);
    }
    if (timer)
        timer->invalidate();
}

bool Reachability::isMonitoring() const
{
    auto s = state();
    std::lock_guard lock(s->mutex);
    return s->monitoring;
}

void Reachability::setStatus(Status status)
{
    auto s = state();
    std::lock_guard lock(s->mutex);
    if (s->status == status)
        return;
    // Stored even when not monitoring, so status() is current, but such a change is not reported
    // later.
    s->status = status;
    if (!s->monitoring)
        return;
    uint64_t generation = s->generation;
    core::RunLoop::main().post([s, status, generation] {
        Handler handler;
        {
            // Checked again on delivery: a report posted under generation 3 is dropped once a stop
            // has made it 4, even if monitoring has started again since.
            std::lock_guard lock(s->mutex);
            if (!s->monitoring || s->generation != generation)
                return;
            // Copied so that it runs without the lock and may itself call the monitor.
            handler = s->handler;
        }
        if (handler)
            handler(status);
    });
}

void Reachability::watchInterfaces(double intervalSeconds)
{
    auto s = state();
    bool start;
    {
        std::lock_guard lock(s->mutex);
        s->watchInterval = intervalSeconds > 0 ? intervalSeconds : 5.0;
        start = s->monitoring && !s->watchTimer;
    }
    if (start)
        startMonitoring();
}

Reachability::Status Reachability::statusFromInterfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return Status::Unknown;
    Status result = Status::NotReachable;
    for (ifaddrs* item = list; item; item = item->ifa_next) {
        // getifaddrs() may list an interface that has no address.
        if (!item->ifa_addr || !item->ifa_name)
            continue;
        int family = item->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        unsigned flags = item->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK))
            continue;
        std::string_view name(item->ifa_name);
        bool mobile = name.substr(0, 2) == "ww" || name.substr(0, 3) == "ppp" || name.substr(0, 5) == "rmnet";
        if (!mobile) {
            // Wi-Fi outranks mobile data, so the search ends here, while a mobile interface lets
            // it go on: "ppp0" followed by "eth0" gives ViaWiFi.
            result = Status::ViaWiFi;
            break;
        }
        result = Status::ViaWWAN;
    }
    freeifaddrs(list);
    return result;
}

void Reachability::reset()
{
    // Comes before the lock below, since it takes the same mutex.
    stopMonitoring();
    auto s = state();
    std::lock_guard lock(s->mutex);
    s->status = Status::Unknown;
    s->handler = nullptr;
    s->watchInterval = 0;
    ++s->generation;
}

}
