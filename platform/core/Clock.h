#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace core {

// Where all time comes from. The program uses the real clock; tests install a virtual
// clock that moves only when the run loop advances it (see RunLoop::advance).
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since the Unix epoch.
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;

    int64_t nowMilliseconds() const;

    static Clock& shared();
    // Replaces the process-wide clock (tests, the runner). Pass nullptr to go back to the real clock.
    static void install(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
public:
    // Starts at 2024-01-01 08:00:00 UTC unless told otherwise.
    explicit VirtualClock(double start = 1704096000.0)
        : m_now(start)
    {
    }
    double now() const override { return m_now.load(); }
    bool isVirtual() const override { return true; }
    // Moves the time; the run loop calls this while it advances. Time never goes back.
    void set(double seconds)
    {
        if (seconds > m_now.load())
            m_now.store(seconds);
    }

private:
    std::atomic<double> m_now; // read from any thread (a loopback server's replies)
};

}
