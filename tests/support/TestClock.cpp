/*
 * Swaps the process's clock for a virtual one, emptying the main loop before each swap.
 */
#include "TestClock.h"

namespace testing_support {

VirtualTime::VirtualTime(double start)
    : m_clock(std::make_shared<core::VirtualClock>(start))
{
    core::RunLoop::main().reset();
    core::Clock::install(m_clock);
}

VirtualTime::~VirtualTime()
{
    core::RunLoop::main().reset();
    core::Clock::install(nullptr);
}

}
