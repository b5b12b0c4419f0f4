#pragma once

#include "platform/location/Gpx.h"
#include "platform/location/Location.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace loc {

// Where the phone's positions come from on this machine: nothing (off), one fixed position, or
// a recorded track replayed on the clock. Location managers and map views listen to it; every
// fix reaches them on the main run loop.
//
// A replay keeps the recorded spacing in the fixes' timestamps: fix i is stamped
// start + (t_i − t_0), where start is the clock time the replay began, and it is delivered
// when (t_i − t_0) / speed of clock time has passed. At speed 1 the two agree; faster replays
// deliver sooner but keep the speeds a skier made. Speed and course are derived from the
// previous point. A point whose time goes back is delivered right after the one before it,
// stamped as recorded.
class PositionSource {
public:
    enum class Mode { Off,
        Fixed,
        Replay };
    using Listener = std::function<void(const Location&)>;
    // Keeps a listener registered for as long as it is held.
    using Subscription = std::shared_ptr<void>;

    static PositionSource& shared();
    // Back to off with no listeners and no history (tests, the runner's start).
    static void reset();

    // The listener hears every later fix; when the source is on, the current fix is also
    // delivered to it alone, on the main loop, as a phone gives a new listener its last fix.
    Subscription subscribe(Listener listener);
    size_t listenerCount() const;

    // One position that does not move, delivered now (on the main loop), stamped with the clock.
    void setFixed(Coordinate coordinate, double altitude = 0, double accuracy = 5);
    // Replays the points (at least one) `speed` times faster than recorded (speed > 0).
    // Returns false, changing nothing, for an empty track or a speed that is not positive.
    bool replay(std::vector<TrackPoint> points, double speed = 1.0);
    void stop();

    Mode mode() const { return m_mode; }
    double speed() const { return m_speed; }
    // Points delivered and points in the replay.
    size_t replayedCount() const { return m_next; }
    size_t replayLength() const { return m_points.size(); }
    bool replayFinished() const { return m_mode == Mode::Replay && m_next >= m_points.size(); }
    // The last fix delivered, if any since the source was last switched on.
    std::optional<Location> lastLocation() const { return m_last; }

private:
    struct Entry;
    void deliver(const Location& location);
    void scheduleNext();
    void cancelPending();
    Location fixAt(size_t index) const;

    Mode m_mode = Mode::Off;
    double m_speed = 1;
    std::vector<TrackPoint> m_points;
    size_t m_next = 0;
    double m_startClock = 0;
    uint64_t m_pending = 0;
    uint64_t m_generation = 0;
    std::optional<Location> m_last;
    std::vector<std::weak_ptr<Entry>> m_listeners;
};

}
