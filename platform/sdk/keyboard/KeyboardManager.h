#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
struct Touch;
enum class TouchPhase;
class ScrollView;
class View;
}

namespace keyboard {

// The keyboard manager: its configuration is recorded; while enabled it puts a toolbar with a
// done button (toolbarDoneBarButtonItemText) above the keyboard when enableAutoToolbar is on,
// and, with shouldResignOnTouchOutside, a tap (the finger lifted where it went down) on plain
// background makes the field that has the keyboard give it up. Touches on text inputs, controls,
// navigation bars and tab bars are not such taps: a button's action runs with the field still
// focused, and the keyboard stays unless that action resigns it. Drags, long presses and a
// picker's wheel never close it. Tests can post the keyboard notifications themselves.
//
// While enabled it also keeps the field that has the keyboard in sight, with the form's action
// (the button that sends the form: the one a screen named with markFormAction for the field or a
// view holding it, else the lowest full-width button drawn as a bar (filled, on a picture or
// outlined: a title alone is a link) of the field's form, the nearest container
// holding one, not past a scroll view or a popup's card; never a navigation or tab bar's, none for
// a field in a navigation bar). Choices, radios, a picture's add button or a code button are
// narrower than their form and never taken unless named:
//  - a field on a popup's card (markPopupCard): the whole card, when it fits between the status
//    bar and the keyboard's top (its toolbar); the card itself moves up until its bottom rests
//    on the keyboard. A card too tall for that is lifted as far as the status bar allows when its
//    action then sits keyboardDistanceFromTextField above the keyboard; otherwise only as far as
//    its field needs;
//  - otherwise the field and its action, when both fit between the top of the room (the bottom of
//    the navigation bar over the field, else the status bar) and the keyboard; else the field
//    alone. Its bottom (the action's, with one) ends keyboardDistanceFromTextField above the
//    keyboard's top: the scroll views around the field scroll (their bottom inset widened by the
//    part the keyboard covers), and what is still missing moves the field's screen (the window's
//    view that holds it) up; never so far that the field's top passes above the top of the room.
// Where the field and the action cannot both be in sight, the field wins. What is in sight
// already moves nothing; the lift is made on the turn of the main loop after the keyboard shows,
// so that what a screen moves itself (a popup's card riding on the keyboard) counts. When the
// keyboard goes, or another field takes it, everything moved returns to where it was.
class KeyboardManager {
public:
    static KeyboardManager& shared();
    // Back to the defaults (tests).
    static void reset();

    bool enable() const { return m_enable; }
    void setEnable(bool enable);
    bool enableAutoToolbar() const { return m_autoToolbar; }
    void setEnableAutoToolbar(bool enable);
    bool shouldResignOnTouchOutside() const { return m_resignOnTouchOutside; }
    void setShouldResignOnTouchOutside(bool resign);
    const std::string& toolbarDoneBarButtonItemText() const { return m_doneText; }
    void setToolbarDoneBarButtonItemText(std::string text);
    double keyboardDistanceFromTextField = 10;
    bool shouldShowToolbarPlaceholder = true;

    // The platform's keyboard notifications with this end frame (the keyboard at the bottom of
    // the screen, `height` high).
    static void postKeyboardWillShow(double height);
    static void postKeyboardWillHide();

    // `card` is a popup's card: a field on it brings the whole card into sight when it fits.
    static void markPopupCard(ui::View& card);
    // `action` sends the form of the fields in `scope` (a field or a view holding fields): it
    // comes into sight with them. The nearest scope around a field counts.
    static void markFormAction(ui::View& scope, ui::Button& action);
    // The action that comes into sight with `field` (nullptr when it has none).
    static ui::Button* formActionOf(ui::View& field);

private:
    void apply();
    void keyboardWillShow(const ui::Rect& keyboardFrame);
    void liftBy(ui::View& view, double distance);
    void restore();
    void noteTouch(const ui::Touch& touch, ui::TouchPhase phase);

    // The finger that is down, while it may still be a tap that closes the keyboard.
    struct Tap {
        std::weak_ptr<ui::View> responder;
        ui::Point start;
        bool pending = false;
    };
    Tap m_tap;

    // What the manager moved for the field that has the keyboard, to put back.
    struct ScrollShift {
        std::weak_ptr<ui::ScrollView> scrollView;
        ui::Point offset;
        ui::EdgeInsets inset;
    };
    struct Lift {
        std::vector<ScrollShift> scrolls;
        std::weak_ptr<ui::View> moved; // the field's screen, or the popup's card
        ui::Transform transform;
        bool lifted = false;
    };
    Lift m_lift;
    uint64_t m_keyboardGeneration = 0; // each keyboard show and hide: a lift still waiting is dropped
    core::ObserverToken m_willShow, m_willHide;

    bool m_enable = false;
    bool m_autoToolbar = true;
    bool m_resignOnTouchOutside = false;
    std::string m_doneText;
    uint64_t m_observedApplication = 0;
    uint64_t m_observer = 0;
};

}
