/*
 * Works out which views of a window can be seen and why the others cannot. The constructor lays
 * out the window and walks its views once in drawing order, noting for each its rectangle, the
 * part left by clipping, a reason for being unseen and whether it is an opaque cover. Covering is
 * decided later, in of, because it depends on entries drawn after the view. visiblePart relies on
 * that answer, and reason puts it into words.
 */
#include "platform/ui/Sight.h"

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

    Rect intersection(const Rect& a, const Rect& b)
    {
        const double x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
        const double y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
        // Rectangles that only touch share no area and count as apart.
        if (x1 <= x0 || y1 <= y0)
            return Rect {};
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    bool holds(const Rect& outer, const Rect& inner)
    {
        // The slack absorbs rounding in converted coordinates.
        constexpr double slack = 0.01;
        return !outer.isEmpty() && inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack
            && inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
    }

    std::string named(const View& view)
    {
        std::string n = view.className();
        if (!view.identifier().empty())
            n += "#" + view.identifier();
        return n;
    }

    // The window's subviews from the last full-screen presented screen on: what lies beneath it
    // is covered.
    size_t presentedFrom(const std::vector<std::shared_ptr<View>>& children)
    {
        // Searching from the end finds the topmost such screen. 0 stands both for none and for the
        // first subview; either way nothing lies beneath, so m_presented stays null.
        for (size_t i = children.size(); i-- > 0;)
            if (const bool* full = children[i]->associated<bool>("ui.fullScreenPresentation"); full && *full && !children[i]->isHidden())
                return i;
        return 0;
    }

}

Sight::Sight(Window& window)
    : m_window(window)
{
    // Must come before the subviews are read, as layout sets the frames that the walk measures.
    window.layoutIfNeeded();
    const auto& children = window.subviews();
    m_presentedFrom = presentedFrom(children);
    if (m_presentedFrom > 0)
        m_presented = children[m_presentedFrom].get();
    const Rect screen = window.convertRectTo(window.bounds(), nullptr);
    // The null clipper stands for the window's edge, and the window's own alpha starts the product
    // passed down.
    for (size_t i = m_presentedFrom; i < children.size(); ++i)
        walk(*children[i], screen, nullptr, window.alpha(), Unseen::None, nullptr);
}

void Sight::walk(const View& view, const Rect& clip, const View* clipper, double alpha, Unseen inherited, const View* inheritedBy)
{
    const size_t index = m_entries.size();
    m_index[&view] = index;
    // index + 1 is the right subtree end for a view without entries below it, including one that
    // returns early here.
    Entry e { &view, index + 1, view.convertRectTo(view.bounds(), nullptr), Rect {}, inherited, inheritedBy, false, Rect {} };
    const Layer& layer = view.layer();
    const Transform& t = view.transform();
    if (view.isHidden() || layer.hidden || t.scaleX == 0 || t.scaleY == 0 || layer.transformScale == 0) {
        e.why = Unseen::Hidden;
        e.by = &view;
        // The subviews get no entries; of answers for them through this one.
        m_entries.push_back(e);
        return;
    }
    const double own = view.alpha() * layer.opacity;
    alpha *= own;
    // The product counts as well as the view's own value: 0.1 inside 0.05 gives 0.005, and the
    // view where it falls below 0.01 is named as the cause.
    if (own < 0.01 || alpha < 0.01) {
        e.why = Unseen::Transparent;
        e.by = &view;
        m_entries.push_back(e);
        return;
    }
    e.visible = intersection(e.rect, clip);
    // Tested before clipping, because an empty rectangle also has an empty intersection and would
    // be reported as clipped. An inherited reason takes precedence over both.
    if (e.why == Unseen::None && e.rect.isEmpty()) {
        e.why = Unseen::ZeroSize;
        e.by = &view;
    }
    if (e.why == Unseen::None && e.visible.isEmpty()) {
        e.why = Unseen::Clipped;
        e.by = clipper;
    }
    if (e.why == Unseen::None && alpha >= 0.99 && !layer.mask) {
        const auto& background = view.backgroundColor() ? view.backgroundColor() : layer.backgroundColor;
        if (background && background->alpha >= 0.99) {
            const double r = std::max(0.0, layer.cornerRadius);
            e.covers = true;
            // Insetting by the radius on all sides leaves out the corners: a 100 × 50 view with
            // radius 10 covers only its middle 80 × 30. A radius that leaves no middle makes it no
            // cover.
            e.coverRect = intersection(e.visible, e.rect.insetBy(EdgeInsets { r, r, r, r }));
            e.covers = !e.coverRect.isEmpty();
        }
    }
    if (e.why != Unseen::None)
        e.visible = Rect {};
    m_entries.push_back(e);
    if (e.covers)
        m_covers.push_back(index);
    // What a superview's lack of size or sight passes on: a view inside one of zero size is not
    // seen either; clipping is measured for each view against what its superviews leave.
    const Unseen passed = m_entries[index].why == Unseen::ZeroSize ? Unseen::ZeroSize : Unseen::None;
    const View* passedBy = passed == Unseen::ZeroSize ? m_entries[index].by : nullptr;
    // Without clipping the subviews keep the outer clip, so they can be seen outside this view's
    // rectangle.
    const Rect childClip = view.clipsToBounds() ? intersection(clip, m_entries[index].rect) : clip;
    const View* childClipper = view.clipsToBounds() ? &view : clipper;
    const auto children = view.subviews();
    for (const auto& child : children)
        walk(*child, childClip, childClipper, alpha, passed, passedBy);
    // Known only after the subviews are walked. It is written by index because their push_back
    // calls may have moved the entries.
    m_entries[index].subtreeEnd = m_entries.size();
}

Sighting Sight::coverOf(size_t index) const
{
    const Entry& e = m_entries[index];
    // m_covers is in ascending order, so the search starts past the view's own subtree. For a view
    // at 3 whose subtree ends at 6, covers 4 and 5 are its own subviews and are skipped.
    auto from = std::lower_bound(m_covers.begin(), m_covers.end(), e.subtreeEnd);
    for (auto it = from; it != m_covers.end(); ++it) {
        const Entry& cover = m_entries[*it];
        // A single cover has to hold the whole visible part; covers that hide it only together do
        // not count.
        if (holds(cover.coverRect, e.visible))
            return Sighting { Unseen::Covered, cover.view };
    }
    return Sighting {};
}

Sighting Sight::of(const View& view) const
{
    // The walk starts at the subviews, so the window has no entry.
    if (&view == &m_window)
        return Sighting {};
    if (auto it = m_index.find(&view); it != m_index.end()) {
        const Entry& e = m_entries[it->second];
        if (e.why != Unseen::None)
            return Sighting { e.why, e.by };
        return coverOf(it->second);
    }
    // Not reached by the walk: beneath a full-screen presented screen, inside a hidden or
    // transparent view, or not on this window at all.
    const View* top = &view;
    for (const View* v = view.superview(); v; v = v->superview()) {
        // The nearest superview with an entry is the hidden or transparent one where the walk
        // stopped.
        if (auto it = m_index.find(v); it != m_index.end())
            return Sighting { m_entries[it->second].why, m_entries[it->second].by };
        top = v;
    }
    // Reaching the window without meeting an entry means the view's branch was left out, beneath
    // the presented screen. Any other top is off this window, which reason recognises by the null
    // view.
    if (top == &m_window && m_presented)
        return Sighting { Unseen::Covered, m_presented };
    return Sighting { Unseen::Hidden, nullptr };
}

Rect Sight::visiblePart(const View& view) const
{
    auto it = m_index.find(&view);
    if (it == m_index.end() || !of(view))
        return Rect {};
    return m_entries[it->second].visible;
}

std::string Sight::reason(const View& view, const Sighting& s)
{
    // Tells a view's own state from one inherited from a superview.
    const bool itself = s.by == &view;
    switch (s.why) {
    case Unseen::None:
        return "seen";
    case Unseen::Hidden:
        if (!s.by)
            return "not on the window";
        return itself ? "hidden" : "inside hidden " + named(*s.by);
    case Unseen::Transparent:
        return itself ? "fully transparent" : "inside fully transparent " + named(*s.by);
    case Unseen::ZeroSize:
        return itself ? "zero size" : "inside " + named(*s.by) + ", which has zero size";
    case Unseen::Clipped:
        return s.by ? "clipped away by " + named(*s.by) : "outside the window";
    case Unseen::Covered: {
        // Where the cover lies tells it from others of its name (two sheets of one class).
        const Rect at = s.by->convertRectTo(s.by->bounds(), nullptr);
        return "covered by " + named(*s.by) + " at " + rectText(at);
    }
    }
    return {};
}

}
