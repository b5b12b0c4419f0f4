/*
 * Shows playback progress on a thin line and lets a pan scrub through the video. updateCurrentTime
 * moves the thumb as the player's times arrive, but isDragging and then isSeeking hold it still
 * from the start of a pan until the seek is answered. handlePan shifts the value relative to where
 * the finger went down, switches between the small, large and drag looks, and seeks only when the
 * pan ends. The large look returns to the small one after a delay that a new pan cancels.
 */
#include "firna/circle/GKDYVideoSlider.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<GKDYVideoSlider> GKDYVideoSlider::create(ui::Rect frame) { return std::make_shared<GKDYVideoSlider>(frame); }

GKDYVideoSlider::GKDYVideoSlider(ui::Rect frame)
    : ui::View(frame)
{
    setIdentifier("videoSlider");
    sliderView = player::SliderLine::create();
    sliderView->sliderHeight = 2;
    sliderView->maximumTrackTintColor = ui::Color::rgba(0.83, 0.83, 0.83, 1);
    sliderView->minimumTrackTintColor = ui::Color::whiteColor();
    sliderView->thumbView().setBackgroundColor(ui::Color::whiteColor());
    sliderView->thumbView().setClipsToBounds(true);
    // With touches off here, the pan belongs to the whole slider view, so it can start anywhere in
    // the bounds and not just on the thin line.
    sliderView->setUserInteractionEnabled(false); // the pan below does the touches
    sliderView->isSliderAllowTapped = false;
    sliderView->isPreviewChangePosition = false;
    sliderView->setPreviewDelegate(this);
    addSubview(sliderView);
    m_pan = ui::PanGestureRecognizer::create([this](ui::GestureRecognizer& recognizer) {
        handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(m_pan);
    showSmallSlider();
}

GKDYVideoSlider::~GKDYVideoSlider() { cancelSmallLater(); }

// The casts drop fractions, so 12.9 is shown as 12.
std::string GKDYVideoSlider::previewText(double current, double total)
{
    return ZKTools::convertTimeSecond(static_cast<int64_t>(current)) + " / " + ZKTools::convertTimeSecond(static_cast<int64_t>(total));
}

std::shared_ptr<ui::Button> GKDYVideoSlider::sliderViewSetupPreview(player::SliderLine&)
{
    auto preview = ui::Button::create(ui::ButtonType::Custom);
    preview->setIdentifier("sliderPreview");
    preview->setTitle(previewText(currentTime, totalTime));
    preview->setTitleColor(ui::Color::whiteColor());
    preview->titleLabel().setFont(ui::Font::system(15));
    preview->sizeToFit();
    ui::Rect frame = preview->frame();
    // The size is fixed here and later value changes only replace the title, so the extra 10
    // leaves some room for wider digits.
    frame.size.width += 10;
    preview->setFrame(frame);
    return preview;
}

void GKDYVideoSlider::sliderViewPreviewValueChanged(player::SliderLine&, ui::Button& preview, double value)
{
    preview.setTitle(previewText(totalTime * value, totalTime));
}

void GKDYVideoSlider::updateCurrentTime(double current, double total)
{
    // The times are stored even during a drag, because the preview text and seekTo multiply by
    // totalTime. Only the thumb is left alone, so that playback doesn't pull it from the finger. A
    // total of zero puts it at the start.
    currentTime = current;
    totalTime = total;
    if (isDragging || isSeeking)
        return;
    sliderView->setValue(total > 0 ? current / total : 0);
}

void GKDYVideoSlider::showLoading() { sliderView->startAnimating(); }

void GKDYVideoSlider::hideLoading() { sliderView->stopAnimating(); }

void GKDYVideoSlider::applyLook(const Look& look)
{
    sliderView->setThumbSize(look.thumb);
    sliderView->thumbView().layer().cornerRadius = look.thumbRadius;
    sliderView->sliderHeight = look.lineHeight;
    sliderView->bgCornerRadius = look.corner;
    m_lineHeight = look.height;
    setNeedsLayout();
    // The constructor calls showSmallSlider before make_shared has set the weak pointer, so there
    // the layout is only marked as needed.
    if (!weak_from_this().expired()) // not while the slider is being made
        layoutIfNeeded();
}

void GKDYVideoSlider::showSmallSlider() { applyLook({ { 4, 4 }, 2, 1, 4, 0 }); }

void GKDYVideoSlider::showLargeSlider() { applyLook({ { 8, 8 }, 4, 2, 8, 1 }); }

void GKDYVideoSlider::showDragSlider() { applyLook({ { 8, 16 }, 4, 10, 16, 5 }); }

void GKDYVideoSlider::cancelSmallLater()
{
    if (m_smallLater)
        core::RunLoop::main().cancel(m_smallLater);
    m_smallLater = 0;
}

void GKDYVideoSlider::seekTo(double value)
{
    // Raised before the player is called, so that an answer arriving during the call still leaves
    // it false. Without a player no answer would come, and the thumb would stay frozen if the flag
    // were kept.
    isSeeking = true;
    if (!player) {
        isSeeking = false;
        return;
    }
    player->seekToTime(totalTime * value, core::whileAlive(this, [](GKDYVideoSlider& self, bool) { self.isSeeking = false; }));
}

void GKDYVideoSlider::handlePan(ui::PanGestureRecognizer& pan)
{
    const double x = pan.locationInView(this).x;
    switch (pan.state()) {
    case ui::GestureRecognizer::State::Began:
        startLocationX = x;
        startValue = static_cast<float>(sliderView->value());
        sliderView->showPreview(true);
        sliderView->updatePreview();
        isDragging = true;
        cancelSmallLater();
        showLargeSlider();
        if (slideBlock)
            slideBlock(true);
        break;
    case ui::GestureRecognizer::State::Changed: {
        const double width = bounds().width();
        // Moves by the distance travelled, so the thumb doesn't jump to the finger. With a width
        // of 345 and a start value of 0.5, a move of 69 adds 0.2 and gives 0.7. A zero width keeps
        // the start value.
        const double value = width > 0 ? (x - startLocationX) / width + startValue : startValue;
        sliderView->setValue(std::clamp(value, 0.0, 1.0));
        sliderView->updatePreview();
        cancelSmallLater();
        showDragSlider();
        break;
    }
    // Every other state lands here, so a cancelled pan also seeks to where the thumb was left.
    default: {
        isDragging = false;
        sliderView->showPreview(false);
        showLargeSlider();
        cancelSmallLater();
        m_smallLater = core::RunLoop::main().postAfter(3, core::whileAlive(this, [](GKDYVideoSlider& self) {
            // The id is cleared as the task runs, so cancelSmallLater won't later cancel a task
            // that is already done.
            self.m_smallLater = 0;
            self.showSmallSlider();
        }));
        if (slideBlock)
            slideBlock(false);
        // isDragging fell above and isSeeking rises here within the same call, so the thumb keeps
        // its place. A value of 0.7 with a totalTime of 60 seeks to 42.
        seekTo(sliderView->value());
        break;
    }
    }
}

void GKDYVideoSlider::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    // Anchored to the bottom edge, so a taller look grows upward: in a view 20 high, an
    // m_lineHeight of 4 gives y 16.
    sliderView->setFrame(ui::Rect(0, area.height() - m_lineHeight, area.width(), m_lineHeight));
}
