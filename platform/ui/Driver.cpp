/*
 * Works the user interface the way a person's finger and keyboard would, and reports in words why
 * something could not be done. A selector string is parsed into a query, the window's view tree is
 * searched for it, and the centre of the match's visible part is hit-tested, so that a covered
 * view is normally refused rather than silently touched. The touch then goes to a gesture
 * recogniser or to the hit view itself, with its phases noted to the application. A held finger
 * lives in m_hold between hold and lift, while FingerDrag carries one drag from press to release.
 */
#include "platform/ui/Driver.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sight.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

Driver::Driver(Window* window)
    : m_window(window)
{
}

// Without a window of its own the driver follows the application's key window, asked anew at each
// call. The result can be null, which callers have to test.
Window* Driver::window() const { return m_window ? m_window : Application::shared().keyWindow(); }

// Falls back to a search for the whole string as text: a lone "#" is text, and so is "tag:"
// followed by something that is not a number. "#save" looks for the identifier "save".
Driver::Query Driver::parse(const std::string& selector)
{
    if (selector.size() > 1 && selector[0] == '#')
        return Query { Kind::Identifier, selector.substr(1) };
    if (selector.rfind("tag:", 0) == 0) {
        Query q { Kind::Tag, selector.substr(4) };
        // stoi throws both when there is no number and when it does not fit an int; either way the
        // selector is then read as plain text.
        try {
            q.tag = std::stoi(q.value);
        } catch (...) {
            return Query { Kind::Text, selector };
        }
        return q;
    }
    if (selector.rfind("class:", 0) == 0)
        return Query { Kind::Class, selector.substr(6) };
    return Query { Kind::Text, selector };
}

bool Driver::matches(const View& view, const Query& q)
{
    switch (q.kind) {
    case Kind::Identifier:
        return view.identifier() == q.value;
    case Kind::Tag:
        return view.tag() == q.tag;
    case Kind::Class:
        return view.className() == q.value;
    // A whole text has to be equal here, while TextPart accepts a substring. Both look at the
    // texts the view reports and at those it draws itself.
    case Kind::Text: {
        for (const auto& t : view.shownTexts())
            if (!t.empty() && t == q.value)
                return true;
        auto drawn = const_cast<View&>(view).drawing().texts();
        return std::find(drawn.begin(), drawn.end(), q.value) != drawn.end();
    }
    case Kind::TextPart: {
        for (const auto& t : view.shownTexts())
            if (t.find(q.value) != std::string::npos)
                return true;
        for (const auto& t : const_cast<View&>(view).drawing().texts())
            if (t.find(q.value) != std::string::npos)
                return true;
        return false;
    }
    }
    return false;
}

// Walks depth first, a view before its subviews and earlier siblings before later ones, so the
// last match is the most deeply nested or the latest sibling. The window itself is not tested.
// With enabledOnly, disabled controls are left out, but views that are not controls still count.
// Matches that are not seen go to unseen when the caller passes it.
std::vector<View*> Driver::collect(const Query& q, bool enabledOnly, std::vector<View*>* unseen) const
{
    std::vector<View*> out;
    Window* w = window();
    if (!w)
        return out;
    const Sight sight(*w);
    std::function<void(View&)> walk = [&](View& v) {
        const Sighting seen = sight.of(v);
        // These three reasons end the search of the whole branch. A view not seen for another
        // reason is still entered, since a subview may be seen. When unseen matches are wanted,
        // hidden branches are walked too, or nothing in them could be named.
        if (!unseen && (seen.why == Unseen::Hidden || seen.why == Unseen::Transparent || seen.why == Unseen::ZeroSize))
            return;
        if (matches(v, q)) {
            auto* c = dynamic_cast<Control*>(&v);
            if (!seen) {
                if (unseen)
                    unseen->push_back(&v);
            } else if (!enabledOnly || !c || c->isEnabled()) {
                out.push_back(&v);
            }
        }
        // A view that keeps its subviews to itself can match, but what lies inside it cannot: a
        // date picker is found, its inner wheels are not.
        if (!v.dumpsSubviews())
            return;
        auto children = v.subviews();
        for (auto& c : children)
            walk(*c);
    };
    auto children = w->subviews();
    for (auto& c : children)
        walk(*c);
    return out;
}

std::string Driver::unseenNote(const std::string& selector) const { return unseenNote(parse(selector)); }

std::string Driver::unseenNoteContaining(const std::string& part) const
{
    // An empty part occurs in any text, so it would match nearly everything; it gives no note
    // instead.
    return part.empty() ? std::string() : unseenNote(Query { Kind::TextPart, part });
}

// Stays empty as soon as one match is seen, because the failure then has another cause. Otherwise
// it names the last unseen match, the one find would have preferred, and counts the rest: three
// unseen matches give "2 more not seen".
std::string Driver::unseenNote(const Query& query) const
{
    Window* w = window();
    if (!w)
        return {};
    std::vector<View*> unseen;
    if (!collect(query, false, &unseen).empty())
        return {};
    if (unseen.empty())
        return {};
    const Sight sight(*w);
    View* v = unseen.back();
    std::string note = " (" + name(*v) + " is not seen: " + Sight::reason(*v, sight.of(*v));
    if (unseen.size() > 1)
        note += "; " + std::to_string(unseen.size() - 1) + " more not seen";
    return note + ")";
}

// Takes the last match of the walk, so an inner view wins over the outer one that shows the same
// text. Disabled controls are skipped.
View* Driver::find(const std::string& selector) const
{
    auto all = collect(parse(selector), true);
    return all.empty() ? nullptr : all.back();
}

// Accepts disabled controls as well, which lets tap tell "not enabled" from "no visible view".
View* Driver::findVisible(const std::string& selector) const
{
    auto all = collect(parse(selector), false);
    return all.empty() ? nullptr : all.back();
}

std::vector<View*> Driver::findAll(const std::string& selector) const { return collect(parse(selector), false); }

std::vector<View*> Driver::findAllContaining(const std::string& part) const
{
    if (part.empty())
        return {};
    return collect(Query { Kind::TextPart, part }, false);
}

bool Driver::shows(const std::string& text) const { return !collect(Query { Kind::Text, text }, false).empty(); }

// Follows the same rules as collect for which branches to enter. Texts come out in walk order, and
// a text that a view both reports and draws is listed twice.
std::vector<std::string> Driver::visibleTexts() const
{
    std::vector<std::string> texts;
    Window* w = window();
    if (!w)
        return texts;
    const Sight sight(*w);
    std::function<void(View&)> walk = [&](View& v) {
        const Sighting seen = sight.of(v);
        if (seen.why == Unseen::Hidden || seen.why == Unseen::Transparent || seen.why == Unseen::ZeroSize)
            return;
        if (seen) {
            for (const auto& t : v.shownTexts())
                if (!t.empty())
                    texts.push_back(t);
            for (const auto& t : v.drawing().texts())
                if (!t.empty())
                    texts.push_back(t);
        }
        if (!v.dumpsSubviews())
            return;
        for (auto& c : v.subviews())
            walk(*c);
    };
    auto children = w->subviews();
    for (auto& c : children)
        walk(*c);
    return texts;
}

// Builds the label used in messages, such as Button#save "Save". Just the first shown text is
// looked at, and it is left out when empty.
std::string Driver::name(const View& view)
{
    std::string n = view.className();
    if (!view.identifier().empty())
        n += "#" + view.identifier();
    auto texts = view.shownTexts();
    if (!texts.empty() && !texts.front().empty())
        n += " \"" + texts.front() + "\"";
    return n;
}

namespace {
    // The centre of the part of the view a person sees (what its clipping superviews and the
    // window's edge leave of it); none when it is not seen.
    std::optional<Point> touchPoint(View& view, Window& window)
    {
        // For a view 100 wide of which the left 40 can be seen, the point lies 20 from its left
        // edge, not at 50, which would be out of sight.
        const Sight sight(window);
        const Rect r = sight.visiblePart(view);
        if (r.isEmpty())
            return std::nullopt;
        return Point { r.midX(), r.midY() };
    }

    // Why a person does not see the view ("" when seen), for a failure's message.
    std::string notSeen(View& view, Window& window)
    {
        const Sight sight(window);
        const Sighting seen = sight.of(view);
        return seen ? std::string() : Driver::name(view) + " is not seen: " + Sight::reason(view, seen);
    }
}

// Tries the keyboard's done button first, then reports a missing or disabled view, then taps the
// part that shows the text, and last the view as a whole. The order matters because the same word
// can stand on the toolbar and on the screen.
DriverResult Driver::tap(const std::string& selector)
{
    View* v = find(selector);
    const Query q = parse(selector);
    // The keyboard's toolbar lies over the screen: its done button is what shows the text there,
    // unless a view shows it where the keyboard does not cover it.
    const Keyboard& keyboard = Keyboard::shared();
    if (q.kind == Kind::Text && keyboard.toolbarDoneTitle() == q.value) {
        const Rect done = keyboard.toolbarDoneFrame();
        Window* w = window();
        bool uncovered = false;
        // A match on the screen wins over the toolbar when its own touch point lies outside the
        // keyboard's frame.
        if (v && w)
            if (auto at = touchPoint(*v, *w))
                uncovered = !keyboard.frame().contains(*at);
        if (done.width() > 0 && !uncovered)
            return tapAt(Point { done.midX(), done.midY() });
    }
    if (!v) {
        // A second search that admits disabled controls gives the more exact reason for the
        // failure.
        if (View* disabled = findVisible(selector))
            return DriverResult::failure("not enabled: " + name(*disabled));
        return DriverResult::failure("no visible view matches " + selector + unseenNote(selector));
    }
    // A view that shows the text as one part of many (a link of a page) is tapped on that part.
    if (q.kind == Kind::Text)
        if (auto part = v->pointShowing(q.value); part && window()) {
            window()->layoutIfNeeded();
            const Point at = v->convertPointTo(*part, nullptr);
            // tapAt delivers to whatever the hit test gives. Without this test a view lying over
            // the text would take the tap and the result would still be a success.
            View* hit = window()->hitTest(at);
            if (!hit || !hit->isDescendantOf(*v))
                return DriverResult::failure(name(*v) + " is covered where it shows \"" + q.value + "\"");
            return tapAt(at);
        }
    return tapView(*v);
}

namespace {
    // The touch reaches the target when it lands on it or inside it, or, for content that takes no
    // touches itself (a label or picture in a cell), on the view that holds it.
    bool related(View* hit, View* target)
    {
        if (hit->isDescendantOf(*target))
            return true;
        // Controls are excluded from this second way: one that takes no touches is not reached
        // just because the view around it gets the finger.
        return !target->isUserInteractionEnabled() && !dynamic_cast<Control*>(target) && target->isDescendantOf(*hit);
    }

    // Climbs from the hit view through its superviews, so the nearest recogniser wins, and within
    // one view the first in its list that has the right kind, passes the filter and accepts the
    // touch.
    template <typename G>
    GestureRecognizer* recognizerFor(View* hit, const Touch& touch, bool stopAtControl, const std::function<bool(G&)>& filter = {})
    {
        for (View* v = hit; v; v = v->superview()) {
            for (auto& g : v->gestureRecognizers()) {
                auto* typed = dynamic_cast<G*>(g.get());
                if (typed && (!filter || filter(*typed)) && typed->accepts(touch))
                    return typed;
            }
            // Tested after the control's own recognisers, so those still count, but the climb ends
            // here: a tap on a button inside a tappable cell belongs to the button, not to the
            // cell.
            if (stopAtControl && dynamic_cast<Control*>(v))
                return nullptr;
        }
        return nullptr;
    }
    // The view sits in a group that takes no touches (an overlay whose parts are drawn over a view
    // that handles the taps itself with a tap recogniser), and the touch falls to that group's own
    // ancestors: a finger on the view's place reaches `hit`, which is not a cover but the view meant
    // to take it.
    bool passesTouchesTo(View& view, View& hit, Point at)
    {
        for (View* v = view.superview(); v; v = v->superview()) {
            // Meeting the hit view before any group that refuses touches means no such group lies
            // between them, so this is an ordinary case for related.
            if (v == &hit)
                return false;
            if (!v->isUserInteractionEnabled()) {
                // The group has to sit inside the hit view. If it does not, the hit view is
                // something else lying over it, which is a cover.
                if (!v->superview() || !v->superview()->isDescendantOf(hit))
                    return false;
                Touch touch { at, &hit };
                // Asks for the same single tap with one finger that tapAt will look for; a group
                // that nobody below handles is not passed through.
                return recognizerFor<TapGestureRecognizer>(&hit, touch, true,
                           [](TapGestureRecognizer& g) { return g.numberOfTapsRequired == 1 && g.numberOfTouchesRequired == 1; })
                    != nullptr;
            }
        }
        return false;
    }

}

// Answers for the layout as it stands. tapView, by contrast, lays the window out before it looks.
bool Driver::isTouchable(View& view) const
{
    Window* w = window();
    if (!w || view.window() != w)
        return false;
    auto p = touchPoint(view, *w);
    View* hit = p ? w->hitTest(*p) : nullptr;
    return hit && related(hit, &view);
}

// Checks that the touch will arrive before sending it. tapAt knows a point but not the view that
// was meant, so the judgement about covers has to be made here.
DriverResult Driver::tapView(View& view)
{
    Window* w = window();
    if (!w || view.window() != w)
        return DriverResult::failure("not on screen: " + name(view));
    // Pending layout is done first, or the touch point would be worked out from old frames.
    w->layoutIfNeeded();
    auto p = touchPoint(view, *w);
    if (!p)
        return DriverResult::failure(notSeen(view, *w));
    View* hit = w->hitTest(*p);
    if (hit && !related(hit, &view) && passesTouchesTo(view, *hit, *p))
        return tapAt(*p); // a finger there is the view below's to handle
    if (!hit || !related(hit, &view))
        return DriverResult::failure(name(view) + " is covered by " + (hit ? name(*hit) : std::string("nothing that takes touches")));
    return tapAt(*p);
}

// Sends one tap to whatever lies at the point. A matching recogniser is fired first; the view gets
// the raw touches too unless that recogniser cancels them.
DriverResult Driver::tapAt(Point point)
{
    Window* w = window();
    if (!w)
        return DriverResult::failure("no window");
    w->layoutIfNeeded();
    const Keyboard& keyboard = Keyboard::shared();
    // The done button is tested before the window's hit test, which would otherwise give the view
    // under the toolbar.
    if (keyboard.toolbarDoneFrame().contains(point)) {
        // The toolbar's done button: the field that has the keyboard ends its editing.
        if (View* responder = w->firstResponder()) {
            // Ending the editing can run handlers that drop the view, so it is kept alive until
            // the call returns.
            auto keep = responder->shared_from_this();
            responder->resignFirstResponder();
        }
        return DriverResult::success("tapped the keyboard's " + keyboard.toolbarDoneTitle());
    }
    View* hit = w->hitTest(point);
    if (!hit)
        return DriverResult::failure("nothing takes a touch at " + pointText(point.x) + "," + pointText(point.y));
    // The handlers below may remove the view from the screen, yet it is still used afterwards for
    // the raw touches and the final phase.
    auto keep = hit->shared_from_this();
    Touch touch { point, hit };
    // The name is taken before the handlers run, since they may change the text it contains.
    std::string taken = name(*hit);
    Application::shared().noteTouch(touch, TouchPhase::Began);
    // The filter leaves out recognisers that wait for a double tap or for two fingers, which one
    // tap must not fire.
    auto* tapG = recognizerFor<TapGestureRecognizer>(hit, touch, true,
        [](TapGestureRecognizer& g) { return g.numberOfTapsRequired == 1 && g.numberOfTouchesRequired == 1; });
    bool recognised = false;
    if (tapG) {
        auto g = tapG->shared_from_this();
        // Read before firing, so that what the handler does to the recogniser cannot change how
        // this tap is delivered.
        recognised = g->cancelsTouchesInView;
        g->fire(GestureRecognizer::State::Ended, point);
    }
    if (!recognised) {
        hit->touchesBegan(touch);
        hit->touchesEnded(touch);
    }
    // The finger lifts where it went down, once the views have had the tap.
    Application::shared().noteTouch(touch, TouchPhase::Ended);
    return DriverResult::success((recognised ? "tap recognised by " : "tapped ") + taken);
}

namespace {
    // Where a finger lands on the view a selector finds: the view, the point and the view the
    // window's hit test gives there (null when nothing takes the touch).
    struct Landing {
        View* view = nullptr;
        std::optional<Point> point;
        View* hit = nullptr;
    };

    Landing landOn(const Driver& driver, const std::string& selector)
    {
        Landing landing;
        landing.view = driver.find(selector);
        Window* w = driver.window();
        if (!landing.view || !w) {
            // The view is cleared when there is no window, so callers need one test for both
            // cases.
            landing.view = nullptr;
            return landing;
        }
        landing.point = touchPoint(*landing.view, *w);
        landing.hit = landing.point ? w->hitTest(*landing.point) : nullptr;
        return landing;
    }

    // The recogniser of kind G a finger on the view `selector` finds, where it lands; or why
    // there is none (`what` names the kind in the failure: "pan recogniser").
    template <typename G>
    struct GestureLanding {
        G* recognizer = nullptr;
        Point point;
        View* hit = nullptr;
        // Set exactly when recognizer is null, so callers test this first and may use the
        // recogniser without another check.
        std::optional<DriverResult> failure;
    };

    template <typename G>
    GestureLanding<G> gestureOn(const Driver& driver, const std::string& selector, const std::string& what,
        const std::function<bool(G&)>& filter = {})
    {
        GestureLanding<G> landing;
        auto [v, p, hit] = landOn(driver, selector);
        if (!v) {
            landing.failure = DriverResult::failure("no visible view matches " + selector + driver.unseenNote(selector));
        } else if (!hit) {
            landing.failure = DriverResult::failure(Driver::name(*v) + " takes no touches");
        } else {
            landing.point = *p;
            landing.hit = hit;
            // The search does not stop at a control, unlike a tap's: a swipe that starts on a
            // button can belong to a view around it.
            landing.recognizer = dynamic_cast<G*>(recognizerFor<G>(hit, Touch { *p, hit }, false, filter));
            if (!landing.recognizer)
                landing.failure = DriverResult::failure("no " + what + " on " + Driver::name(*v));
        }
        return landing;
    }
}

// Fires Began and Ended at once, without waiting for the recogniser's minimum duration. Use hold
// and lift when that time matters.
DriverResult Driver::longPress(const std::string& selector)
{
    auto [v, p, hit] = landOn(*this, selector);
    if (!v)
        return DriverResult::failure("no visible view matches " + selector + unseenNote(selector));
    if (!hit || !related(hit, v))
        return DriverResult::failure(name(*v) + " is covered");
    Touch touch { *p, hit };
    auto* g = recognizerFor<LongPressGestureRecognizer>(hit, touch, false);
    if (!g)
        return DriverResult::failure("no long-press recogniser takes a touch on " + name(*v));
    auto keep = g->shared_from_this();
    auto keepHit = hit->shared_from_this();
    Application::shared().noteTouch(touch, TouchPhase::Began);
    g->fire(GestureRecognizer::State::Began, *p);
    g->fire(GestureRecognizer::State::Ended, *p);
    // The touch closes as Cancelled: the recogniser took the press, and the view was sent no
    // touches of its own.
    Application::shared().noteTouch(touch, TouchPhase::Cancelled);
    return DriverResult::success();
}

// The state of a finger that stays down between calls. One of the two weak pointers is set,
// depending on who takes the press; being weak, they let the screen go away under the finger.
struct Driver::Hold {
    std::weak_ptr<GestureRecognizer> recognizer;
    std::weak_ptr<View> touched; // a view without a long press hears the touch itself
    Point point;
    // Nonzero while the delayed Began is still waiting, which tells lift whether there is a task
    // to cancel.
    core::RunLoop::TaskId pending = 0;
    // Tells lift whether the recogniser ever saw Began; without it, no Ended may be sent.
    bool began = false;
};

// A hold whose view or recogniser has been destroyed no longer counts, so a new one can start
// without a lift.
bool Driver::isHolding() const
{
    return m_hold && (!m_hold->recognizer.expired() || !m_hold->touched.expired());
}

// Has two outcomes: a long-press recogniser gets Began once its duration has passed, while a
// control without one gets touchesBegan right away. The finger then stays down until lift.
DriverResult Driver::hold(const std::string& selector)
{
    if (isHolding())
        return DriverResult::failure("a finger is already down (lift it first)");
    auto [v, p, hit] = landOn(*this, selector);
    if (!v)
        return DriverResult::failure("no visible view matches " + selector + unseenNote(selector));
    if (!hit || !related(hit, v))
        return DriverResult::failure(name(*v) + " is covered");
    Touch touch { *p, hit };
    auto* g = dynamic_cast<LongPressGestureRecognizer*>(recognizerFor<LongPressGestureRecognizer>(hit, touch, false));
    // Began is noted just when something will take the finger, so the failure below leaves no open
    // touch behind.
    if (g || dynamic_cast<Control*>(hit))
        Application::shared().noteTouch(touch, TouchPhase::Began);
    if (!g) {
        if (!dynamic_cast<Control*>(hit))
            return DriverResult::failure("no long-press recogniser takes a touch on " + name(*v));
        // A control (a hold-to-talk button): its touch begins now and ends at the lift.
        auto hold = std::make_shared<Hold>();
        hold->touched = hit->shared_from_this();
        hold->point = *p;
        // Stored before the touch is sent, so a handler that asks already finds the finger down.
        m_hold = hold;
        hit->touchesBegan(touch);
        return DriverResult::success("holding " + name(*v));
    }
    auto hold = std::make_shared<Hold>();
    hold->recognizer = g->shared_from_this();
    hold->point = *p;
    std::weak_ptr<Hold> weak = hold;
    // The press is recognised by the run loop, not by this call. The task refers to the hold
    // weakly, so a hold that has been replaced or lifted in the meantime fires nothing.
    hold->pending = core::RunLoop::main().postAfter(g->minimumPressDuration, [weak]() {
        auto h = weak.lock();
        if (!h)
            return;
        h->pending = 0;
        if (auto r = h->recognizer.lock()) {
            // Marked before firing, so that a lift from inside the handler still sends Ended.
            h->began = true;
            r->fire(GestureRecognizer::State::Began, h->point);
        }
    });
    m_hold = hold;
    return DriverResult::success("holding " + name(*v));
}

// Finishes what hold began, in the form it took: touchesEnded for a control, Ended for a
// recogniser that had begun.
DriverResult Driver::lift()
{
    // Moving the hold out first means the finger counts as up while the handlers run, and one of
    // them may start a new hold.
    auto hold = std::move(m_hold);
    if (!hold)
        return DriverResult::failure("no finger is down");
    if (hold->pending)
        core::RunLoop::main().cancel(hold->pending);
    if (auto touched = hold->touched.lock()) {
        Touch touch { hold->point, touched.get() };
        touched->touchesEnded(touch);
        Application::shared().noteTouch(touch, TouchPhase::Ended);
        return DriverResult::success("lifted");
    }
    // Locked before the application hears of the touch, so the recogniser cannot vanish between
    // that call and its Ended.
    auto r = hold->recognizer.lock();
    Application::shared().noteTouch(Touch { hold->point, nullptr }, TouchPhase::Cancelled);
    if (!r)
        return DriverResult::success("the held view is gone");
    if (!hold->began)
        return DriverResult::success("lifted before the press was recognised");
    r->fire(GestureRecognizer::State::Ended, hold->point);
    return DriverResult::success("lifted");
}

DriverResult Driver::drag(const std::string& selector, Point translation, int steps)
{
    auto [v, p, hit] = landOn(*this, selector);
    if (!v)
        return DriverResult::failure("no visible view matches " + selector + unseenNote(selector));
    if (!hit || !related(hit, v))
        return DriverResult::failure(name(*v) + " is covered");
    // The view that was aimed at goes along, so that its own pan recogniser is preferred over
    // other takers of the drag.
    return dragFrom(*p, translation, steps, v);
}

DriverResult Driver::dragFrom(Point windowPoint, Point translation, int steps, View* aimedAt)
{
    Window* w = window();
    View* hit = w ? w->hitTest(windowPoint) : nullptr;
    if (!hit)
        return DriverResult::failure("nothing takes a touch there");
    FingerDrag finger(*w, windowPoint, aimedAt);
    steps = std::max(1, steps);
    Point at = windowPoint;
    for (int i = 1; i <= steps; ++i) {
        // Each point is worked out from the start, not from the point before, so rounding does not
        // add up. A translation of 100 in 4 steps gives 25, 50, 75 and 100.
        at = Point { windowPoint.x + translation.x * i / steps, windowPoint.y + translation.y * i / steps };
        finger.moveTo(at);
    }
    finger.end(at);
    return DriverResult::success("dragged " + finger.taker());
}

// MARK: FingerDrag

FingerDrag::FingerDrag(Window& window, Point start, View* aimedAt)
    : m_window(window)
    , m_start(start)
    , m_last(start)
{
    // Held weakly, since it just guides the choice of a taker; if the view is gone by then, the
    // ordinary search is used.
    if (aimedAt)
        m_aimedAt = aimedAt->shared_from_this();
    m_window.layoutIfNeeded();
    if (View* hit = m_window.hitTest(start)) {
        // The hit view is held for the whole drag, because handlers may remove it while it still
        // has moves and an end to receive. When nothing is hit, the later calls deliver nothing.
        m_hit = hit->shared_from_this();
        Application::shared().noteTouch(Touch { start, hit }, TouchPhase::Began);
    }
}

// A drag that was not ended is lifted at its last point, so the Began noted by the constructor
// gets its Ended.
FingerDrag::~FingerDrag()
{
    if (!m_ended)
        end(m_last);
}

// Decides once, at the first move, who takes the drag. A pan recogniser within the aimed view
// comes first; then each view from the hit one upwards is asked in turn; if nobody wants it, the
// hit view gets the raw touches.
void FingerDrag::choose(Point point)
{
    m_chosen = true;
    if (!m_hit)
        return;
    double dx = point.x - m_start.x, dy = point.y - m_start.y;
    // A tie counts as vertical: a first move of (6, -8) is vertical, (8, 6) is horizontal and (5,
    // 5) is vertical again.
    bool vertical = std::abs(dy) >= std::abs(dx);
    Touch touch { m_start, m_hit.get() };
    auto takePan = [&](View& v, PanGestureRecognizer& pan) {
        m_pan = pan.shared_from_this();
        m_taker = Driver::name(v);
        // A recogniser is used for many drags. Its values are put to zero before Began, so the
        // handler does not see those of the one before.
        pan.setTranslation(Point {}, nullptr);
        pan.moveTo(Point {}, Point {});
        pan.fire(GestureRecognizer::State::Began, m_start);
    };
    // Applies when the finger landed inside the aimed view. The search ends at that view, and it
    // runs before the general one so that a pan recogniser on the aimed view wins even over a
    // scroll view nested inside it.
    if (auto aimed = m_aimedAt.lock(); aimed && m_hit->isDescendantOf(*aimed)) {
        for (View* v = m_hit.get(); v; v = v->superview()) {
            for (auto& g : v->gestureRecognizers())
                if (auto* pan = dynamic_cast<PanGestureRecognizer*>(g.get()); pan && pan->accepts(touch))
                    return takePan(*v, *pan);
            if (v == aimed.get())
                break;
        }
    }
    for (View* v = m_hit.get(); v; v = v->superview()) {
        // A view that tracks drags itself stops the search, but the touches go to the hit view,
        // which may be one of its subviews.
        if (v->tracksDrags()) {
            m_raw = true;
            m_taker = Driver::name(*m_hit);
            m_hit->touchesBegan(touch);
            return;
        }
        for (auto& g : v->gestureRecognizers()) {
            auto* pan = dynamic_cast<PanGestureRecognizer*>(g.get());
            if (pan && pan->accepts(touch))
                return takePan(*v, *pan);
        }
        // A scroll view that does not scroll along this axis is passed over, so a vertical drag
        // that starts on a horizontal strip can still move the list around it.
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->scrollsDrag(vertical)) {
            m_scroll = scroll->shared_from_this();
            m_taker = Driver::name(*v);
            return;
        }
    }
    // Nobody claimed the drag, so the hit view receives it as plain touches, starting where the
    // finger went down.
    m_raw = true;
    m_taker = Driver::name(*m_hit);
    m_hit->touchesBegan(touch);
}

// The first call picks the taker from the direction of this move; later calls just pass the moves
// on to it.
void FingerDrag::moveTo(Point point)
{
    if (m_ended)
        return;
    if (!m_chosen)
        choose(point);
    Point delta { point.x - m_last.x, point.y - m_last.y };
    // Updated before any handler runs, so a nested call measures its move from this point.
    m_last = point;
    if (m_hit)
        Application::shared().noteTouch(Touch { point, m_hit.get() }, TouchPhase::Moved);
    if (m_raw && m_hit) {
        m_hit->touchesMoved(Touch { point, m_hit.get() });
    } else if (auto g = m_pan.lock()) {
        // The cast holds because m_pan is set nowhere but in takePan, from a pan recogniser.
        auto* pan = static_cast<PanGestureRecognizer*>(g.get());
        // A handler that set the translation back (to take the moves one at a time) gets the
        // move since then.
        Point t = pan->translationInView(nullptr);
        // After two moves of 10 the translation is 20; if the handler put it back to zero after
        // the first, it is 10 again. The total below is measured from the start and does not
        // depend on such resets.
        Point moved { t.x + delta.x, t.y + delta.y };
        Point total { point.x - m_start.x, point.y - m_start.y };
        pan->moveTo(moved, Point { total.x * 4, total.y * 4 });
        pan->fire(GestureRecognizer::State::Changed, point);
    } else if (auto view = m_scroll.lock()) {
        // Content follows the finger: a finger moving down shows what lies further up.
        static_cast<ScrollView&>(*view).pull(-delta.x, -delta.y);
        view->layoutIfNeeded();
    }
}

void FingerDrag::end(Point point)
{
    if (m_ended)
        return;
    // An end at a new point is first delivered as a move, so the taker has seen the whole way
    // before it hears the end.
    if (m_chosen && (point.x != m_last.x || point.y != m_last.y))
        moveTo(point);
    // Set after that last move, which moveTo would otherwise refuse, and before the handlers, so
    // that a second end or the destructor does nothing.
    m_ended = true;
    if (m_raw && m_hit) {
        m_hit->touchesEnded(Touch { point, m_hit.get() });
    } else if (auto g = m_pan.lock()) {
        g->fire(GestureRecognizer::State::Ended, point);
    } else if (auto view = m_scroll.lock()) {
        static_cast<ScrollView&>(*view).release();
        view->layoutIfNeeded();
    } else if (!m_chosen && m_hit) {
        // Lifted where it went down: no drag at all.
        Touch touch { point, m_hit.get() };
        // No taker was chosen, so the view has heard nothing yet and needs both the start and the
        // end of the touch.
        m_hit->touchesBegan(touch);
        m_hit->touchesEnded(touch);
    }
    if (m_hit)
        Application::shared().noteTouch(Touch { point, m_hit.get() }, TouchPhase::Ended);
}

DriverResult Driver::swipe(const std::string& selector, SwipeDirection direction)
{
    // Directions are bit flags: a recogniser set up for several of them matches when it shares a
    // bit with the one asked for.
    auto landing = gestureOn<SwipeGestureRecognizer>(*this, selector, "swipe recogniser for that direction",
        [direction](SwipeGestureRecognizer& s) { return (static_cast<int>(s.direction) & static_cast<int>(direction)) != 0; });
    if (landing.failure)
        return *landing.failure;
    auto* g = landing.recognizer;
    const std::optional<Point> p = landing.point;
    // The handler may remove the view together with its recogniser, which has to survive its own
    // call.
    auto keep = g->shared_from_this();
    g->fire(GestureRecognizer::State::Ended, *p);
    return DriverResult::success();
}

// Fires the nearest accepting pan recogniser directly, with a single Changed for the full
// distance. drag differs in that a scroll view or a drag-tracking view may take the finger
// instead.
DriverResult Driver::pan(const std::string& selector, Point translation)
{
    auto landing = gestureOn<PanGestureRecognizer>(*this, selector, "pan recogniser");
    if (landing.failure)
        return *landing.failure;
    auto* g = landing.recognizer;
    const std::optional<Point> p = landing.point;
    auto keep = g->shared_from_this();
    g->moveTo(Point {}, Point {});
    g->fire(GestureRecognizer::State::Began, *p);
    // The translation is set before Changed, since a handler reads it from the recogniser.
    g->moveTo(translation, Point { translation.x * 4, translation.y * 4 });
    Point end { p->x + translation.x, p->y + translation.y };
    g->fire(GestureRecognizer::State::Changed, end);
    g->fire(GestureRecognizer::State::Ended, end);
    return DriverResult::success();
}

DriverResult Driver::pinch(const std::string& selector, double scale, int steps)
{
    // Written as a negated comparison so that NaN, which is not above 0, is refused as well.
    if (!(scale > 0) || !std::isfinite(scale))
        return DriverResult::failure("a pinch's scale is a number above 0");
    auto landing = gestureOn<PinchGestureRecognizer>(*this, selector, "pinch recogniser");
    if (landing.failure)
        return *landing.failure;
    auto* g = landing.recognizer;
    const std::optional<Point> p = landing.point;
    auto keep = g->shared_from_this();
    steps = std::max(1, steps);
    g->scale = 1;
    g->fire(GestureRecognizer::State::Began, *p);
    for (int i = 1; i <= steps; ++i) {
        // Steps grow by an equal factor, not an equal amount: a scale of 4 in 2 steps goes to 2
        // and then to 4, and 0.25 goes to 0.5 and then to 0.25.
        g->scale = std::pow(scale, static_cast<double>(i) / steps);
        g->fire(GestureRecognizer::State::Changed, *p);
    }
    // Set once more because a Changed handler may have altered the scale, and Ended has to report
    // the full one.
    g->scale = scale;
    g->fire(GestureRecognizer::State::Ended, *p);
    return DriverResult::success("pinched " + name(*landing.hit));
}

// Brings the keyboard to the view by tapping it, as a person would. A view that already has it is
// not tapped again, so its tap handlers do not run twice.
DriverResult Driver::focus(View& view)
{
    if (!dynamic_cast<KeyInput*>(&view))
        return DriverResult::failure(name(view) + " takes no key input");
    if (!view.isFirstResponder()) {
        auto r = tapView(view);
        if (!r)
            return r;
        // A tap does not have to move the keyboard, so the view is then asked directly before this
        // counts as a failure.
        if (!view.isFirstResponder() && !view.becomeFirstResponder())
            return DriverResult::failure(name(view) + " does not take the keyboard");
    }
    return DriverResult::success();
}

// The common path of the text actions: find, focus, then act. Failures of the first two end the
// action before any key is sent.
DriverResult Driver::withKeyInput(const std::string& selector, const std::function<DriverResult(View&, KeyInput&)>& act)
{
    View* v = find(selector);
    if (!v)
        return DriverResult::failure("no visible, enabled view matches " + selector + unseenNote(selector));
    // The tap made by focus may run handlers that take the view off the screen.
    auto keep = v->shared_from_this();
    if (auto r = focus(*v); !r)
        return r;
    // The cast cannot give null here, since focus fails for a view that is not a KeyInput.
    return act(*v, *dynamic_cast<KeyInput*>(v));
}

DriverResult Driver::type(const std::string& selector, const std::string& text)
{
    return withKeyInput(selector, [&](View&, KeyInput& input) {
        int refused = 0;
        // Goes in one code point at a time, so the input judges each by itself. Refused ones are
        // counted but do not stop the rest: "12a" into a field that takes digits enters 12 and
        // reports 1 refused.
        for (char32_t c : core::text::decodeUtf8(text))
            if (!input.insertText(core::text::encodeUtf8(c)))
                ++refused;
        return DriverResult::success(refused ? std::to_string(refused) + " characters refused" : std::string());
    });
}

DriverResult Driver::paste(const std::string& selector, const std::string& text)
{
    return withKeyInput(selector, [&](View&, KeyInput& input) {
        // The text goes in as one piece, so it is accepted or refused as a whole. A refusal is
        // told in the message and is still a success.
        return DriverResult::success(input.insertText(text) ? std::string() : "refused");
    });
}

// A count of 0 or less deletes nothing but still brings the keyboard to the view.
DriverResult Driver::deleteBackward(const std::string& selector, int count)
{
    return withKeyInput(selector, [&](View&, KeyInput& input) {
        for (int i = 0; i < count; ++i)
            input.deleteBackward();
        return DriverResult::success();
    });
}

DriverResult Driver::clear(const std::string& selector)
{
    return withKeyInput(selector, [](View& view, KeyInput& input) {
        // Reads the text anew at each call. A key input that is neither a text field nor a text
        // view reads as empty, so the loop below does not run for it.
        auto text = [&view]() -> std::string {
            if (auto* field = dynamic_cast<TextField*>(&view))
                return field->text();
            if (auto* textView = dynamic_cast<TextView*>(&view))
                return textView->text();
            return {};
        };
        for (std::string before = text(); !before.empty(); before = text()) {
            input.deleteBackward();
            // A deletion that changes nothing would repeat for ever, for instance when the field's
            // delegate refuses it, so the loop ends with a failure.
            if (text() == before)
                return DriverResult::failure(name(view) + " keeps \"" + before + "\"");
        }
        return DriverResult::success();
    });
}

// Imitates an input method: each step replaces the marked text, and commit puts the final text in
// its place. Steps "n", "ni" and "nihao" with the commit "你好" leave just "你好"; without a commit
// the last step stays marked.
DriverResult Driver::compose(const std::string& selector, const std::vector<std::string>& steps, std::optional<std::string> commit,
    const std::string& language)
{
    return withKeyInput(selector, [&](View&, KeyInput& input) {
        input.setInputLanguage(language);
        for (const auto& s : steps)
            input.setMarkedText(s);
        if (commit)
            input.unmarkText(*commit);
        return DriverResult::success();
    });
}

DriverResult Driver::pressReturn(const std::string& selector)
{
    return withKeyInput(selector, [](View&, KeyInput& input) {
        // The answer is not looked at: a single-line field may act on return and still refuse the
        // newline.
        input.insertText("\n");
        return DriverResult::success();
    });
}

DriverResult Driver::dismissKeyboard()
{
    Window* w = window();
    View* responder = w ? w->firstResponder() : nullptr;
    if (!responder)
        return DriverResult::failure("the keyboard is not up");
    auto keep = responder->shared_from_this();
    // A view may refuse to give the keyboard up, which is reported rather than forced.
    if (!responder->resignFirstResponder())
        return DriverResult::failure(name(*responder) + " keeps the keyboard");
    return DriverResult::success();
}

DriverResult Driver::triggerAlertAction(const std::string& title)
{
    Window* w = window();
    if (!w)
        return DriverResult::failure("no window");
    // The topmost presented alert.
    AlertController* alert = nullptr;
    // Follows the presentations from the root controller upwards and remembers the last alert met,
    // also when something else is presented over it. A controller that gives itself as presented
    // ends the walk, which would otherwise not stop.
    for (ViewController* c = w->rootViewController(); c;) {
        ViewController* presented = c->presentedViewController();
        if (!presented || presented == c)
            break;
        if (auto* a = dynamic_cast<AlertController*>(presented))
            alert = a;
        c = presented;
    }
    if (!alert)
        return DriverResult::failure("no alert is shown");
    // An action usually dismisses its alert, which must live until the call returns.
    auto keep = alert->shared_from_this();
    if (!alert->triggerAction(title))
        return DriverResult::failure("the alert has no enabled action \"" + title + "\"");
    return DriverResult::success();
}

// Stricter than tapView: the finger has to land on the view or inside it. On success it fills
// touch and notes Began, so the caller must close that touch; on failure nothing was begun.
DriverResult Driver::reachable(View& view, Touch& touch)
{
    Window* w = window();
    if (!w || view.window() != w)
        return DriverResult::failure("not on screen: " + name(view));
    w->layoutIfNeeded();
    auto p = touchPoint(view, *w);
    if (!p)
        return DriverResult::failure(notSeen(view, *w));
    View* hit = w->hitTest(*p);
    if (!hit || !(hit->isDescendantOf(view)))
        return DriverResult::failure(name(view) + " is covered by " + (hit ? name(*hit) : std::string("nothing that takes touches")));
    touch = Touch { *p, hit };
    Application::shared().noteTouch(touch, TouchPhase::Began);
    return DriverResult::success();
}

namespace {

    // What selecting a row of a table and an item of a collection view have in common; the
    // failures name the list and its cells as the user knows them.
    template <class List>
    struct CellSelection;

    template <>
    struct CellSelection<TableView> {
        static constexpr const char* list = "table";
        static constexpr const char* cell = "row";
        static long count(TableView& table, long section) { return table.numberOfRowsInSection(section); }
        static View* bringIntoView(TableView& table, const IndexPath& path)
        {
            // The scroll is not animated, so the row is in place when its cell is asked for in the
            // next line.
            table.scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
            return table.cellForRowAtIndexPath(path);
        }
        static void select(TableView& table, const IndexPath& path) { table.userSelectRow(path); }
    };

    template <>
    struct CellSelection<CollectionView> {
        static constexpr const char* list = "collection";
        static constexpr const char* cell = "item";
        static long count(CollectionView& grid, long section) { return grid.numberOfItemsInSection(section); }
        static View* bringIntoView(CollectionView& grid, const IndexPath& path)
        {
            grid.scrollToItemAtIndexPath(path, false);
            return grid.cellForItemAtIndexPath(path);
        }
        static void select(CollectionView& grid, const IndexPath& path) { grid.userSelectItem(path); }
    };

    template <class List>
    DriverResult selectListCell(View* found, const std::string& selector, const std::string& note, const IndexPath& path,
        const std::function<DriverResult(View&, Touch&)>& reachable)
    {
        using S = CellSelection<List>;
        // A null view casts to null, so "nothing found" and "found, but another kind of view"
        // share this failure; note holds a reason just for the former.
        auto* list = dynamic_cast<List*>(found);
        if (!list)
            return DriverResult::failure(std::string("no visible ") + S::list + " matches " + selector + note);
        auto keep = list->shared_from_this();
        // The section is tested first, because || then stops before rows are counted for a section
        // past the end.
        if (path.section >= list->numberOfSections() || path.row < 0 || path.row >= S::count(*list, path.section))
            return DriverResult::failure(std::string("the ") + S::list + " has no " + S::cell + " " + path.text());
        View* cell = S::bringIntoView(*list, path);
        if (!cell)
            return DriverResult::failure(std::string(S::cell) + " " + path.text() + " is not on screen");
        Touch touch;
        // From here on a touch is down, and the only way out is through the Ended below.
        if (auto r = reachable(*cell, touch); !r)
            return r;
        // Selecting may reload the list and release the cell, while the touch still points at it
        // or at a view inside it.
        auto keepCell = cell->shared_from_this();
        S::select(*list, path);
        Application::shared().noteTouch(touch, TouchPhase::Ended);
        return DriverResult::success();
    }

}

DriverResult Driver::selectRow(const std::string& selector, long section, long row)
{
    View* found = findVisible(selector);
    // The note is made just when nothing was found, as it searches the whole tree again.
    return selectListCell<TableView>(found, selector, found ? std::string() : unseenNote(selector), IndexPath { section, row }, [this](View& cell, Touch& touch) { return reachable(cell, touch); });
}

DriverResult Driver::selectItem(const std::string& selector, long section, long item)
{
    View* found = findVisible(selector);
    return selectListCell<CollectionView>(found, selector, found ? std::string() : unseenNote(selector), IndexPath { section, item }, [this](View& cell, Touch& touch) { return reachable(cell, touch); });
}

DriverResult Driver::selectPickerRow(const std::string& selector, long component, long row)
{
    View* v = findVisible(selector);
    if (!v)
        return DriverResult::failure("no visible picker matches " + selector + unseenNote(selector));
    auto keep = v->shared_from_this();
    Touch touch;
    if (auto r = reachable(*v, touch); !r)
        return r;
    // The finger turns the wheel: no tap.
    struct Lift {
        Touch touch;
        // Runs on each return after the touch began, so the failures below close it as well.
        ~Lift() { Application::shared().noteTouch(touch, TouchPhase::Cancelled); }
    } lift { touch };
    // A date picker holds a picker view but is not one itself, so it is tested separately and its
    // limits are read from the inner picker.
    if (auto* dp = dynamic_cast<DatePicker*>(v)) {
        if (component >= dp->pickerView().numberOfComponents() || row < 0 || row >= dp->pickerView().numberOfRowsInComponent(component))
            return DriverResult::failure("the date picker has no such row");
        dp->userSelectRow(row, component);
        return DriverResult::success();
    }
    auto* picker = dynamic_cast<PickerView*>(v);
    if (!picker)
        return DriverResult::failure(name(*v) + " is not a picker");
    if (component >= picker->numberOfComponents() || row < 0 || row >= picker->numberOfRowsInComponent(component))
        return DriverResult::failure("the picker has no row " + std::to_string(row) + " in wheel " + std::to_string(component));
    picker->userSelectRow(row, component);
    return DriverResult::success();
}

// A positive dy moves towards the end of the content; it counts as a change of offset, the
// opposite of the finger's direction.
DriverResult Driver::scroll(const std::string& selector, double dy)
{
    auto* sv = dynamic_cast<ScrollView*>(findVisible(selector));
    if (!sv)
        return DriverResult::failure("no visible scroll view matches " + selector + unseenNote(selector));
    auto keep = sv->shared_from_this();
    sv->drag(0, dy);
    sv->release();
    sv->layoutIfNeeded();
    return DriverResult::success();
}

DriverResult Driver::pullDown(const std::string& selector, double distance)
{
    auto* sv = dynamic_cast<ScrollView*>(findVisible(selector));
    if (!sv)
        return DriverResult::failure("no visible scroll view matches " + selector + unseenNote(selector));
    auto keep = sv->shared_from_this();
    // The way back to the top comes first, so distance is the pull beyond it: at offset 120 with a
    // minimum of 0, a distance of 80 drags by -200.
    double toTop = sv->contentOffset().y - sv->minimumOffsetY();
    sv->drag(0, -(toTop + distance));
    sv->release();
    sv->layoutIfNeeded();
    // Runs what the release has queued, so its effects can be seen when the call returns.
    core::RunLoop::main().runPending();
    return DriverResult::success();
}

DriverResult Driver::scrollToBottom(const std::string& selector)
{
    auto* sv = dynamic_cast<ScrollView*>(findVisible(selector));
    if (!sv)
        return DriverResult::failure("no visible scroll view matches " + selector + unseenNote(selector));
    auto keep = sv->shared_from_this();
    // The largest offset depends on the content's size, so pending layout is done before it is
    // read.
    sv->layoutIfNeeded();
    sv->drag(0, sv->maximumOffsetY() - sv->contentOffset().y);
    sv->release();
    sv->layoutIfNeeded();
    core::RunLoop::main().runPending();
    return DriverResult::success();
}

// Delayed work, such as the press that hold has posted, needs this time to pass before it is due.
void Driver::advance(double seconds) { core::RunLoop::main().advance(seconds); }

// The queue is run a second time because finishing a transition can call handlers that post new
// work.
void Driver::settle()
{
    core::RunLoop::main().runPending();
    ViewController::completePendingTransitions();
    core::RunLoop::main().runPending();
}

std::string Driver::dump() const
{
    Window* w = window();
    // The qualifier is needed: inside the class a plain dump would name this method, which takes
    // no window.
    return w ? ui::dump(*w) : std::string();
}

}
