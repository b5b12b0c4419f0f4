#include "platform/sdk/keyboard/KeyboardManager.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace keyboard {

KeyboardManager& KeyboardManager::shared()
{
    static KeyboardManager manager;
    return manager;
}

void KeyboardManager::reset()
{
    auto& m = shared();
    m.restore();
    if (m.m_observedApplication == ui::Application::shared().instanceId() && m.m_observer)
        ui::Application::shared().removeTouchObserver(m.m_observer);
    const uint64_t generation = m.m_keyboardGeneration + 1; // a lift still waiting stays dropped
    m = KeyboardManager {};
    m.m_keyboardGeneration = generation;
    ui::Keyboard::shared().setToolbarDoneTitle({});
}

void KeyboardManager::setEnable(bool enable)
{
    m_enable = enable;
    apply();
}

void KeyboardManager::setEnableAutoToolbar(bool enable)
{
    m_autoToolbar = enable;
    apply();
}

void KeyboardManager::setShouldResignOnTouchOutside(bool resign)
{
    m_resignOnTouchOutside = resign;
    apply();
}

void KeyboardManager::setToolbarDoneBarButtonItemText(std::string text)
{
    m_doneText = std::move(text);
    apply();
}

void KeyboardManager::apply()
{
    ui::Keyboard::shared().setToolbarDoneTitle(m_enable && m_autoToolbar ? (m_doneText.empty() ? "Done" : m_doneText) : std::string());
    auto& app = ui::Application::shared();
    if (m_observedApplication != app.instanceId()) {
        // A new application (tests make one each): observe its touches.
        m_observedApplication = app.instanceId();
        m_observer = app.addTouchObserver([](const ui::Touch& touch, ui::TouchPhase phase) { shared().noteTouch(touch, phase); });
    }
    if (!m_willShow) {
        auto& center = core::NotificationCenter::defaultCenter();
        m_willShow = center.addObserver(ui::Keyboard::WillShowNotification, [](const core::Notification& n) {
            const auto* frame = n.info<ui::Rect>(ui::Keyboard::FrameEndKey);
            if (!frame)
                return;
            // Another field taking the keyboard starts from the screen as it was. The lift waits
            // for the next turn of the main loop: a screen that moves its own input above the
            // keyboard (a popup's card) has done so by then, and its field is in sight.
            auto& manager = shared();
            manager.restore();
            const uint64_t generation = ++manager.m_keyboardGeneration;
            core::RunLoop::main().post([generation, end = *frame] {
                if (shared().m_keyboardGeneration == generation)
                    shared().keyboardWillShow(end);
            });
        });
        m_willHide = center.addObserver(ui::Keyboard::WillHideNotification, [](const core::Notification&) {
            ++shared().m_keyboardGeneration;
            shared().restore();
        });
    }
}

namespace {
    constexpr const char* kPopupCardKey = "keyboard.popupCard";
    constexpr const char* kFormActionKey = "keyboard.formAction";
    // A button at least this part of its form's width is a full-width one: the form's own
    // action, not a choice, a picture's add button or a code button beside a field.
    constexpr double kFullWidth = 2.0 / 3.0;

    ui::View* popupCardHolding(ui::View& field)
    {
        for (ui::View* v = &field; v; v = v->superview())
            if (v->associated<bool>(kPopupCardKey))
                return v;
        return nullptr;
    }

    bool insideBar(const ui::View& view)
    {
        for (const ui::View* v = &view; v; v = v->superview())
            if (dynamic_cast<const ui::NavigationBar*>(v) || dynamic_cast<const ui::TabBar*>(v))
                return true;
        return false;
    }

    bool shown(const ui::View& view)
    {
        for (const ui::View* v = &view; v; v = v->superview())
            if (v->isHidden() || v->alpha() <= 0)
                return false;
        return true;
    }

    ui::Rect inWindow(const ui::View& v, ui::Window& window) { return v.convertRectTo(v.bounds(), &window); }

    // A button drawn as a bar (a fill, a picture behind it or an outline), as a form's action is;
    // a title alone is a link (a history, an agreement), not what sends the form.
    bool drawnAsBar(const ui::Button& button)
    {
        auto filled = [](const std::optional<ui::Color>& c) { return c && !c->isClear(); };
        return filled(button.backgroundColor()) || filled(button.layer().backgroundColor) || button.currentBackgroundImage()
            || (button.layer().borderWidth > 0 && filled(button.layer().borderColor));
    }

    // The lowest visible full-width button among `form`'s descendants (on one level, the
    // leftmost), outside the bars and the field itself.
    ui::Button* lowestFullWidthButton(ui::View& form, const ui::View& field, ui::Window& window)
    {
        ui::Button* best = nullptr;
        ui::Rect found;
        const double fullWidth = form.bounds().width() * kFullWidth;
        std::vector<ui::View*> pending { &form };
        while (!pending.empty()) {
            ui::View* v = pending.back();
            pending.pop_back();
            if (v == &field || v->isHidden() || v->alpha() <= 0 || dynamic_cast<ui::NavigationBar*>(v) || dynamic_cast<ui::TabBar*>(v))
                continue;
            if (auto* button = dynamic_cast<ui::Button*>(v)) {
                const ui::Rect r = inWindow(*button, window);
                if (!r.isEmpty() && r.width() >= fullWidth && drawnAsBar(*button)
                    && (!best || r.maxY() > found.maxY() || (r.maxY() == found.maxY() && r.x() < found.x()))) {
                    best = button;
                    found = r;
                }
                continue; // a button's own parts are not buttons of the form
            }
            for (const auto& child : v->subviews())
                pending.push_back(child.get());
        }
        return best;
    }

    // The action of the field's form: the one named for it, else the lowest full-width button
    // of the nearest container holding one, not past the field's scroll view, its popup's card
    // or its screen.
    ui::Button* formAction(ui::View& field, ui::Window& window)
    {
        for (ui::View* v = &field; v; v = v->superview())
            if (const auto* named = v->associated<std::weak_ptr<ui::View>>(kFormActionKey)) {
                auto button = std::dynamic_pointer_cast<ui::Button>(named->lock());
                if (button && button->window() == &window && shown(*button))
                    return button.get();
            }
        if (insideBar(field)) // a field in a navigation bar has no form below it
            return nullptr;
        for (ui::View* v = field.superview(); v && v != &window; v = v->superview()) {
            if (ui::Button* button = lowestFullWidthButton(*v, field, window))
                return button;
            if (dynamic_cast<ui::ScrollView*>(v) || v->associated<bool>(kPopupCardKey) || v->superview() == &window)
                break; // the field's own list, card or screen ends the search
        }
        return nullptr;
    }

    // The top of the room a field may be lifted into: the bottom of the visible navigation bar
    // over it, else the status bar (the window's top safe area).
    double roomTop(ui::View& field, ui::Window& window)
    {
        double top = window.safeAreaInsets().top;
        for (ui::View* v = field.superview(); v && v != &window; v = v->superview())
            for (const auto& child : v->subviews())
                if (auto* bar = dynamic_cast<ui::NavigationBar*>(child.get()); bar && !field.isDescendantOf(*bar) && shown(*bar))
                    top = std::max(top, inWindow(*bar, window).maxY());
        return top;
    }

    ui::Rect unite(const ui::Rect& a, const ui::Rect& b)
    {
        const double x = std::min(a.minX(), b.minX()), y = std::min(a.minY(), b.minY());
        return ui::Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
    }
}

void KeyboardManager::markPopupCard(ui::View& card) { card.setAssociatedValue(kPopupCardKey, true); }

void KeyboardManager::markFormAction(ui::View& scope, ui::Button& action)
{
    scope.setAssociatedValue(kFormActionKey, std::weak_ptr<ui::View>(action.weak_from_this()));
}

ui::Button* KeyboardManager::formActionOf(ui::View& field)
{
    ui::Window* window = field.window();
    return window ? formAction(field, *window) : nullptr;
}

void KeyboardManager::liftBy(ui::View& view, double distance)
{
    m_lift.moved = view.weak_from_this();
    m_lift.transform = view.transform();
    m_lift.lifted = true;
    ui::Transform t = m_lift.transform;
    t.translateY -= distance;
    view.setTransform(t);
}

void KeyboardManager::keyboardWillShow(const ui::Rect& keyboardFrame)
{
    restore();
    if (!m_enable)
        return;
    ui::Window* window = ui::Application::shared().keyWindow();
    ui::View* field = window ? window->firstResponder() : nullptr;
    if (!field || !field->takesKeyboardInput() || field->isHidden())
        return;
    const double limit = keyboardFrame.y() - keyboardDistanceFromTextField;
    const ui::Button* action = formAction(*field, *window);
    const ui::Rect fieldRect = inWindow(*field, *window);

    if (ui::View* card = popupCardHolding(*field)) {
        // A popup's card: its room reaches up to the status bar.
        const double top = window->safeAreaInsets().top;
        const ui::Rect r = inWindow(*card, *window);
        if (r.height() <= keyboardFrame.y() - top) {
            // It fits above the keyboard: it comes up whole, resting on the keyboard.
            const double rest = std::min(r.maxY() - keyboardFrame.y(), r.y() - top);
            if (rest > 0)
                liftBy(*card, rest);
            return;
        }
        // Too tall: as far as the status bar allows when that brings its action above the
        // keyboard, else as far as the field needs.
        const double reach = std::max(0.0, r.y() - top);
        double rest = fieldRect.maxY() - limit;
        if (action && action->isDescendantOf(*card)) {
            const ui::Rect a = inWindow(*action, *window);
            if (std::max(a.maxY(), fieldRect.maxY()) > limit && a.maxY() - reach <= limit && fieldRect.maxY() - reach <= limit)
                rest = reach;
        }
        if (rest > 0)
            liftBy(*card, rest);
        return;
    }

    // What must come into sight: the field, and its action when both fit in the room.
    const double top = roomTop(*field, *window);
    if (action && unite(fieldRect, inWindow(*action, *window)).height() > limit - top)
        action = nullptr;
    auto needed = [&] {
        ui::Rect r = inWindow(*field, *window);
        const double fieldTop = r.y();
        if (action)
            r = unite(r, inWindow(*action, *window));
        // As far as the bottom must go up, but the field's top stays in the room.
        return std::min(r.maxY() - limit, fieldTop - top);
    };
    if (needed() <= 0)
        return; // in sight already

    // The scroll views around the field scroll first, innermost first; the keyboard's part of each
    // becomes bottom inset so that its end can come up above the keyboard.
    for (ui::View* v = field->superview(); v && v != window && needed() > 0; v = v->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll || !scroll->scrollEnabled || scroll->pagingEnabled)
            continue;
        ui::Rect frame = inWindow(*scroll, *window);
        double covered = frame.maxY() - limit;
        if (covered <= 0)
            continue;
        ScrollShift shift { std::static_pointer_cast<ui::ScrollView>(scroll->shared_from_this()), scroll->contentOffset(), scroll->contentInset() };
        m_lift.scrolls.push_back(shift);
        ui::EdgeInsets inset = shift.inset;
        inset.bottom = std::max(inset.bottom, covered);
        scroll->setContentInset(inset);
        ui::Point offset = shift.offset;
        offset.y = std::min(offset.y + needed(), std::max(offset.y, scroll->maximumOffsetY()));
        scroll->setContentOffset(offset);
    }
    double rest = needed();
    if (rest <= 0)
        return;
    // What is still missing moves the screen: the window's own view that holds the field.
    ui::View* screen = field;
    while (screen->superview() && screen->superview() != window)
        screen = screen->superview();
    if (screen->superview() != window)
        return;
    liftBy(*screen, rest);
}

void KeyboardManager::restore()
{
    Lift lift = std::move(m_lift);
    m_lift = {};
    if (lift.lifted)
        if (auto moved = lift.moved.lock())
            moved->setTransform(lift.transform);
    for (auto it = lift.scrolls.rbegin(); it != lift.scrolls.rend(); ++it)
        if (auto scroll = it->scrollView.lock()) {
            scroll->setContentInset(it->inset);
            scroll->setContentOffset(it->offset);
        }
}

namespace {
    // A finger that moved further than this from where it went down is not a tap.
    constexpr double kTapSlop = 10;

    // Touches on these keep the keyboard: a text input, a control (its action decides), a
    // navigation bar or a tab bar (their items are controls).
    bool keepsKeyboard(ui::View* view)
    {
        for (ui::View* v = view; v; v = v->superview())
            if (dynamic_cast<ui::KeyInput*>(v) || dynamic_cast<ui::Control*>(v) || dynamic_cast<ui::NavigationBar*>(v)
                || dynamic_cast<ui::TabBar*>(v))
                return true;
        return false;
    }
}

void KeyboardManager::noteTouch(const ui::Touch& touch, ui::TouchPhase phase)
{
    switch (phase) {
    case ui::TouchPhase::Began: {
        m_tap = {};
        if (!m_enable || !m_resignOnTouchOutside || !touch.view || keepsKeyboard(touch.view))
            return;
        ui::Window* w = touch.view->window();
        ui::View* responder = w ? w->firstResponder() : nullptr;
        if (!responder)
            return;
        m_tap.responder = responder->weak_from_this();
        m_tap.start = touch.windowLocation;
        m_tap.pending = true;
        return;
    }
    case ui::TouchPhase::Moved:
        if (m_tap.pending && std::hypot(touch.windowLocation.x - m_tap.start.x, touch.windowLocation.y - m_tap.start.y) > kTapSlop)
            m_tap.pending = false; // a drag, not a tap
        return;
    case ui::TouchPhase::Cancelled:
        m_tap = {};
        return;
    case ui::TouchPhase::Ended: {
        Tap tap = std::move(m_tap);
        m_tap = {};
        if (!tap.pending || !m_enable || !m_resignOnTouchOutside)
            return;
        if (std::hypot(touch.windowLocation.x - tap.start.x, touch.windowLocation.y - tap.start.y) > kTapSlop)
            return;
        // A tap on plain background: the field that had the keyboard when the finger went down
        // gives it up, unless something else took it meanwhile.
        auto responder = tap.responder.lock();
        if (responder && responder->isFirstResponder())
            responder->resignFirstResponder();
        return;
    }
    }
}

void KeyboardManager::postKeyboardWillShow(double height)
{
    const auto& s = ui::Screen::main();
    ui::Keyboard::postWillShow(ui::Rect(0, s.height - height, s.width, height));
}

void KeyboardManager::postKeyboardWillHide()
{
    const auto& s = ui::Screen::main();
    ui::Keyboard::postWillHide(ui::Rect(0, s.height, s.width, ui::Keyboard::shared().height()));
}

}
