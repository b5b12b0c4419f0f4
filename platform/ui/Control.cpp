/*
 * Keeps a list of actions with event masks and runs the matching ones when a touch or a caller
 * sends events. Touches also drive the highlighted flag, and a real change of a flag calls
 * stateChanged().
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control(Rect frame)
    : View(frame)
{
}

Control::ActionId Control::addTarget(unsigned events, Action action)
{
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer action.
    ActionId id = m_nextId++;
    m_actions.push_back(Entry { id, events, std::move(action) });
    return id;
}

void Control::removeTarget(ActionId id)
{
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [id](const Entry& e) { return e.id == id; }), m_actions.end());
}

void Control::removeAllTargets(unsigned events)
{
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [events](const Entry& e) { return (e.events & events) != 0; }),
        m_actions.end());
}

bool Control::hasActions(unsigned events) const { return actionCount(events) > 0; }

size_t Control::actionCount(unsigned events) const
{
    return static_cast<size_t>(std::count_if(m_actions.begin(), m_actions.end(), [events](const Entry& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may drop the last outside reference to the control; this one keeps it alive until
    // the loop ends. The actions are copied first, so they can add or remove targets while
    // running, and one removed during the run still runs this time.
    auto keep = weak_from_this().lock();
    std::vector<Action> toRun;
    for (const auto& e : m_actions)
        if (e.events & events)
            toRun.push_back(e.action);
    for (auto& a : toRun)
        if (a)
            a(*this);
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    unsigned s = ControlState::Normal;
    if (m_highlighted)
        s |= ControlState::Highlighted;
    if (!m_enabled)
        s |= ControlState::Disabled;
    if (m_selected)
        s |= ControlState::Selected;
    return s;
}

void Control::touchesBegan(const Touch&)
{
    if (!m_enabled)
        return;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesEnded(const Touch& touch)
{
    if (!m_enabled)
        return;
    auto keep = weak_from_this().lock();
    setHighlighted(false);
    bool inside = pointInside(touch.locationIn(*this));
    // Both bits go out in one call, so an action added for both events runs once per tap.
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside | ControlEvent::PrimaryActionTriggered : ControlEvent::TouchUpOutside);
}

void Control::describe(ViewDescription& d) const
{
    if (m_selected)
        d.flag("selected");
    if (!m_enabled)
        d.flag("disabled");
    if (!isUserInteractionEnabled())
        d.flag("noninteractive");
    View::describe(d);
}

}
