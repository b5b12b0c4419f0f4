/*
 * Shows a content view as a popup over a host view, with a tappable mask behind it, and takes it
 * away on a mask tap, a downward drag or a call to dismiss. show() builds a container that owns
 * the presenter until the popup is gone, so the caller need not keep it; the presenter refers back
 * to container and mask only weakly. m_presenting spans show to the end of dismissal, and
 * m_dismissing marks its last stretch.
 */
#include "platform/sdk/popup/PopupPresenter.h"

#include "platform/core/Log.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace popup {

namespace {
    // The full-size view that holds mask and content, and keeps the presenter while shown.
    class PopupContainer : public ui::View {
    public:
        explicit PopupContainer(ui::Rect frame)
            : View(frame)
        {
            setIdentifier("popupContainer");
        }
        std::shared_ptr<PopupPresenter> presenter;
        // Called at each layout of the container, so the popup follows a change of its size.
        std::function<void()> relayout;
        void layoutSubviews() override
        {
            if (relayout)
                relayout();
        }
    };
}

std::shared_ptr<PopupPresenter> PopupPresenter::create(std::shared_ptr<ui::View> content)
{
    return std::make_shared<PopupPresenter>(std::move(content));
}

PopupPresenter::PopupPresenter(std::shared_ptr<ui::View> content)
    : m_content(std::move(content))
{
}

// Only the position is set; the content keeps the size its owner gave it. Content 300 by 200 in a
// container 400 by 800 goes to x 50, with y 300 in the middle, 0 at the top or 600 at the bottom.
void PopupPresenter::place(ui::View& container)
{
    if (auto mask = m_mask.lock())
        mask->setFrame(container.bounds());
    if (!m_content)
        return;
    ui::Rect b = container.bounds();
    ui::Rect f = m_content->frame();
    double x = (b.width() - f.width()) / 2;
    double y = (b.height() - f.height()) / 2;
    if (layoutType == Layout::Top)
        y = 0;
    else if (layoutType == Layout::Bottom)
        y = b.height() - f.height();
    m_content->setFrame(ui::Rect(x, y, f.width(), f.height()));
}

void PopupPresenter::show(ui::View* host, double duration)
{
    // Also true while a dismissal is still fading, so a new show() is ignored until that has
    // finished.
    if (m_presenting || !m_content)
        return;
    if (!host)
        host = ui::Application::shared().keyWindow();
    if (!host) {
        core::log("popup: no window to show on");
        return;
    }
    if (ui::Window* window = host->window())
        window->endEditingBeneath(m_content.get()); // the keyboard goes down before the popup rises
    auto container = std::make_shared<PopupContainer>(host->bounds());
    // Needs a presenter owned by a shared_ptr, as create() makes it. This reference keeps it alive
    // while shown, and dismiss() lets go of it.
    container->presenter = shared_from_this();
    auto mask = ui::View::create(container->bounds());
    mask->setIdentifier("popupMask");
    mask->setBackgroundColor(maskColor);
    std::weak_ptr<PopupPresenter> weak = weak_from_this();
    mask->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->dismissOnMaskTouched)
            self->dismiss(true);
    }));
    container->addSubview(mask);
    // Added after the mask, so the content lies above it.
    container->addSubview(m_content);
    keyboard::KeyboardManager::markPopupCard(*m_content);
    m_container = container;
    m_mask = mask;
    ui::View* raw = container.get();
    // The closure belongs to the container itself, so a bare pointer cannot outlive it, while a
    // shared one would keep the container alive forever.
    container->relayout = [weak, raw] {
        if (auto self = weak.lock())
            self->place(*raw);
    };
    place(*container);
    // Read only here; changing allowPan while the popup is up has no effect until the next show().
    if (allowPan) {
        m_pan = ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& g) {
            if (auto self = weak.lock())
                self->panned(static_cast<ui::PanGestureRecognizer&>(g));
        });
        m_content->addGestureRecognizer(m_pan);
    }
    host->addSubview(container);
    m_presenting = true;
    // The starting look is set outside the animation and the final one inside it, so that the
    // change between them is what gets animated.
    mask->setAlpha(0);
    m_content->setTransform(ui::Transform::scale(0.5, 0.5));
    ui::Animation::animateSpring(duration, 0, 0.8, 0.5, ui::AnimationOption::CurveEaseInOut, [this, mask] {
        mask->setAlpha(1);
        m_content->setTransform(ui::Transform::identity());
    });
}

void PopupPresenter::panned(ui::PanGestureRecognizer& pan)
{
    // During a dismissal the finger no longer moves the content.
    if (!m_content || m_dismissing)
        return;
    ui::Rect frame = m_content->frame();
    switch (pan.state()) {
    case ui::GestureRecognizer::State::Began:
        m_panStartY = frame.y();
        break;
    case ui::GestureRecognizer::State::Changed:
        // Measured from where the drag began, and downward only: from 300, a translation of 40
        // gives 340 and one of -25 stays at 300.
        frame.origin.y = m_panStartY + std::max(0.0, pan.translationInView(nullptr).y);
        m_content->setFrame(frame);
        break;
    case ui::GestureRecognizer::State::Ended:
    case ui::GestureRecognizer::State::Cancelled: {
        const double dragged = frame.y() - m_panStartY;
        // Content 240 high goes away when let go more than 80 below its start, or after a shorter
        // drag if the finger is moving down faster than FlickVelocity. Otherwise it slides back.
        if (dragged > frame.height() / 3 || pan.velocityInView(nullptr).y > FlickVelocity) {
            dismiss(true);
            break;
        }
        auto content = m_content;
        const double back = m_panStartY;
        ui::Animation::animate(DismissDuration, [content, back] {
            ui::Rect f = content->frame();
            f.origin.y = back;
            content->setFrame(f);
        });
        break;
    }
    default:
        break;
    }
}

void PopupPresenter::dismiss(bool animated)
{
    if (!m_presenting || m_dismissing)
        return;
    // Set before willDismiss runs, so a dismiss() called from that handler returns at once.
    m_dismissing = true;
    // Removing the container may drop the last other reference to the presenter; this one lasts
    // until didDismiss has been called.
    auto keep = shared_from_this();
    if (willDismiss)
        willDismiss();
    auto finish = [keep] {
        // Both flags are cleared before didDismiss, so a handler may show the popup again.
        keep->m_presenting = false;
        keep->m_dismissing = false;
        if (keep->m_pan && keep->m_content)
            keep->m_content->removeGestureRecognizer(*keep->m_pan);
        keep->m_pan.reset();
        // The cast holds because show() stores nothing but a PopupContainer here.
        if (auto container = std::static_pointer_cast<PopupContainer>(keep->m_container.lock())) {
            container->relayout = nullptr;
            container->removeFromSuperview();
            container->presenter.reset();
        }
        if (keep->didDismiss)
            keep->didDismiss();
    };
    // Without animation both callbacks have run by the time this call returns.
    if (!animated) {
        finish();
        return;
    }
    auto mask = m_mask.lock();
    // Only the mask fades; the content leaves with the container when finish runs at the end.
    ui::Animation::animate(
        DismissDuration, 0, ui::AnimationOption::CurveEaseOut, [mask] {
        if (mask)
            mask->setAlpha(0); }, [finish](bool) { finish(); });
}

}
