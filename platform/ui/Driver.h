#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class KeyInput;
class View;
class Window;

struct DriverResult {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
    static DriverResult success(std::string message = {}) { return DriverResult { true, std::move(message) }; }
    static DriverResult failure(std::string message) { return DriverResult { false, std::move(message) }; }
};

// Drives the screens as a user does: finds views, taps, types, scrolls, picks. Tests (through a
// thin gtest layer) and the terminal runner use it.
//
// Selectors:
//   "#name"        a view whose identifier is `name`
//   "tag:N"        a view with tag N
//   "class:Name"   a view of class Name (as the dump names it)
//   anything else  a view that shows exactly this text (a label's text, a button's title, a
//                  field's text or placeholder, a tab's title, text a view draws)
// A selector finds only views a person sees (the one rule of ui::Sight: shown, not fully
// transparent, of non-zero size, not wholly clipped away and not covered, nor any superview
// hidden, transparent or empty); find() also skips disabled controls. When several match, the
// one drawn last (on top) wins. A failure to find one says why a view that matches is not seen.
//
// A tap is made where the user would make it: at the centre of the view's visible part. The
// touch goes to the view the window's hit test finds there; the tap fails when another view
// covers the target. On the way, tap gesture recognisers of the hit view and its superviews
// are asked first (the deepest that accepts the touch takes it), unless a control comes first;
// then the touch goes to the hit view (controls send their touch-up-inside).
class ScrollView;

// One finger dragging over the window, as the phone hands it out: at its first move, the views
// from the one under the finger outwards are asked in turn, and the first that takes the drag
// has it all: a view that tracks drags itself hears the raw touches; a pan recogniser that
// accepts the touch is moved through its states; a scroll view that scrolls along the drag's
// main axis follows the finger (with the rubber band beyond its edges) and springs back at the
// lift. A drag nobody takes reaches the view under the finger as raw touches. The runner's
// `drag` and the desktop window's mouse both go through it.
class FingerDrag {
public:
    // `aimedAt`: the view the finger was put on by name (the runner's `drag TARGET`); a pan
    // recogniser on it or between it and the view under the finger takes the drag first.
    FingerDrag(Window& window, Point start, View* aimedAt = nullptr);
    ~FingerDrag();
    // The finger is now at `point` (window coordinates).
    void moveTo(Point point);
    // The finger lifts at `point`.
    void end(Point point);
    // What took the drag ("" before the first move).
    const std::string& taker() const { return m_taker; }

private:
    void choose(Point point);
    Window& m_window;
    Point m_start;
    Point m_last;
    std::shared_ptr<View> m_hit;
    std::weak_ptr<View> m_aimedAt;
    std::weak_ptr<GestureRecognizer> m_pan;
    std::weak_ptr<View> m_scroll;
    bool m_raw = false;
    bool m_chosen = false;
    bool m_ended = false;
    std::string m_taker;
};

class Driver {
public:
    // Works on `window`, or on the key window at each call when none is given.
    explicit Driver(Window* window = nullptr);

    Window* window() const;

    View* find(const std::string& selector) const;
    View* findVisible(const std::string& selector) const; // disabled controls too
    std::vector<View*> findAll(const std::string& selector) const;
    // Every seen view showing a text that holds `part` (as `expect` reads the screen).
    std::vector<View*> findAllContaining(const std::string& part) const;
    bool exists(const std::string& selector) const { return findVisible(selector) != nullptr; }
    // Whether a finger at the centre of the view's visible part would reach it (it is seen and
    // nothing that takes touches lies over it).
    bool isTouchable(View& view) const;
    // Whether any seen view shows this text.
    bool shows(const std::string& text) const;
    // Every text a person sees, in drawing order: labels, titles, field texts and placeholders,
    // drawn texts of the views the seen rule (ui::Sight) counts.
    std::vector<std::string> visibleTexts() const;
    // " (Button#notice \"...\" is not seen: zero size)" when views match the selector but none
    // is seen; "" otherwise. Failures to find a view end with it.
    std::string unseenNote(const std::string& selector) const;
    // The same for the views showing a text that holds `part` (as `expect` reads the screen).
    std::string unseenNoteContaining(const std::string& part) const;

    DriverResult tap(const std::string& selector);
    DriverResult tapView(View& view);
    DriverResult tapAt(Point windowPoint);
    DriverResult longPress(const std::string& selector);
    // A finger goes down on the view and stays: its long-press recogniser begins once the press
    // has lasted its minimum duration on the clock. lift() ends the press: a press lifted before
    // it began is not recognised. On a control without a long press (a hold-to-talk button) the
    // touch itself begins now and ends, inside, at the lift. One finger at a time.
    DriverResult hold(const std::string& selector);
    DriverResult lift();
    bool isHolding() const;
    // A finger goes down at the view's centre, moves by `translation` in `steps` even steps and
    // lifts, as a FingerDrag (below) carries it out.
    DriverResult drag(const std::string& selector, Point translation, int steps = 10);
    // The same from a point of the window.
    DriverResult dragFrom(Point windowPoint, Point translation, int steps = 10, View* aimedAt = nullptr);
    DriverResult swipe(const std::string& selector, SwipeDirection direction);
    DriverResult pan(const std::string& selector, Point translation);
    // Two fingers around the view's centre spread (scale above 1) or close (below 1) to `scale`
    // times their first distance in `steps` even steps, then lift: the pinch recogniser on the
    // view under them or the nearest around it takes them.
    DriverResult pinch(const std::string& selector, double scale, int steps = 10);

    // Focuses the field (a tap) and types the text one character at a time.
    DriverResult type(const std::string& selector, const std::string& text);
    // Puts the whole text in at once, as a paste does.
    DriverResult paste(const std::string& selector, const std::string& text);
    DriverResult deleteBackward(const std::string& selector, int count = 1);
    // Focuses the field and deletes its text a character at a time, as a held delete key does
    // (the field's delegate is asked each time); fails when some of it stays.
    DriverResult clear(const std::string& selector);
    // A composition: each step becomes the marked text (in the keyboard's `language`), then
    // `commit` replaces it (nullopt: the composition stays open, marked).
    DriverResult compose(const std::string& selector, const std::vector<std::string>& steps, std::optional<std::string> commit,
        const std::string& language = "zh-Hans");
    DriverResult pressReturn(const std::string& selector);
    // The keyboard's done button (toolbar) or hide key: the first responder resigns.
    DriverResult dismissKeyboard();

    // Lists: scrolls the row (item) into view and taps it; fails when something covers the list.
    DriverResult selectRow(const std::string& tableSelector, long section, long row);
    DriverResult selectItem(const std::string& collectionSelector, long section, long item);
    // Turns a wheel of a picker or date picker to a row.
    DriverResult selectPickerRow(const std::string& pickerSelector, long component, long row);
    // A finger drags the content by dy (positive: further down the content) and lifts.
    DriverResult scroll(const std::string& selector, double dy);
    // Pulls the content down beyond its top by `distance` and lets go (pull to refresh).
    DriverResult pullDown(const std::string& selector, double distance = 80);
    // Drags to the end of the content and lets go (load more).
    DriverResult scrollToBottom(const std::string& selector);

    // Chooses an action of the alert or action sheet on top.
    DriverResult triggerAlertAction(const std::string& title);

    // Lets time pass on the (virtual) clock, running what falls due.
    void advance(double seconds);
    // Runs what is due now and finishes pending screen transitions.
    void settle();

    std::string dump() const;
    // How messages name a view: class, #identifier and the first text it shows.
    static std::string name(const View& view);

private:
    enum class Kind { Identifier,
        Tag,
        Class,
        Text,
        TextPart };
    struct Query {
        Kind kind;
        std::string value;
        int tag = 0;
    };
    static Query parse(const std::string& selector);
    static bool matches(const View& view, const Query& query);
    // The seen views that match (enabled ones only when asked); those that match but are not
    // seen go to `unseen` when given.
    std::vector<View*> collect(const Query& query, bool enabledOnly, std::vector<View*>* unseen = nullptr) const;
    std::string unseenNote(const Query& query) const;
    DriverResult focus(View& view);
    // Finds the enabled view `selector` names, focuses it (a tap) and lets `act` type into it.
    DriverResult withKeyInput(const std::string& selector, const std::function<DriverResult(View&, KeyInput&)>& act);
    DriverResult reachable(View& view, Touch& touch);

    Window* m_window;
    struct Hold;
    std::shared_ptr<Hold> m_hold;
};

}
