/*
 * Runs the touch side of gesture recognisers: accepts() decides whether a touch is taken, and
 * fire() sets the state and calls the targets. Both record the touch in window coordinates, which
 * locationInView() converts on demand. fire() does not repeat the checks of accepts(), so the
 * driver has to ask first.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

Point GestureRecognizer::locationInView(const View* view) const
{
    return view ? view->convertPointFrom(m_location, nullptr) : m_location;
}

bool GestureRecognizer::accepts(const Touch& touch)
{
    if (!m_enabled || !m_view)
        return false;
    auto* d = m_delegate.get();
    // Stored before the delegate is asked, so its callbacks can already use locationInView(). It
    // stays stored when they refuse.
    m_location = touch.windowLocation;
    if (d && !d->gestureRecognizerShouldReceiveTouch(*this, touch))
        return false;
    if (d && !d->gestureRecognizerShouldBegin(*this))
        return false;
    return true;
}

void GestureRecognizer::fire(State state, Point windowLocation)
{
    // A target may drop the last outside reference to this recogniser. This needs the object to be
    // owned by a shared_ptr, as create() arranges.
    auto keep = shared_from_this();
    m_state = state;
    m_location = windowLocation;
    // Targets may add or remove targets while they run; the loop walks a copy, so such changes
    // count from the next fire().
    auto actions = m_actions;
    for (auto& action : actions)
        if (action)
            action(*this);
    // Reset only after the targets ran, so they still see the final state and the next gesture
    // starts from Possible.
    if (state == State::Ended || state == State::Cancelled || state == State::Failed)
        m_state = State::Possible;
}

template <typename T>
static std::shared_ptr<T> makeRecognizer(GestureRecognizer::Action action)
{
    auto g = std::make_shared<T>();
    if (action)
        g->addTarget(std::move(action));
    return g;
}

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) { return makeRecognizer<TapGestureRecognizer>(std::move(action)); }
std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action) { return makeRecognizer<LongPressGestureRecognizer>(std::move(action)); }
std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) { return makeRecognizer<PanGestureRecognizer>(std::move(action)); }
std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) { return makeRecognizer<PinchGestureRecognizer>(std::move(action)); }
std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(Action action) { return makeRecognizer<SwipeGestureRecognizer>(std::move(action)); }

}
