/*
 * Counts down on a repeating one-second timer, passing each count to one callback and the end to
 * another, with the button's touches off in between. The state sits in a shared block that the
 * timer reaches only weakly, so the count ends with its owner.
 */
#include "firna/account/signin/FNSendCodeCountdown.h"

#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"

#include "platform/ui/Button.h"
#include <cstdio>

struct FNSendCodeCountdown::State {
    std::weak_ptr<ui::Button> button;
    ShowCount showCount;
    ShowResend showResend;
    std::shared_ptr<core::Timer> timer;
    int secondsLeft = 0;

    void step()
    {
        auto shown = button.lock();
        if (!shown) {
            stopTimer();
            return;
        }
        // Tested before showing, so zero is not displayed: from 2, the steps show 2, then 1, then
        // the resend title.
        if (secondsLeft <= 0) {
            stopTimer();
            if (showResend)
                showResend(*shown);
            shown->setUserInteractionEnabled(true);
            return;
        }
        if (showCount)
            showCount(*shown, secondsLeft);
        shown->setUserInteractionEnabled(false);
        --secondsLeft;
    }

    void stopTimer()
    {
        // Invalidated before it is released, since dropping this pointer alone need not stop a
        // scheduled timer.
        if (timer)
            timer->invalidate();
        timer.reset();
    }
};

FNSendCodeCountdown::FNSendCodeCountdown(std::weak_ptr<ui::Button> button, ShowCount showCount, ShowResend showResend)
    : m_state(std::make_shared<State>())
{
    m_state->button = std::move(button);
    m_state->showCount = std::move(showCount);
    m_state->showResend = std::move(showResend);
}

FNSendCodeCountdown::~FNSendCodeCountdown()
{
    m_state->stopTimer();
}

void FNSendCodeCountdown::start(int seconds)
{
    if (isRunning())
        return;
    m_state->secondsLeft = seconds;
    m_state->timer = core::Timer::scheduled(1.0, true, core::whileAlive(std::weak_ptr<State>(m_state), [](State& state, core::Timer&) {
        state.step();
    }));
    m_state->step();
}

void FNSendCodeCountdown::stop()
{
    m_state->stopTimer();
}

bool FNSendCodeCountdown::isRunning() const
{
    return m_state->timer && m_state->timer->isValid();
}

std::unique_ptr<FNSendCodeCountdown> FNSendCodeCountdown::withSecondsTitle(std::weak_ptr<ui::Button> button)
{
    return std::make_unique<FNSendCodeCountdown>(
        std::move(button),
        [](ui::Button& shown, int secondsLeft) {
            char title[16];
            // Pads to two digits, so 9 becomes "09s " and the title keeps its length.
            std::snprintf(title, sizeof title, "%.2ds ", secondsLeft);
            shown.setTitle(title);
        },
        [](ui::Button& shown) { shown.setTitle("重新发送"); });
}
