#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

namespace ControlEvent {
    enum : unsigned {
        TouchDown = 1u << 0,
        TouchUpInside = 1u << 6,
        TouchUpOutside = 1u << 7,
        TouchCancel = 1u << 8,
        ValueChanged = 1u << 12,
        PrimaryActionTriggered = 1u << 13,
        EditingDidBegin = 1u << 16,
        EditingChanged = 1u << 17,
        EditingDidEnd = 1u << 18,
        EditingDidEndOnExit = 1u << 19,
        AllTouchEvents = 0x00000FFFu,
        AllEditingEvents = 0x000F0000u,
        AllEvents = 0xFFFFFFFFu,
    };
}

namespace ControlState {
    enum : unsigned { Normal = 0,
        Highlighted = 1u << 0,
        Disabled = 1u << 1,
        Selected = 1u << 2 };
}

enum class ContentHorizontalAlignment { Center,
    Left,
    Right,
    Fill };
enum class ContentVerticalAlignment { Center,
    Top,
    Bottom,
    Fill };

// A view that sends actions to targets on touch and value events. A target's action receives
// the sender. The actions of one event run in the order they were added.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using ActionId = uint64_t;

    explicit Control(Rect frame = {});

    ActionId addTarget(unsigned events, Action action);
    // A member function of a target taking the sender as its own control type:
    //   button->addTarget(this, &FNLoginVC::ToouchSave, ui::ControlEvent::TouchUpInside);
    template <typename T, typename S>
    ActionId addTarget(T* target, void (T::*method)(S&), unsigned events)
    {
        return addTarget(events, [target, method](Control& sender) { (target->*method)(static_cast<S&>(sender)); });
    }
    template <typename T>
    ActionId addTarget(T* target, void (T::*method)(), unsigned events)
    {
        return addTarget(events, [target, method](Control&) { (target->*method)(); });
    }
    void removeTarget(ActionId id);
    // Removes every action for any of these events (an action added for several events goes).
    void removeAllTargets(unsigned events = ControlEvent::AllEvents);
    bool hasActions(unsigned events) const;
    size_t actionCount(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;

    // A tap as the user makes it: touch down, then touch up inside (only when enabled).
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

    void describe(ViewDescription& d) const override;

protected:
    virtual void stateChanged() { setNeedsLayout(); }

private:
    struct Entry {
        ActionId id;
        unsigned events;
        Action action;
    };
    std::vector<Entry> m_actions;
    ActionId m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
};

}
