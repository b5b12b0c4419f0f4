/*
 * Applies each animation's end state at once, keeps a record of the request, and posts the
 * completion to the main run loop. The public entry points fill in an AnimationRecord and pass it
 * to run, which stores it and marks it open while its block executes. Views that change meanwhile
 * report through noteChange and are added to the innermost open record. All of this lives in one
 * process-wide State, so settings and history carry over until clearHistory.
 */
#include "platform/ui/Animation.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

namespace {

    struct State {
        bool enabled = true;
        std::vector<AnimationRecord> history;
        // Used as a stack, the innermost block last. Indices are kept, not pointers, because a
        // growing history moves its records.
        std::vector<size_t> open; // indices of records whose blocks are running
        int keyframeDepth = 0;
        int keyframeCount = 0;
    };

    State& state()
    {
        static State s;
        return s;
    }

    void run(AnimationRecord record, const Animation::Block& animations, Animation::Completion completion)
    {
        auto& s = state();
        // Decides the wait below as well: a duration of 0 with a delay of 2 counts as not
        // animated, so its completion skips the delay too.
        record.animated = s.enabled && record.duration > 0;
        record.startTime = core::Clock::shared().now();
        s.history.push_back(std::move(record));
        size_t index = s.history.size() - 1;
        // At 2001 records the oldest 1000 go and the new one moves from index 2000 to 1000, so the
        // open indices have to shift by the same amount.
        if (s.history.size() > 2000) {
            // Keep the record bounded in long runs (the runner); tests clear it.
            s.history.erase(s.history.begin(), s.history.begin() + 1000);
            for (auto& i : s.open)
                i = i >= 1000 ? i - 1000 : 0;
            index -= 1000;
        }
        s.open.push_back(index);
        if (animations)
            animations();
        s.open.pop_back();
        // Looked up only after the block, which may have started animations of its own and so made
        // the history reallocate.
        const auto& rec = s.history[std::min(index, s.history.size() - 1)];
        if (!completion || (rec.options & AnimationOption::Repeat))
            return;
        double wait = rec.animated ? rec.delay + rec.duration : 0;
        if (wait > 0)
            core::RunLoop::main().postAfter(wait, [completion = std::move(completion)] { completion(true); });
        else
            core::RunLoop::main().post([completion = std::move(completion)] { completion(true); });
    }

}

bool AnimationRecord::touched(const View* view) const
{
    return std::any_of(views.begin(), views.end(), [view](const auto& w) { return w.lock().get() == view; });
}

void Animation::animate(double duration, Block animations, Completion completion)
{
    animate(duration, 0, AnimationOption::CurveEaseInOut, std::move(animations), std::move(completion));
}

void Animation::animate(double duration, double delay, unsigned options, Block animations, Completion completion)
{
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Basic;
    r.duration = duration;
    r.delay = delay;
    r.options = options;
    run(std::move(r), animations, std::move(completion));
}

void Animation::animateSpring(double duration, double delay, double damping, double velocity, unsigned options,
    Block animations, Completion completion)
{
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Spring;
    r.duration = duration;
    r.delay = delay;
    r.options = options;
    r.damping = damping;
    r.velocity = velocity;
    run(std::move(r), animations, std::move(completion));
}

void Animation::animateKeyframes(double duration, double delay, unsigned options, Block animations, Completion completion)
{
    auto& s = state();
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Keyframes;
    r.duration = duration;
    r.delay = delay;
    r.options = options;
    int savedCount = s.keyframeCount;
    s.keyframeCount = 0;
    ++s.keyframeDepth;
    // The block runs inside this call, so the count of key frames is final when it returns and can
    // be written to the record below.
    run(std::move(r), animations, std::move(completion));
    --s.keyframeDepth;
    // The record that was just run is the last one with kind Keyframes.
    for (auto it = s.history.rbegin(); it != s.history.rend(); ++it) {
        if (it->kind == AnimationRecord::Kind::Keyframes) {
            it->keyframes = s.keyframeCount;
            break;
        }
    }
    s.keyframeCount = savedCount;
}

// The relative times are not used. The block runs under the open record, so the views it changes
// are linked to the surrounding animation.
void Animation::addKeyframe(double, double, Block animations)
{
    ++state().keyframeCount;
    if (animations)
        animations();
}

void Animation::transition(View& view, double duration, unsigned options, Block animations, Completion completion)
{
    AnimationRecord r;
    r.kind = AnimationRecord::Kind::Transition;
    r.duration = duration;
    r.options = options;
    // Listed before the block runs, so the view counts as touched even if the block changes none
    // of its values.
    r.views.push_back(view.weak_from_this());
    run(std::move(r), animations, std::move(completion));
}

// Puts back the earlier setting instead of plain true, so calls can be nested. Animations started
// inside are still recorded, with animated = false.
void Animation::performWithoutAnimation(const Block& block)
{
    bool saved = areAnimationsEnabled();
    setAnimationsEnabled(false);
    if (block)
        block();
    setAnimationsEnabled(saved);
}

bool Animation::areAnimationsEnabled() { return state().enabled; }

void Animation::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }

const std::vector<AnimationRecord>& Animation::history() { return state().history; }

// Null when nothing is recorded. The pointer goes stale with the next animation or clear, so read
// it at once.
const AnimationRecord* Animation::last()
{
    auto& h = state().history;
    return h.empty() ? nullptr : &h.back();
}

void Animation::clearHistory()
{
    auto& s = state();
    s.history.clear();
    s.open.clear();
    s.keyframeDepth = 0;
    s.keyframeCount = 0;
    s.enabled = true;
}

void Animation::noteChange(View& view)
{
    auto& s = state();
    if (s.open.empty())
        return;
    auto& rec = s.history[s.open.back()];
    // A view not held by a shared_ptr, such as one still in its constructor, gives an expired
    // reference and is left out.
    auto weak = view.weak_from_this();
    if (weak.expired() || rec.touched(&view))
        return;
    rec.views.push_back(std::move(weak));
}

}
