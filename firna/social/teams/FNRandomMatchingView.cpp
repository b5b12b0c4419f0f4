/*
 * Runs the matching countdown popup. setAlertView() builds the card and starts a repeating timer,
 * whose handler posts label changes and the final confirm to the main run loop. Closing through
 * hideAlert() and destroying the view both cancel the timer.
 */
#include "firna/social/teams/FNRandomMatchingView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "firna/social/teams/FNMatchingCardLine.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>

std::shared_ptr<FNRandomMatchingView> FNRandomMatchingView::initFileModelbuttonClick(Block click)
{
    return makeSheet<FNRandomMatchingView>([&](FNRandomMatchingView& view) { view.block = std::move(click); });
}

FNRandomMatchingView::~FNRandomMatchingView()
{
    if (timer)
        timer->cancel();
}

void FNRandomMatchingView::setAlertView()
{
    addAlertView(232);
    alertView->addSubview(makeTitleLabel("随机匹配中"));
    CountdownLabel = FNMatchingCardLine(*alertView, "CountdownLabel", "60S", scaled(86), ui::Font::boldSystem(fontSize(18)));
    // Wide enough for every later text.
    ui::Rect frame = CountdownLabel->frame();
    CountdownLabel->setFrame(ui::Rect(0, frame.y(), alertView->bounds().width(), frame.height()));
    addCancelButton("取消匹配", scaled(146));
    openCountdown();
}

void FNRandomMatchingView::openCountdown()
{
    timer = core::TimerSource::create();
    timer->setTimer(0, 1);
    // The view owns the timer and the timer owns this handler, so strong captures of either would
    // form a cycle that keeps both alive.
    std::weak_ptr<FNRandomMatchingView> weak = std::static_pointer_cast<FNRandomMatchingView>(shared_from_this());
    std::weak_ptr<core::TimerSource> weakTimer = timer;
    auto counter = std::make_shared<int>(59); // only this handler reads and changes it
    timer->setEventHandler([weak, weakTimer, counter] {
        // From 59 the values 59, 58, 57, 56 and 55 pass this test and are shown; 54 fails it and
        // ends the countdown.
        if (*counter > 54) {
            char text[16];
            std::snprintf(text, sizeof text, "%.2ds", *counter % 60);
            core::RunLoop::main().post(
                core::whileAlive(weak, [shown = std::string(text)](FNRandomMatchingView& self) { self.CountdownLabel->setText(shown); }));
            --*counter;
            return;
        }
        if (auto source = weakTimer.lock())
            source->cancel();
        core::RunLoop::main().post(core::whileAlive(weak, &FNRandomMatchingView::touchUpInside));
    });
    timer->resume();
}

void FNRandomMatchingView::hideAlert()
{
    // The countdown stops before the base class hides the popup, so no further tick is scheduled
    // for a closed card.
    if (timer)
        timer->cancel();
    FNBasePopupView::hideAlert();
}

void FNRandomMatchingView::touchUpInside()
{
    // Holds the popup until dismiss() returns, even if the block drops the last other reference to
    // it.
    auto keep = shared_from_this();
    if (block)
        block("");
    dismiss();
}
