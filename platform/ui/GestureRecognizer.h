#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;
struct Touch;

class GestureRecognizerDelegate : public DelegateProtocol {
public:
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// A gesture recogniser attached to a view. Touches come from the driver (tests and the runner):
// it asks the recogniser whether it takes the touch (enabled, the delegate's should-receive and
// should-begin) and then moves it through its states, calling the targets at each step.
//
// The kinds of this file: tap, long press, pan, pinch and swipe.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible,
        Began,
        Changed,
        Ended,
        Cancelled,
        Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    template <typename T, typename G>
    void addTarget(T* target, void (T::*method)(G&))
    {
        addTarget([target, method](GestureRecognizer& g) { (target->*method)(static_cast<G&>(g)); });
    }
    void removeAllTargets() { m_actions.clear(); }

    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    State state() const { return m_state; }
    void setDelegate(GestureRecognizerDelegate* delegate) { m_delegate = delegate; }
    GestureRecognizerDelegate* delegate() const { return m_delegate.get(); }
    bool cancelsTouchesInView = true;

    // Where the current touch is, in the view's coordinates (null: the window's).
    Point locationInView(const View* view) const;
    Point windowLocation() const { return m_location; }

    virtual std::string kindName() const = 0;

    // Whether the recogniser takes a touch: enabled, in a view, and the delegate agrees to
    // receive it and to begin.
    bool accepts(const Touch& touch);
    // Moves to `state` with the touch at `windowLocation` and calls the targets.
    void fire(State state, Point windowLocation);

private:
    friend class View;
    View* m_view = nullptr;
    bool m_enabled = true;
    State m_state = State::Possible;
    Point m_location;
    DelegateRef<GestureRecognizerDelegate> m_delegate;
    std::vector<Action> m_actions;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    std::string kindName() const override { return "tap"; }
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});
    double minimumPressDuration = 0.5;
    std::string kindName() const override { return "longPress"; }
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
    Point translationInView(const View*) const { return m_translation; }
    void setTranslation(Point translation, const View*) { m_translation = translation; }
    Point velocityInView(const View*) const { return m_velocity; }
    // The driver moves the pan by `translation` (and reports this velocity) before firing.
    void moveTo(Point translation, Point velocity)
    {
        m_translation = translation;
        m_velocity = velocity;
    }
    std::string kindName() const override { return "pan"; }

private:
    Point m_translation;
    Point m_velocity;
};

// Two fingers moving apart or together: `scale` is their distance now over their distance at
// the start (1 at Began); the location is the point between them.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
    double scale = 1;
    std::string kindName() const override { return "pinch"; }
};

enum class SwipeDirection { Right = 1,
    Left = 2,
    Up = 4,
    Down = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action = {});
    SwipeDirection direction = SwipeDirection::Right;
    std::string kindName() const override { return "swipe"; }
};

}
