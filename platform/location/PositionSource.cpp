/*
 * Feeds position fixes to its listeners, either one fixed position or a recorded track replayed
 * against the clock. Both modes post their work to the main run loop, and each fix goes through
 * deliver(), which also remembers it for listeners that join later. The listener list holds weak
 * references, so dropping the subscription is how a listener leaves. Each change of mode raises
 * m_generation, and callbacks posted under an older number do nothing when they run.
 */
#include "platform/location/PositionSource.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <algorithm>

namespace loc {

struct PositionSource::Entry {
    Listener listener;
};

PositionSource& PositionSource::shared()
{
    static PositionSource* source = new PositionSource; // outlives every static listener
    return *source;
}

void PositionSource::reset()
{
    auto& source = shared();
    source.stop();
    source.m_listeners.clear();
    source.m_points.clear();
}

PositionSource::Subscription PositionSource::subscribe(Listener listener)
{
    auto entry = std::make_shared<Entry>(Entry { std::move(listener) });
    m_listeners.push_back(entry);
    // A fixed position not yet delivered reaches the new listener with everyone else.
    bool fixedPending = m_mode == Mode::Fixed && m_pending;
    // A late listener gets the last known fix by itself. It is posted, not called, so the caller
    // holds its subscription before the listener runs. While a fixed position is pending, m_last
    // may still be the place before it, so nothing is sent here.
    if (m_mode != Mode::Off && m_last && !fixedPending) {
        std::weak_ptr<Entry> weak = entry;
        core::RunLoop::main().post([weak, fix = *m_last, generation = m_generation]() {
            auto e = weak.lock();
            if (e && generation == shared().m_generation)
                e->listener(fix);
        });
    }
    return entry;
}

size_t PositionSource::listenerCount() const
{
    return std::count_if(m_listeners.begin(), m_listeners.end(), [](auto& w) { return !w.expired(); });
}

void PositionSource::cancelPending()
{
    if (m_pending)
        core::RunLoop::main().cancel(m_pending);
    m_pending = 0;
    // Cancelling by id covers just the one pending task. The new number also stops the fixes
    // posted by subscribe() and tells a replay step that is in the middle of delivering not to
    // schedule another.
    ++m_generation;
}

void PositionSource::stop()
{
    cancelPending();
    m_mode = Mode::Off;
    m_last.reset();
    m_next = 0;
}

void PositionSource::setFixed(Coordinate coordinate, double altitude, double accuracy)
{
    cancelPending();
    m_mode = Mode::Fixed;
    m_points.clear();
    m_next = 0;
    Location fix;
    fix.coordinate = coordinate;
    fix.altitude = altitude;
    fix.horizontalAccuracy = accuracy;
    fix.verticalAccuracy = accuracy;
    fix.speed = 0;
    fix.timestamp = core::Clock::shared().now();
    m_pending = core::RunLoop::main().post([this, fix, generation = m_generation]() {
        if (generation != m_generation)
            return;
        // Cleared before delivery, so a listener that subscribes during it is not taken for one
        // still waiting and gets the fix posted to it.
        m_pending = 0;
        deliver(fix);
    });
}

bool PositionSource::replay(std::vector<TrackPoint> points, double speed)
{
    // The negated test also refuses NaN. A refused replay returns before anything is changed, so
    // the current mode goes on.
    if (points.empty() || !(speed > 0) || speed > 1e6)
        return false;
    cancelPending();
    m_mode = Mode::Replay;
    m_points = std::move(points);
    m_speed = speed;
    m_next = 0;
    m_last.reset();
    m_startClock = core::Clock::shared().now();
    scheduleNext();
    return true;
}

Location PositionSource::fixAt(size_t index) const
{
    const TrackPoint& point = m_points[index];
    Location fix;
    fix.coordinate = point.coordinate;
    fix.altitude = point.elevation;
    fix.verticalAccuracy = point.hasElevation ? 5 : -1;
    // Keeps the recorded spacing whatever the replay speed: at speed 10, a point recorded 60 s
    // into the track is due after 6 s but stamped 60 s after the start.
    fix.timestamp = m_startClock + (point.time - m_points.front().time);
    if (index > 0) {
        const TrackPoint& before = m_points[index - 1];
        double dt = point.time - before.time;
        double d = surfaceDistance(before.coordinate, point.coordinate);
        // Two points with equal or reversed times give no usable speed, so speed and course keep
        // -1, not known. Otherwise 30 m in 10 s gives 3 m/s.
        if (dt > 0) {
            fix.speed = d / dt;
            fix.course = d > 0 ? bearing(before.coordinate, point.coordinate) : -1;
        }
    }
    return fix;
}

void PositionSource::scheduleNext()
{
    // The mode and m_last stay as they are at the end of the track, so later subscribers still get
    // its final point.
    if (m_next >= m_points.size()) {
        m_pending = 0;
        return;
    }
    // Due times never go back: a point recorded before its predecessor follows it at once.
    double recorded = m_points[m_next].time - m_points.front().time;
    // Reckoned from the start of the replay, not from the previous point, so late callbacks do not
    // add up to a drift.
    double due = m_startClock + std::max(0.0, recorded) / m_speed;
    double wait = std::max(0.0, due - core::Clock::shared().now());
    m_pending = core::RunLoop::main().postAfter(wait, [this, generation = m_generation]() {
        if (generation != m_generation)
            return;
        // Advanced before delivery, because a listener may start another replay and set m_next
        // back to 0; stepping afterwards would skip that track's first point.
        size_t index = m_next++;
        deliver(fixAt(index));
        if (generation == m_generation)
            scheduleNext();
    });
}

void PositionSource::deliver(const Location& location)
{
    m_last = location;
    // Listeners may subscribe or drop their subscription while they hear the fix.
    std::vector<std::shared_ptr<Entry>> alive;
    alive.reserve(m_listeners.size());
    std::erase_if(m_listeners, [](auto& w) { return w.expired(); });
    for (auto& weak : m_listeners)
        if (auto entry = weak.lock())
            alive.push_back(entry);
    // The strong references keep each entry alive for the round, so a listener dropped by an
    // earlier one still hears this fix, while one added meanwhile is not in the list.
    for (auto& entry : alive)
        entry->listener(location);
}

}
