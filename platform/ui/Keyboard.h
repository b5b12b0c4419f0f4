#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

// The system keyboard. It comes up when a text input becomes first responder and goes down
// when the last one resigns, posting on the default notification centre, like the phone:
//   "KeyboardWillShow", "KeyboardDidShow", "KeyboardWillHide", "KeyboardDidHide"
// with user info FrameEndKey (ui::Rect, the keyboard's final frame in screen coordinates) and
// DurationKey (double, seconds). Tests may post the notifications themselves (postWillShow).
//
// Height: 216 points, plus the bottom safe-area inset (and 41 more) on phones with a home
// indicator (291 on a 375 × 812 screen), plus 44 for a toolbar.
class Keyboard {
public:
    static constexpr const char* WillShowNotification = "KeyboardWillShow";
    static constexpr const char* DidShowNotification = "KeyboardDidShow";
    static constexpr const char* WillHideNotification = "KeyboardWillHide";
    static constexpr const char* DidHideNotification = "KeyboardDidHide";
    static constexpr const char* FrameEndKey = "frameEnd";
    static constexpr const char* DurationKey = "animationDuration";
    static constexpr double AnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return m_visible; }
    // The frame it has (or would have) on screen.
    Rect frame() const;
    double height() const;

    void show();
    void hide();
    // A toolbar above the keys with a done button of this title (a keyboard manager puts it
    // there); empty: none. The toolbar is 44 points high and part of the keyboard's frame.
    const std::string& toolbarDoneTitle() const { return m_toolbarDone; }
    void setToolbarDoneTitle(std::string title) { m_toolbarDone = std::move(title); }
    static constexpr double ToolbarHeight = 44;
    // The toolbar's band and its done button (the right end of the band, 16 in from the edge,
    // its title's width plus 16 on each side) while the keyboard is up with a toolbar; empty
    // rectangles otherwise. A tap on the done button ends the editing.
    Rect toolbarFrame() const;
    Rect toolbarDoneFrame() const;
    // Back to hidden without notifications (tests start clean).
    void reset()
    {
        m_visible = false;
        m_toolbarDone.clear();
    }

    static void postWillShow(const Rect& endFrame, double duration = AnimationDuration);
    static void postWillHide(const Rect& endFrame, double duration = AnimationDuration);

private:
    bool m_visible = false;
    std::string m_toolbarDone;
};

}
