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

    // The nearest visible button whose top is at or below `fieldRect`'s bottom (window points),
    // among `root`'s descendants; on one level, the highest, then the leftmost.
    ui::Button* firstButtonBelow(ui::View& root, const ui::Rect& fieldRect, ui::Window& window, ui::Rect& found)
    {
        ui::Button* best = nullptr;
        std::vector<ui::View*> pending { &root };
        while (!pending.empty()) {
            ui::View* v = pending.back();
            pending.pop_back();
            if (v->isHidden() || v->alpha() <= 0)
                continue;
            if (auto* button = dynamic_cast<ui::Button*>(v)) {
                const ui::Rect r = button->convertRectTo(button->bounds(), &window);
                if (!r.isEmpty() && r.y() >= fieldRect.maxY() && !insideBar(*button)
                    && (!best || r.y() < found.y() || (r.y() == found.y() && r.x() < found.x()))) {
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

    ui::Rect unite(const ui::Rect& a, const ui::Rect& b)
    {
        const double x = std::min(a.minX(), b.minX()), y = std::min(a.minY(), b.minY());
        return ui::Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
    }
}

void KeyboardManager::markPopupCard(ui::View& card) { card.setAssociatedValue(kPopupCardKey, true); }

void KeyboardManager::keyboardWillShow(const ui::Rect& keyboardFrame)
{
    restore();
    if (!m_enable)
        return;
    ui::Window* window = ui::Application::shared().keyWindow();
    ui::View* field = window ? window->firstResponder() : nullptr;
    if (!field || !field->takesKeyboardInput() || field->isHidden())
        return;
    const double top = window->safeAreaInsets().top;
    auto inWindow = [window](const ui::View& v) { return v.convertRectTo(v.bounds(), window); };

    // A popup's card that fits above the keyboard comes up whole, resting on the keyboard.
    if (ui::View* card = popupCardHolding(*field)) {
        const ui::Rect r = inWindow(*card);
        if (r.height() <= keyboardFrame.y() - top) {
            const double rest = std::min(r.maxY() - keyboardFrame.y(), r.y() - top);
            if (rest <= 0)
                return; // in sight already
            m_lift.moved = card->weak_from_this();
            m_lift.transform = card->transform();
            m_lift.lifted = true;
            ui::Transform t = m_lift.transform;
            t.translateY -= rest;
            card->setTransform(t);
            return;
        }
    }

    const double limit = keyboardFrame.y() - keyboardDistanceFromTextField;
    // What must come into sight: the field, and the first button below it when both fit.
    const ui::View* button = nullptr;
    if (!insideBar(*field)) { // a field in a navigation bar has no form below it
        const ui::Rect fieldRect = inWindow(*field);
        for (ui::View* v = field->superview(); v && v != window; v = v->superview()) {
            ui::Rect found;
            if (ui::Button* below = firstButtonBelow(*v, fieldRect, *window, found)) {
                if (unite(fieldRect, found).height() <= limit - top)
                    button = below;
                break;
            }
            if (dynamic_cast<ui::ScrollView*>(v) || v->superview() == window)
                break; // the field's own list or screen ends the search
        }
    }
    auto needed = [&] {
        ui::Rect r = inWindow(*field);
        if (button)
            r = unite(r, inWindow(*button));
        // As far as the bottom must go up, but the top stays below the status bar.
        return std::min(r.maxY() - limit, r.y() - top);
    };
    if (needed() <= 0)
        return; // in sight already

    // The scroll views around the field scroll first, innermost first; the keyboard's part of each
    // becomes bottom inset so that its end can come up above the keyboard.
    for (ui::View* v = field->superview(); v && v != window && needed() > 0; v = v->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll || !scroll->scrollEnabled || scroll->pagingEnabled)
            continue;
        ui::Rect frame = inWindow(*scroll);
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
    m_lift.moved = screen->weak_from_this();
    m_lift.transform = screen->transform();
    m_lift.lifted = true;
    ui::Transform t = m_lift.transform;
    t.translateY -= rest;
    screen->setTransform(t);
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
