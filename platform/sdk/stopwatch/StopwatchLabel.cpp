/*
 * Counts time as the seconds banked before the current run plus the clock time since that run
 * began. Each read works out the sum anew, so the ticks only refresh the label and a late tick
 * loses no time. At most one run loop task is pending; it shows the time and schedules the next
 * while counting goes on. The label is held weakly, and the task holds the stopwatch weakly, so
 * neither is kept alive.
 */
#include "platform/sdk/stopwatch/StopwatchLabel.h"

#include "platform/core/Clock.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stopwatch {

namespace {
    // Clock differences carry rounding; a count this close below a whole second shows that second.
    constexpr double kSecondSlack = 1e-6;
}

std::string formatCounted(double seconds, const std::string& format)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // The slack lifts a count just short of a second: 2.9999999 gives 3.
    double whole = std::floor(seconds + kSecondSlack);
    long long total = static_cast<long long>(whole);
    long long hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    char buffer[64];
    // Minutes do not wrap in this format: 3725 seconds show as 62:05.
    if (format == "mm:ss")
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", total / 60, secs);
    else if (format == "HH:mm:ss.SS")
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%02d", hours, minutes, secs,
            std::min(99, static_cast<int>((seconds + kSecondSlack - whole) * 100)));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return buffer;
}

std::shared_ptr<StopwatchLabel> StopwatchLabel::create(std::shared_ptr<ui::Label> label)
{
    auto stopwatch = std::shared_ptr<StopwatchLabel>(new StopwatchLabel(std::move(label)));
    stopwatch->show();
    return stopwatch;
}

StopwatchLabel::StopwatchLabel(std::shared_ptr<ui::Label> label)
    : m_label(std::move(label))
{
}

StopwatchLabel::~StopwatchLabel()
{
    if (m_tick)
        core::RunLoop::main().cancel(m_tick);
}

double StopwatchLabel::timeCounted() const
{
    if (!m_counting)
        return m_counted;
    return m_counted + std::max(0.0, core::Clock::shared().now() - m_runStarted);
}

std::string StopwatchLabel::text() const
{
    return formatCounted(timeCounted(), timeFormat);
}

void StopwatchLabel::start()
{
    if (m_counting)
        return;
    m_counting = true;
    m_runStarted = core::Clock::shared().now();
    show();
    scheduleTick();
}

void StopwatchLabel::pause()
{
    if (!m_counting)
        return;
    // Read while m_counting is still true, or the current run would be lost.
    m_counted = timeCounted();
    m_counting = false;
    if (m_tick)
        core::RunLoop::main().cancel(m_tick);
    m_tick = 0;
    show();
}

void StopwatchLabel::reset()
{
    if (m_counting && resetTimerAfterFinish)
        pause();
    m_counted = 0;
    m_runStarted = core::Clock::shared().now();
    show();
    // The pending tick was timed for the old count; this replaces it.
    if (m_counting)
        scheduleTick();
}

void StopwatchLabel::startWithSeconds(double seconds)
{
    pause();
    m_counted = std::max(0.0, seconds);
    start();
}

void StopwatchLabel::show()
{
    if (auto label = m_label.lock())
        label->setText(text());
}

void StopwatchLabel::scheduleTick()
{
    if (m_tick)
        core::RunLoop::main().cancel(m_tick);
    double counted = timeCounted();
    double step = timeFormat == "HH:mm:ss.SS" ? 0.01 : 1.0;
    // The next multiple of the step: at 2.4 seconds with step 1 it is 3, a delay of 0.6.
    double next = (std::floor((counted + kSecondSlack) / step) + 1) * step;
    std::weak_ptr<StopwatchLabel> weak = weak_from_this();
    m_tick = core::RunLoop::main().postAfter(next - counted, [weak]() {
        auto self = weak.lock();
        if (!self)
            return;
        // This task has run, so its id is dropped before scheduleTick could cancel it.
        self->m_tick = 0;
        if (!self->m_counting)
            return;
        self->show();
        self->scheduleTick();
    });
}

}
