#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include "platform/core/TimerSource.h"

#include <functional>
#include <memory>
#include <string>

// The popups of random teammate matching. Each closes on a tap of its mask or its cancel button
// without calling its block; the confirming action calls the block (when set) and then closes.
//
// "随机匹配中": counts down on a background timer and starts the match after five seconds. The
// label reads "60S" until the first firing, then "59s" down to "55s"; the sixth firing cancels
// the timer and calls the block with "". "取消匹配" or the mask before that ends the countdown
// for good: the block is never called.
class FNRandomMatchingView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNRandomMatchingView> initFileModelbuttonClick(Block click);
    ~FNRandomMatchingView() override;

    void setAlertView() override;
    void hideAlert() override;

    // For tests: the countdown's background timer (null before the popup has shown).
    struct TestView {
        core::TimerSource* timer;
    };
    TestView testView() const { return { timer.get() }; }

private:
    void touchUpInside();
    void openCountdown();

    Block block;
    std::shared_ptr<ui::Label> CountdownLabel;
    std::shared_ptr<core::TimerSource> timer;
};
