#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <memory>

namespace testing_support {

// Installs a virtual clock and an empty main loop for the life of a test; restores the real
// clock afterwards.
class VirtualTime {
public:
    explicit VirtualTime(double start = 1704096000.0);
    ~VirtualTime();

    void advance(double seconds) { core::RunLoop::main().advance(seconds); }
    double now() const { return m_clock->now(); }
    core::VirtualClock& clock() { return *m_clock; }

private:
    std::shared_ptr<core::VirtualClock> m_clock;
};

}
