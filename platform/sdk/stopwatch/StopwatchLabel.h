#pragma once

#include "platform/core/RunLoop.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace stopwatch {

// A stopwatch bound to a label: counts up on the clock, pauses, resumes where it stood, and
// writes the counted time into the label in its time format ("HH:mm:ss" by default; HH counts
// whole hours, so 26 hours show as 26:00:00). The label changes at each whole second.
class StopwatchLabel : public std::enable_shared_from_this<StopwatchLabel> {
public:
    static std::shared_ptr<StopwatchLabel> create(std::shared_ptr<ui::Label> label);
    ~StopwatchLabel();

    // "HH:mm:ss", "mm:ss" or "HH:mm:ss.SS" (hundredths).
    std::string timeFormat = "HH:mm:ss";
    // Whether reset() also stops a running stopwatch (the phone widget's reset-after-finish).
    bool resetTimerAfterFinish = false;

    void start();
    void pause();
    // Back to 0; a running stopwatch goes on counting from 0 unless resetTimerAfterFinish.
    void reset();
    // Starts counting from `seconds` (and keeps counting).
    void startWithSeconds(double seconds);

    bool counting() const { return m_counting; }
    // Seconds counted so far.
    double timeCounted() const;
    std::string text() const;

private:
    explicit StopwatchLabel(std::shared_ptr<ui::Label> label);
    void show();
    void scheduleTick();

    std::weak_ptr<ui::Label> m_label;
    bool m_counting = false;
    double m_counted = 0; // before the current run
    double m_runStarted = 0; // clock time the current run began
    core::RunLoop::TaskId m_tick = 0;
};

// The counted seconds in a stopwatch format (see StopwatchLabel::timeFormat).
std::string formatCounted(double seconds, const std::string& format);

}
