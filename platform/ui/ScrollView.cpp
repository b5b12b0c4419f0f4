/*
 * Scrolls content by moving the view's bounds origin. Every offset change made here ends in
 * applyOffset, which stores the origin, lets a subclass lay out, then tells the observers and
 * after them the delegate. pull adds the resistance at the edges and passes the result to drag,
 * which has no limits of its own; release ends the drag and settles the offset inside the edges.
 * m_dragging marks a held content, and m_offsetTouched stops layout from returning it to the top.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) { return std::make_shared<ScrollView>(frame); }

ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void ScrollView::setContentSize(Size size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    setNeedsLayout();
    // Content that shrank under the offset takes the offset back inside it (a list reloaded
    // with fewer rows shows its last rows, not an empty area); a finger holding it keeps it.
    if (!m_dragging) {
        // Only the upper limits are applied. Without insets, in a view 667 high, content shrinking
        // from 1200 to 900 takes an offset of 500 back to 233.
        Point o = contentOffset();
        Point inside { std::min(o.x, maximumOffsetX()), std::min(o.y, maximumOffsetY()) };
        if (inside.y < o.y || inside.x < o.x)
            applyOffset(inside);
    }
    notify(Event::ContentSizeChanged);
}

void ScrollView::setContentInset(EdgeInsets inset)
{
    m_contentInset = inset;
    setNeedsLayout();
}

EdgeInsets ScrollView::adjustedContentInset() const
{
    EdgeInsets e = m_contentInset;
    if (contentInsetAdjustmentBehavior != ContentInsetAdjustmentBehavior::Never) {
        EdgeInsets safe = safeAreaInsets();
        e.top += safe.top;
        e.bottom += safe.bottom;
    }
    return e;
}

double ScrollView::minimumOffsetY() const { return -adjustedContentInset().top; }

double ScrollView::maximumOffsetY() const
{
    EdgeInsets e = adjustedContentInset();
    // Content shorter than the view gets the minimum as its maximum, so std::clamp never receives
    // an inverted range. Content of 300 in a height of 667 with a top inset of 20 gives max(-20,
    // -367) = -20.
    return std::max(minimumOffsetY(), m_contentSize.height + e.bottom - bounds().height());
}

double ScrollView::minimumOffsetX() const { return -adjustedContentInset().left; }

double ScrollView::maximumOffsetX() const
{
    EdgeInsets e = adjustedContentInset();
    return std::max(minimumOffsetX(), m_contentSize.width + e.right - bounds().width());
}

uint64_t ScrollView::addObserver(Observer observer)
{
    uint64_t id = m_nextObserver++;
    m_observers[id] = std::move(observer);
    return id;
}

void ScrollView::removeObserver(uint64_t id) { m_observers.erase(id); }

void ScrollView::notify(Event event)
{
    // A callback may drop the last owner of this view or change the observers, hence the strong
    // reference and the copied map. The count check skips an observer removed earlier in the
    // round; one added meanwhile waits for the next event.
    auto keep = weak_from_this().lock();
    auto observers = m_observers;
    for (auto& [id, fn] : observers)
        if (fn && m_observers.count(id))
            fn(*this, event);
    auto* d = m_delegate.get();
    if (!d)
        return;
    switch (event) {
    case Event::DidScroll:
        d->scrollViewDidScroll(*this);
        break;
    case Event::WillBeginDragging:
        d->scrollViewWillBeginDragging(*this);
        break;
    case Event::DidEndDragging:
        d->scrollViewDidEndDragging(*this, false);
        break;
    case Event::ContentSizeChanged:
        break;
    }
}

void ScrollView::applyOffset(Point offset)
{
    Rect b = bounds();
    // An unchanged offset notifies nobody, which lets layoutSubviews call this on each pass.
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    contentOffsetChanged();
    notify(Event::DidScroll);
}

void ScrollView::setContentOffset(Point offset, bool)
{
    // Set even when the offset stays equal: from here on layout no longer holds the content at its
    // top.
    m_offsetTouched = true;
    applyOffset(offset);
}

void ScrollView::drag(double dx, double dy)
{
    if (!scrollEnabled)
        return;
    if (!m_dragging) {
        // Set before the callbacks, so that a nested drag does not begin a second time and
        // isDragging already answers true.
        m_dragging = true;
        m_offsetTouched = true;
        if (keyboardDismissMode != ScrollViewKeyboardDismissMode::None)
            if (auto* w = window())
                w->endEditing(true);
        notify(Event::WillBeginDragging);
    }
    // Read after the callbacks, since they may have moved the content. Sideways movement is
    // dropped when there is no horizontal range.
    Point o = contentOffset();
    double x = maximumOffsetX() > minimumOffsetX() ? o.x + dx : o.x;
    applyOffset(Point { x, o.y + dy });
}

namespace {
    // The part of a move from `from` by `delta` that lies beyond [low, high] is halved; without
    // bounces the move stops at the edge.
    double pulled(double from, double delta, double low, double high, bool bounces)
    {
        double to = from + delta;
        // The range is widened to include the start, so a move that begins beyond an edge does not
        // jump. From -30 in 0 to 100, a delta of -10 stays at -30 and +10 gives -20.
        if (!bounces)
            return std::clamp(to, std::min(from, low), std::max(from, high));
        auto damp = [&](double edge, bool beyondHigh) {
            double startBeyond = beyondHigh ? std::max(from, edge) : std::min(from, edge);
            // Halves only the part past the edge, or past the start if that is already beyond.
            // With the edge at 100, 90 moved by 30 gives 110, and 110 moved by 20 gives 120.
            return startBeyond + (to - startBeyond) / 2;
        };
        // The sign test lets a move back towards the content run at full pace.
        if (to > high && delta > 0)
            return damp(high, true);
        if (to < low && delta < 0)
            return damp(low, false);
        return to;
    }
}

void ScrollView::pull(double dx, double dy)
{
    if (!scrollEnabled)
        return;
    Point o = contentOffset();
    double x = maximumOffsetX() > minimumOffsetX() ? pulled(o.x, dx, minimumOffsetX(), maximumOffsetX(), bounces) : o.x;
    double y = pulled(o.y, dy, minimumOffsetY(), maximumOffsetY(), bounces);
    drag(x - o.x, y - o.y);
}

bool ScrollView::scrollsDrag(bool vertical) const
{
    if (!scrollEnabled)
        return false;
    Size size = bounds().size;
    bool wide = m_contentSize.width > size.width + 0.5;
    bool tall = m_contentSize.height > size.height + 0.5;
    // Content that fits both ways still takes vertical drags unless it pages; a strip that is only
    // wide refuses them.
    if (vertical)
        return tall || alwaysBounceVertical || !(wide || pagingEnabled);
    return wide;
}

void ScrollView::release()
{
    if (!m_dragging)
        return;
    // Cleared first, so that a content size set by a callback can pull the offset inside. The
    // limits are read after the callbacks: if one raises the top inset from 0 to 60, a pull to -80
    // settles at -60.
    m_dragging = false;
    notify(Event::DidEndDragging);
    Point o = contentOffset();
    Point settled { std::clamp(o.x, minimumOffsetX(), maximumOffsetX()), std::clamp(o.y, minimumOffsetY(), maximumOffsetY()) };
    if (pagingEnabled && bounds().width() > 0) {
        // Rounds to the nearest page: offset 200 at width 375 goes to 375. The second clamp is for
        // a last page narrower than the view.
        double page = std::round(settled.x / bounds().width());
        settled.x = std::clamp(page * bounds().width(), minimumOffsetX(), maximumOffsetX());
    }
    applyOffset(settled);
    if (auto* d = m_delegate.get())
        d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool)
{
    Rect b = bounds();
    Point o = b.origin;
    // Moves vertically only, and by the least that reaches the nearer edge. A rect already in view
    // keeps the offset, apart from the clamp.
    if (rect.minY() < o.y)
        o.y = rect.minY();
    else if (rect.maxY() > o.y + b.height())
        o.y = rect.maxY() - b.height();
    o.y = std::clamp(o.y, minimumOffsetY(), maximumOffsetY());
    setContentOffset(o);
}

void ScrollView::layoutSubviews()
{
    if (!m_offsetTouched && !m_dragging) {
        // At rest on the top of the content until something scrolls it.
        Point o = contentOffset();
        // Repeated on each layout, because the minimum follows the insets and the safe area.
        applyOffset(Point { o.x, minimumOffsetY() });
    }
}

void ScrollView::describe(ViewDescription& d) const
{
    Point o = contentOffset();
    if (o.x != 0 || o.y != 0)
        d.attribute("offset", std::string("(").append(pointText(o.x)).append(",").append(pointText(o.y)).append(")"));
    View::describe(d);
}

}
