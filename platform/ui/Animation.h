#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

namespace AnimationOption {
    enum : unsigned {
        CurveEaseInOut = 0,
        CurveEaseIn = 1u << 16,
        CurveEaseOut = 2u << 16,
        CurveLinear = 3u << 16,
        LayoutSubviews = 1u << 0,
        AllowUserInteraction = 1u << 1,
        BeginFromCurrentState = 1u << 2,
        Repeat = 1u << 3,
        Autoreverse = 1u << 4,
        TransitionNone = 0,
        TransitionFlipFromLeft = 1u << 20,
        TransitionCrossDissolve = 5u << 20,
        TransitionCurlUp = 3u << 20,
    };
}

// One animation as it was asked for: what tests read to check a duration, a delay or a curve.
struct AnimationRecord {
    enum class Kind { Basic,
        Spring,
        Keyframes,
        Transition };
    Kind kind = Kind::Basic;
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    double damping = 1;
    double velocity = 0;
    int keyframes = 0;
    double startTime = 0; // clock time when it was asked for
    bool animated = true; // false when animations were switched off
    std::vector<std::weak_ptr<View>> views; // views whose animatable values the block changed
    bool touched(const View* view) const;
};

// View animations on the clock. There are no frames in between: the animation block runs at
// once (the end state is applied, as the model values are on the phone) and the completion runs
// on the main run loop when the delay and the duration have passed on the clock (core::Clock),
// with finished = true. With animations switched off, or a duration of 0, the completion runs on
// the next turn of the loop. A repeating animation never completes.
class Animation {
public:
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, Block animations, Completion completion = {});
    static void animate(double duration, double delay, unsigned options, Block animations, Completion completion = {});
    static void animateSpring(double duration, double delay, double damping, double velocity, unsigned options,
        Block animations, Completion completion = {});
    // Key frames: call addKeyframe() inside `animations`; each key frame's block runs at once,
    // in order, so the last one's values stand.
    static void animateKeyframes(double duration, double delay, unsigned options, Block animations, Completion completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration, Block animations);
    // A transition of one view (cross-dissolve, flips): the block runs at once, the completion
    // after the duration.
    static void transition(View& view, double duration, unsigned options, Block animations, Completion completion = {});

    static void performWithoutAnimation(const Block& block);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Every animation asked for since the last clear (oldest first).
    static const std::vector<AnimationRecord>& history();
    static const AnimationRecord* last();
    static void clearHistory();

    // Called by views when an animatable value changes; links the view to the running block.
    static void noteChange(View& view);
};

}
