/*
 * Works out the keyboard's frames from the main screen and announces its coming and going. show
 * and hide change the state, then post the Will and Did notifications one right after the other,
 * without waiting out the duration; a repeated call posts nothing.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

double Keyboard::height() const
{
    const auto& s = Screen::main();
    // On a screen 812 high with a bottom inset of 34: 216 + 34 + 41 = 291, or 335 with a toolbar,
    // which puts the top at 477.
    double keys = s.safeAreaInsets.bottom > 0 ? 216 + s.safeAreaInsets.bottom + 41 : 216;
    return m_toolbarDone.empty() ? keys : keys + 44;
}

Rect Keyboard::frame() const
{
    const auto& s = Screen::main();
    return Rect(0, s.height - height(), s.width, height());
}

Rect Keyboard::toolbarFrame() const
{
    if (!m_visible || m_toolbarDone.empty())
        return {};
    Rect f = frame();
    return Rect(f.x(), f.y(), f.width(), ToolbarHeight);
}

Rect Keyboard::toolbarDoneFrame() const
{
    Rect bar = toolbarFrame();
    if (bar.width() <= 0)
        return {};
    // The huge width limit keeps the title on one line.
    double width = TextMetrics::measure(m_toolbarDone, Font::boldSystem(17), 1e6).width + 32;
    return Rect(bar.maxX() - width, bar.y(), width, bar.height());
}

namespace {
    void post(const char* name, const Rect& frame, double duration)
    {
        core::NotificationCenter::defaultCenter().post(name, {},
            { { Keyboard::FrameEndKey, std::any(frame) }, { Keyboard::DurationKey, std::any(duration) } });
    }
}

void Keyboard::show()
{
    if (m_visible)
        return;
    // Set before posting, so an observer calling show() again returns at once.
    m_visible = true;
    post(WillShowNotification, frame(), AnimationDuration);
    post(DidShowNotification, frame(), AnimationDuration);
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    // Moved down by its own height, the frame starts at the screen's bottom edge.
    Rect end = frame().offsetBy(0, height());
    post(WillHideNotification, end, AnimationDuration);
    post(DidHideNotification, end, AnimationDuration);
}

void Keyboard::postWillShow(const Rect& endFrame, double duration) { post(WillShowNotification, endFrame, duration); }

void Keyboard::postWillHide(const Rect& endFrame, double duration) { post(WillHideNotification, endFrame, duration); }

}
