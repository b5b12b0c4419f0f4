#include "platform/sdk/keyboard/KeyboardManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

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
    if (m.m_observedApplication == ui::Application::shared().instanceId() && m.m_observer)
        ui::Application::shared().removeTouchObserver(m.m_observer);
    m = KeyboardManager {};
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
