#include "platform/sdk/keyboard/KeyboardManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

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
        m_observer = app.addTouchObserver([](const ui::Touch& touch) {
            auto& self = shared();
            if (!self.m_enable || !self.m_resignOnTouchOutside || !touch.view)
                return;
            ui::Window* w = touch.view->window();
            ui::View* responder = w ? w->firstResponder() : nullptr;
            if (!responder)
                return;
            // A touch on a text input (or inside the one being edited) keeps the keyboard.
            for (ui::View* v = touch.view; v; v = v->superview())
                if (v == responder || dynamic_cast<ui::KeyInput*>(v))
                    return;
            responder->resignFirstResponder();
        });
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
