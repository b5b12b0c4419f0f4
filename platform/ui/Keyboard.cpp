#include "platform/ui/Keyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace ui {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

double Keyboard::height() const
{
    const auto& s = Screen::main();
    double keys = s.safeAreaInsets.bottom > 0 ? 216 + s.safeAreaInsets.bottom + 41 : 216;
    return m_toolbarDone.empty() ? keys : keys + 44;
}

Rect Keyboard::frame() const
{
    const auto& s = Screen::main();
    return Rect(0, s.height - height(), s.width, height());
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
    m_visible = true;
    post(WillShowNotification, frame(), AnimationDuration);
    post(DidShowNotification, frame(), AnimationDuration);
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    Rect end = frame().offsetBy(0, height());
    post(WillHideNotification, end, AnimationDuration);
    post(DidHideNotification, end, AnimationDuration);
}

void Keyboard::postWillShow(const Rect& endFrame, double duration) { post(WillShowNotification, endFrame, duration); }

void Keyboard::postWillHide(const Rect& endFrame, double duration) { post(WillHideNotification, endFrame, duration); }

}
