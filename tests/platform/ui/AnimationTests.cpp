// Animations apply their end state at once; completions run on the clock.
#include "TestClock.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

namespace {

// Gives each test an empty animation history and a clock that moves only when told to, so
// completions can be checked to the hundredth of a second without waiting. The history is shared
// by the process, so it is cleared before and after each test.
class Animations : public ::testing::Test {
protected:
    void SetUp() override { ui::Animation::clearHistory(); }
    void TearDown() override { ui::Animation::clearHistory(); }
    testing_support::VirtualTime time;
};

// The completion is due at delay plus duration, 0.1 + 0.3 = 0.4 seconds: not yet at 0.39, but
// reached with the next 0.01. The frame is checked before the clock moves at all.
TEST_F(Animations, EndStateAtOnceCompletionAfterDelayAndDuration)
{
    auto v = ui::View::create(ui::Rect(0, 667, 100, 100));
    bool finished = false;
    ui::Animation::animate(
        0.3, 0.1, ui::AnimationOption::CurveLinear, [&] {
        v->setFrame(ui::Rect(0, 400, 100, 100));
        v->setAlpha(1); }, [&](bool f) { finished = f; });
    EXPECT_EQ(v->frame().y(), 400);
    time.advance(0.39);
    EXPECT_FALSE(finished);
    time.advance(0.01);
    EXPECT_TRUE(finished);
    const auto* rec = ui::Animation::last();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->duration, 0.3);
    EXPECT_EQ(rec->delay, 0.1);
    EXPECT_EQ(rec->options, ui::AnimationOption::CurveLinear);
    // The record knows which views the block changed, though the view was never passed to
    // animate().
    EXPECT_TRUE(rec->touched(v.get()));
}

TEST_F(Animations, SwitchedOffOrZeroDurationCompletesOnTheNextTurn)
{
    struct Case {
        const char* name;
        bool enabled;
        double duration;
    };
    for (const auto& c : { Case { "off", false, 0.5 }, Case { "zero", true, 0 } }) {
        SCOPED_TRACE(c.name);
        // A switch for the whole process, so it is turned on again at the end of each pass. In the
        // "off" row the duration of 0.5 must not count.
        ui::Animation::setAnimationsEnabled(c.enabled);
        bool finished = false;
        ui::Animation::animate(
            c.duration, [] {}, [&](bool) { finished = true; });
        EXPECT_FALSE(finished) << "never inside the call";
        // Moves no time, but lets what is already due run.
        time.advance(0);
        EXPECT_TRUE(finished);
        ui::Animation::setAnimationsEnabled(true);
    }
}

// Three kinds of animation start at time 0 and end at 0.5, 0.5 and 0.2 seconds, so one completion
// has run after 0.2 and all three after another 0.3.
TEST_F(Animations, SpringKeyframesAndTransitionsAreRecorded)
{
    auto card = ui::View::create(ui::Rect(0, 0, 270, 150));
    int done = 0;
    ui::Animation::animateSpring(
        0.5, 0, 0.8, 0.5, 0, [&] { card->setCenter(ui::Point { 187.5, 333.5 }); }, [&](bool) { ++done; });
    ui::Animation::animateKeyframes(
        0.5, 0, 0, [&] {
        // The scales are applied at once, one after another. The last is 1.0, which leaves the
        // identity transform.
        for (double s : { 0.1, 1.2, 0.9, 1.0 })
            ui::Animation::addKeyframe(0, 0.25, [&, s] { card->setTransform(ui::Transform::scale(s, s)); }); }, [&](bool) { ++done; });
    EXPECT_EQ(card->transform(), ui::Transform::identity()) << "the last key frame stands";
    auto window = ui::View::create();
    ui::Animation::transition(
        *window, 0.2, ui::AnimationOption::TransitionCrossDissolve, [] { ui::Animation::performWithoutAnimation([] {}); }, [&](bool) { ++done; });
    const auto& h = ui::Animation::history();
    // The empty performWithoutAnimation call inside the transition adds no record of its own.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].kind, ui::AnimationRecord::Kind::Spring);
    EXPECT_EQ(h[0].damping, 0.8);
    EXPECT_EQ(h[1].keyframes, 4);
    EXPECT_EQ(h[2].kind, ui::AnimationRecord::Kind::Transition);
    EXPECT_TRUE(ui::Animation::areAnimationsEnabled()) << "restored after performWithoutAnimation";
    time.advance(0.2);
    EXPECT_EQ(done, 1);
    time.advance(0.3);
    EXPECT_EQ(done, 3);
}

// A repeating animation has no end, so its completion must stay silent even after a hundred times
// its duration.
TEST_F(Animations, RepeatingAnimationNeverCompletes)
{
    bool finished = false;
    ui::Animation::animate(
        1, 0, ui::AnimationOption::Repeat, [] {}, [&](bool) { finished = true; });
    time.advance(100);
    EXPECT_FALSE(finished);
}

}
