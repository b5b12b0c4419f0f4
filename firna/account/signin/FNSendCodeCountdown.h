#pragma once

#include <functional>
#include <memory>

namespace core {
class Timer;
}
namespace ui {
class Button;
}

// The resend countdown of a send-code button, on the main loop's clock. It fires at once and then
// every second: with n seconds left (n > 0) it shows the count (showCount(button, n)), the button
// ignores touches, and n falls by one; at 0 it stops, shows the resend title (showResend) and the
// button takes touches again. Counting from 59, the first count shows at once and the resend
// title 59 seconds later.
//
// It holds the button weakly and stops when it is destroyed, so a screen that goes takes its
// countdown with it.
class FNSendCodeCountdown {
public:
    using ShowCount = std::function<void(ui::Button& button, int secondsLeft)>;
    using ShowResend = std::function<void(ui::Button& button)>;

    FNSendCodeCountdown(std::weak_ptr<ui::Button> button, ShowCount showCount, ShowResend showResend);
    // The count as the registration screen and the phone-change sheet show it: "59s " ... "01s ",
    // then "重新发送".
    static std::unique_ptr<FNSendCodeCountdown> withSecondsTitle(std::weak_ptr<ui::Button> button);
    ~FNSendCodeCountdown();
    FNSendCodeCountdown(const FNSendCodeCountdown&) = delete;
    FNSendCodeCountdown& operator=(const FNSendCodeCountdown&) = delete;

    // Starts counting from `seconds` unless a count is running.
    void start(int seconds = 59);
    void stop();
    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
