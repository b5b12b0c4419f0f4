/*
 * Keeps a tree of rectangles in which parents own their children through shared pointers and
 * children point back with plain ones. Geometry is stored as bounds, centre and transform; the
 * frame, coordinate conversion, hit testing and inherited safe areas are computed from these on
 * demand. Setters for geometry and alpha skip equal values and call Animation::noteChange while
 * the old value is still stored. Moves between parents run in a fixed order: resign the first
 * responder, announce, detach, attach, then report the new superview and window. Layout and
 * drawing are lazy: a flag marks the view, and the next layoutIfNeeded or drawing call does the
 * work and clears it.
 */
#include "platform/ui/View.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pin.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace ui {

Point Touch::locationIn(const View& view) const { return view.convertPointFrom(windowLocation, nullptr); }

// Views need a shared owner: layoutIfNeeded and removeFromSuperview call shared_from_this, which
// throws for a view on the stack.
std::shared_ptr<View> View::create(Rect frame) { return std::make_shared<View>(frame); }

View::View(Rect frame)
    : m_layer(Layer::create())
{
    // The transform is still identity, so the frame maps straight across: (10, 20, 100, 40) gives
    // bounds (0, 0, 100, 40) and centre (60, 40).
    m_bounds = Rect(0, 0, frame.width(), frame.height());
    m_center = Point { frame.midX(), frame.midY() };
}

View::~View()
{
    // Others may hold shared pointers to children and recognisers and so outlive this view; their
    // plain back pointers would dangle if not cleared.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    for (auto& g : m_gestures)
        g->m_view = nullptr;
}

std::string View::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The mangled name stands in when demangling fails. The demangled buffer comes from malloc,
    // hence the free, which accepts null too.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

// --- Geometry

Rect View::frame() const
{
    // Scaling is around the centre: bounds of 100 x 40 centred at (60, 40) with scale 2 give the
    // frame (-40, 0, 200, 80).
    double w = m_bounds.width() * m_transform.scaleX;
    double h = m_bounds.height() * m_transform.scaleY;
    return Rect(m_center.x + m_transform.translateX - w / 2, m_center.y + m_transform.translateY - h / 2, w, h);
}

void View::setFrame(const Rect& frame)
{
    // Inverts frame() by solving for centre and bounds size. A scale of 0 has no inverse and
    // counts as 1 to avoid a division by zero, so the frame then still reads back with no extent
    // on that axis.
    double sx = m_transform.scaleX == 0 ? 1 : m_transform.scaleX;
    double sy = m_transform.scaleY == 0 ? 1 : m_transform.scaleY;
    Size size { frame.width() / sx, frame.height() / sy };
    Point center { frame.midX() - m_transform.translateX, frame.midY() - m_transform.translateY };
    bool sizeChanged = size != m_bounds.size;
    if (!sizeChanged && center == m_center)
        return;
    Animation::noteChange(*this);
    noteDisplayChange();
    m_center = center;
    // Only the size is replaced; the bounds origin stays, so a scroll offset survives a new frame.
    m_bounds.size = size;
    // A plain move asks for no layout. A new size lets the view react first, by default by marking
    // itself, and then marks the superview.
    if (sizeChanged)
        boundsSizeChanged();
    if (m_superview && sizeChanged)
        m_superview->setNeedsLayout();
}

void View::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    Animation::noteChange(*this);
    noteDisplayChange();
    // A change of origin alone is a scroll and does not call boundsSizeChanged. The centre is not
    // touched, so a new size grows or shrinks the frame around it.
    bool sizeChanged = bounds.size != m_bounds.size;
    m_bounds = bounds;
    if (sizeChanged)
        boundsSizeChanged();
}

void View::setCenter(Point center)
{
    if (center == m_center)
        return;
    Animation::noteChange(*this);
    noteDisplayChange();
    m_center = center;
}

void View::setTransform(const Transform& transform)
{
    if (transform == m_transform)
        return;
    Animation::noteChange(*this);
    noteDisplayChange();
    m_transform = transform;
}

// --- Look

void View::setAlpha(double alpha)
{
    // Clamped before the comparison, so asking for 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    Animation::noteChange(*this);
    noteDisplayChange();
    m_alpha = alpha;
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    noteDisplayChange();
    if (hidden)
        endEditing(true);
    // Gives a parent that arranges its children by visibility the chance to close or open the gap.
    if (m_superview)
        m_superview->setNeedsLayout();
}

void View::setBackgroundColor(std::optional<Color> color)
{
    Animation::noteChange(*this);
    noteDisplayChange();
    m_backgroundColor = std::move(color);
}

UserInterfaceStyle View::userInterfaceStyle() const
{
    // The nearest setting wins, and at each level the view's own override comes before its
    // controller's.
    for (const View* v = this; v; v = v->m_superview) {
        if (v->m_overrideStyle != UserInterfaceStyle::Unspecified)
            return v->m_overrideStyle;
        if (v->m_viewController && v->m_viewController->overrideUserInterfaceStyle() != UserInterfaceStyle::Unspecified)
            return v->m_viewController->overrideUserInterfaceStyle();
    }
    return Application::shared().systemUserInterfaceStyle();
}

// --- Hierarchy

void View::addSubview(std::shared_ptr<View> view)
{
    insertSubview(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    // A view may not be put inside itself or its own descendant: the loop of superviews would make
    // walks such as window() run forever.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    // Read before detaching, because window() finds the window by climbing the superviews.
    Window* oldWindow = view->window();
    if (view->m_superview == this) {
        // Moving within the same parent: only the order changes.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        size_t from = static_cast<size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        // The index refers to the list before the erase. In [A, B, C], moving A to 2 leaves [B,
        // C], and the index drops to 1, giving [B, A, C]: A still lands just before C.
        if (index > from)
            --index;
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<long>(index), std::move(view));
        return;
    }
    if (view->m_superview)
        view->endEditing(true); // a first responder does not move to another place
    view->willMoveToSuperview(this);
    // Detaching directly, not through removeFromSuperview, gives the view one will/did pair for
    // the whole move instead of an extra one for a null parent.
    view->detachFromSuperview();
    // Clamped after the callbacks above, which may have changed the list, and also for a caller's
    // index past the end.
    index = std::min(index, m_subviews.size());
    view->m_superview = this;
    View* raw = view.get();
    m_subviews.insert(m_subviews.begin() + static_cast<long>(index), std::move(view));
    raw->didMoveToSuperview();
    raw->notifyMovedToWindow(oldWindow);
    didAddSubview(*raw);
    setNeedsLayout();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == &sibling; });
    // A sibling that is not a direct child puts the view at the end, in front of the others.
    insertSubview(std::move(view), it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == &sibling; });
    // Uses the index before any erase, as insertSubview expects: placing A above B in [A, B, C]
    // passes 2 and ends as [B, A, C].
    insertSubview(std::move(view), it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

void View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // The parent is told while the view is still in its list and still points to it.
    parent->willRemoveSubview(*this);
    auto& list = parent->m_subviews;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; });
    m_superview = nullptr;
    if (it != list.end()) {
        auto keep = *it; // the view stays alive until the caller is done with it
        list.erase(it);
        parent->setNeedsLayout();
    }
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    // The parent's list may hold the last reference, and the calls after the detach still use this
    // view.
    auto keep = shared_from_this();
    Window* oldWindow = window();
    // Must come before the detach: endEditing finds the first responder through the window, which
    // is out of reach afterwards.
    endEditing(true);
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow);
}

void View::notifyMovedToWindow(Window* oldWindow)
{
    Window* now = window();
    // Moves within one window, or between trees that are in none, do not trigger didMoveToWindow.
    if (now == oldWindow)
        return;
    std::function<void(View&)> walk = [&](View& v) {
        v.m_lastWindow = now;
        v.didMoveToWindow();
        // A copy, because didMoveToWindow may add or remove subviews while the walk runs.
        auto children = v.m_subviews;
        for (auto& c : children)
            walk(*c);
    };
    walk(*this);
}

void View::bringSubviewToFront(const View& view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == &view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(std::move(keep));
    noteDisplayChange();
}

void View::sendSubviewToBack(const View& view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == &view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), std::move(keep));
    noteDisplayChange();
}

bool View::isDescendantOf(const View& view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == &view)
            return true;
    return false;
}

View* View::viewWithTag(int tag)
{
    // Tags start at 0, so a search for 0 stops at the first view without a tag, which may be this
    // one.
    if (m_tag == tag)
        return this;
    for (auto& c : m_subviews)
        if (auto* found = c->viewWithTag(tag))
            return found;
    return nullptr;
}

View* View::viewWithIdentifier(const std::string& identifier)
{
    if (m_identifier == identifier)
        return this;
    for (auto& c : m_subviews)
        if (auto* found = c->viewWithIdentifier(identifier))
            return found;
    return nullptr;
}

Window* View::window() const
{
    const View* v = this;
    while (v->m_superview)
        v = v->m_superview;
    // The root counts only if it is a Window; a detached tree gives null.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

// --- Layout

void View::layoutIfNeeded()
{
    auto keep = shared_from_this();
    if (m_needsLayout) {
        // Cleared before the work, so a request made during it is kept for a later pass. Resizing
        // a child in layoutSubviews marks this view again through setFrame; this settles once the
        // sizes stop changing.
        m_needsLayout = false;
        if (m_viewController)
            m_viewController->viewWillLayoutSubviews();
        layoutSubviews();
        // Pins apply after the class's own layout and can override it; the outside handler runs
        // later still and sees the pinned frames.
        applyPins(*this);
        if (onLayoutSubviews)
            onLayoutSubviews(*this);
        if (m_viewController)
            m_viewController->viewDidLayoutSubviews();
    }
    // Children are visited even when this view was not marked, as a marked child does not mark its
    // parents. The copy and the superview check cope with layout code that adds or removes
    // subviews on the way.
    auto children = m_subviews;
    for (auto& c : children)
        if (c->m_superview == this)
            c->layoutIfNeeded();
}

void View::layoutSubviews() { }

Size View::sizeThatFits(Size) const
{
    auto s = intrinsicContentSize();
    // A missing dimension keeps the current one: a natural size of (-1, 20) in bounds of 100 x 40
    // gives 100 x 20.
    return Size { s.width < 0 ? m_bounds.width() : s.width, s.height < 0 ? m_bounds.height() : s.height };
}

void View::sizeToFit()
{
    auto s = sizeThatFits(m_bounds.size);
    auto f = frame();
    setFrame(Rect(f.x(), f.y(), s.width, s.height));
}

EdgeInsets View::safeAreaInsets() const
{
    if (m_safeAreaOverride)
        return *m_safeAreaOverride;
    if (!m_superview)
        return {};
    EdgeInsets parent = m_superview->safeAreaInsets();
    Rect f = frame();
    // Taking off the bounds origin measures from the visible edge. With the parent scrolled down
    // by 100 and a top inset of 50, a view at y 120 lies 20 below the edge and gets a top inset of
    // 30.
    Rect pb = m_superview->bounds();
    // The part of the parent's unsafe margins that this view overlaps.
    double top = std::max(0.0, parent.top - (f.y() - pb.y()));
    double left = std::max(0.0, parent.left - (f.x() - pb.x()));
    double bottom = std::max(0.0, (f.maxY() - pb.y()) - (pb.height() - parent.bottom));
    double right = std::max(0.0, (f.maxX() - pb.x()) - (pb.width() - parent.right));
    // An inset cannot exceed the view: a bar 10 high at the very top under an inset of 50 gets 10.
    return EdgeInsets { std::min(top, f.height()), std::min(left, f.width()), std::min(bottom, f.height()), std::min(right, f.width()) };
}

// --- Coordinates

namespace {
    // A point in the superview's coordinates from one in the view's.
    Point toParent(const View& v, Point p)
    {
        Rect b = v.bounds();
        const auto& t = v.transform();
        // Measures from the middle of the bounds, scales, then places the result at the centre.
        // With bounds of 100 x 40, centre (60, 40) and scale 2, the point (0, 0) becomes (-40, 0),
        // the frame's origin.
        double x = (p.x - b.x() - b.width() / 2) * t.scaleX + v.center().x + t.translateX;
        double y = (p.y - b.y() - b.height() / 2) * t.scaleY + v.center().y + t.translateY;
        return Point { x, y };
    }
    // Undoes toParent in reverse order: (-40, 0) in that example comes back as (0, 0). A scale of
    // 0 counts as 1, as in setFrame.
    Point fromParent(const View& v, Point p)
    {
        Rect b = v.bounds();
        const auto& t = v.transform();
        double sx = t.scaleX == 0 ? 1 : t.scaleX;
        double sy = t.scaleY == 0 ? 1 : t.scaleY;
        double x = (p.x - v.center().x - t.translateX) / sx + b.width() / 2 + b.x();
        double y = (p.y - v.center().y - t.translateY) / sy + b.height() / 2 + b.y();
        return Point { x, y };
    }
}

Point View::convertPointTo(Point point, const View* to) const
{
    // Up to the root (the window's coordinates), then down to `to`.
    Point p = point;
    // Stops at the root without applying the root's own centre or transform. Converting between
    // two views is therefore meaningful only when they share a root.
    for (const View* v = this; v->m_superview; v = v->m_superview)
        p = toParent(*v, p);
    return to ? to->convertPointFrom(p, nullptr) : p;
}

Point View::convertPointFrom(Point point, const View* from) const
{
    Point p = from ? from->convertPointTo(point, nullptr) : point;
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    // The chain was gathered from this view upwards, but the steps down must start next to the
    // root, hence the reverse walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromParent(**it, p);
    return p;
}

Rect View::convertRectTo(const Rect& rect, const View* to) const
{
    Point a = convertPointTo(rect.origin, to);
    Point b = convertPointTo(Point { rect.maxX(), rect.maxY() }, to);
    // Two opposite corners are enough without rotation. A negative scale swaps them, so corners at
    // x 60 and 20 become x 20 with width 40.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect View::convertRectFrom(const Rect& rect, const View* from) const
{
    Point a = convertPointFrom(rect.origin, from);
    Point b = convertPointFrom(Point { rect.maxX(), rect.maxY() }, from);
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// --- Touches

View* View::hitTest(Point point)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    // Checked before the subviews, so a child part that sticks out of this view takes no touch,
    // even where it is not clipped.
    if (!pointInside(point))
        return nullptr;
    // Last to first, as later subviews lie in front.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View* child = it->get();
        if (View* hit = child->hitTest(fromParent(*child, point)))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point) const { return m_bounds.contains(point); }

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. The shared pointer passed in keeps it alive
    // while the old view lets go.
    if (recognizer->m_view && recognizer->m_view != this)
        recognizer->m_view->removeGestureRecognizer(*recognizer);
    if (recognizer->m_view == this)
        return;
    recognizer->m_view = this;
    m_gestures.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer)
{
    auto it = std::find_if(m_gestures.begin(), m_gestures.end(), [&](const auto& g) { return g.get() == &recognizer; });
    if (it == m_gestures.end())
        return;
    (*it)->m_view = nullptr;
    m_gestures.erase(it);
}

void View::touchesBegan(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesEnded(touch);
}

// --- First responder

bool View::isFirstResponder() const
{
    Window* w = window();
    return w && w->firstResponder() == this;
}

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    Window* w = window();
    if (!w)
        return false;
    View* current = w->firstResponder();
    if (current == this)
        return true;
    // The current responder may refuse, and then keeps its place. Its keyboard is hidden here,
    // before show() below, so the order leaves the keyboard up when focus passes between two text
    // inputs.
    if (current && !current->resignFirstResponder())
        return false;
    // Held weakly, so the window does not keep a removed view alive.
    w->m_firstResponder = weak_from_this();
    noteDisplayChange(); // the caret, and the keyboard coming up
    if (takesKeyboardInput())
        Keyboard::shared().show();
    return true;
}

bool View::resignFirstResponder()
{
    Window* w = window();
    // Having nothing to give up counts as success, so callers may ask without checking first.
    if (!w || w->firstResponder() != this)
        return true;
    w->m_firstResponder.reset();
    noteDisplayChange();
    if (takesKeyboardInput())
        Keyboard::shared().hide();
    return true;
}

bool View::endEditing(bool)
{
    Window* w = window();
    if (!w)
        return true;
    View* fr = w->firstResponder();
    // Climbs from the window's one responder instead of searching this whole subtree.
    if (fr && fr->isDescendantOf(*this))
        return fr->resignFirstResponder();
    return true;
}

// --- Drawing

void View::drawRect(Canvas&, const Rect&) { }

const Canvas& View::drawing()
{
    if (m_needsDisplay) {
        // Cleared before drawing, so a setNeedsDisplay made while drawing leads to a new recording
        // on the next call.
        m_needsDisplay = false;
        m_canvas.clear();
        drawRect(m_canvas, m_bounds);
        if (drawHandler)
            drawHandler(*this, m_canvas, m_bounds);
    }
    return m_canvas;
}

// --- Associated values

void View::setAssociatedValue(const std::string& key, std::any value) { m_associated[key] = std::move(value); }

const std::any* View::associatedValue(const std::string& key) const
{
    auto it = m_associated.find(key);
    // Points into the map: the pointer holds until the key is removed, and setting the key again
    // changes the value behind it.
    return it == m_associated.end() ? nullptr : &it->second;
}

// --- Visibility and dump

bool View::isVisible() const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v->m_hidden || v->m_alpha < 0.01)
            return false;
    return window() != nullptr;
}

void View::describe(ViewDescription& d) const
{
    if (m_tag != 0)
        d.attribute("tag", std::to_string(m_tag));
}

}
