/*
 * Checks a stopwatch that writes the time it has counted into a label, driven by a virtual clock,
 * and the function that turns seconds into text.
 */
#include "TestClock.h"

#include "platform/sdk/stopwatch/StopwatchLabel.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

TEST(StopwatchLabel, CountsPausesResumesAndResets)
{
    testing_support::VirtualTime time;
    auto label = ui::Label::create();
    auto watch = stopwatch::StopwatchLabel::create(label);
    EXPECT_EQ(label->text(), "00:00:00");
    watch->start();
    time.advance(0.99);
    EXPECT_EQ(label->text(), "00:00:00");
    time.advance(0.01);
    EXPECT_EQ(label->text(), "00:00:01");
    time.advance(3600 + 60 + 1);
    EXPECT_EQ(label->text(), "01:01:02");
    watch->pause();
    time.advance(100);
    EXPECT_EQ(label->text(), "01:01:02");
    EXPECT_FALSE(watch->counting());
    // Counting goes on from 3662 s; the 100 s of the pause are left out.
    watch->start();
    time.advance(1);
    EXPECT_EQ(label->text(), "01:01:03");

    watch->resetTimerAfterFinish = true;
    watch->reset();
    EXPECT_FALSE(watch->counting());
    EXPECT_EQ(label->text(), "00:00:00");
    // Hours do not wrap at 24.
    watch->startWithSeconds(26 * 3600);
    EXPECT_EQ(label->text(), "26:00:00");
}

TEST(StopwatchLabel, Formats)
{
    EXPECT_EQ(stopwatch::formatCounted(75.5, "mm:ss"), "01:15");
    EXPECT_EQ(stopwatch::formatCounted(75.5, "HH:mm:ss.SS"), "00:01:15.50");
    EXPECT_EQ(stopwatch::formatCounted(-3, "HH:mm:ss"), "00:00:00");
    // Fractions are cut off, as 75.5 gives 01:15 above, but a value a hair below a whole second
    // counts as that second, so tiny rounding errors don't hold the display back.
    EXPECT_EQ(stopwatch::formatCounted(2.9999999999, "HH:mm:ss"), "00:00:03");
}

}
