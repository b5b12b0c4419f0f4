/*
 * Holds an on/off state that a tap flips before ValueChanged is sent, so handlers already read the
 * new value.
 */
#include "platform/ui/Switch.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(Rect frame) { return std::make_shared<Switch>(frame); }

Switch::Switch(Rect frame)
    : Control(Rect(frame.x(), frame.y(), 51, 31))
{
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::touchesEnded(const Touch& touch)
{
    if (!isEnabled())
        return;
    // A handler may release the switch, which is still needed for the base call below.
    auto keep = weak_from_this().lock();
    m_on = !m_on;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    Control::touchesEnded(touch);
}

void Switch::describe(ViewDescription& d) const
{
    d.flag(m_on ? "on" : "off");
    Control::describe(d);
}

}
