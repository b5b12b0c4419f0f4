/*
 * Turns a window or a single view into indented text, one line per view. Both entry points lay out
 * first and only then build the Sight, so the frames and the seen verdicts describe the same
 * layout. The recursive walk decides which views appear and in what order, the line helper formats
 * each one, and both append to one shared string.
 */
#include "platform/ui/Dump.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Sight.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

    // A null `sight` means no unseen note is written.
    void line(View& v, int depth, std::string& out, const Sight* sight)
    {
        std::string s(static_cast<size_t>(depth) * 2, ' ');
        s += v.className();
        if (!v.identifier().empty())
            s.append("#").append(v.identifier());
        if (auto* vc = v.viewController())
            s.append(" [").append(vc->className()).append("]");
        s.append(" ").append(rectText(v.frame()));
        ViewDescription d;
        v.describe(d);
        for (const auto& t : v.drawing().texts())
            if (!t.empty())
                d.quoted("drawn", t);
        if (sight)
            if (const Sighting seen = sight->of(v); !seen)
                d.quoted("unseen", Sight::reason(v, seen));
        for (const auto& p : d.parts())
            s += " " + p;
        out += s;
        out += "\n";
    }

    void walk(View& v, int depth, std::string& out, const Rect& windowBounds, bool isWindow, const Sight* sight)
    {
        // Returning before the line is written drops the whole subtree too, so a hidden root gives
        // no view lines.
        if (v.isHidden() || v.alpha() < 0.01)
            return;
        if (sight && !isWindow) {
            const Unseen why = sight->of(v).why;
            if (why == Unseen::Hidden || why == Unseen::Transparent)
                return;
        }
        if (!isWindow) {
            // Empty rectangles pass both tests below, so a zero-size view still gets its line and
            // its children are still visited.
            Rect r = v.convertRectTo(v.bounds(), nullptr);
            if (v.window() && !r.isEmpty() && !r.intersects(windowBounds))
                return;
            if (auto* parent = v.superview(); parent && parent->clipsToBounds()) {
                Rect f = v.frame();
                Rect pb = parent->bounds();
                if (!f.isEmpty() && !f.intersects(pb))
                    return;
            }
        }
        line(v, depth, out, isWindow ? nullptr : sight);
        if (!v.dumpsSubviews())
            return;
        // This is a copy, so sorting it leaves the view's own drawing order alone.
        auto children = v.subviews();
        if (dynamic_cast<TableView*>(&v) || dynamic_cast<CollectionView*>(&v)) {
            // Lists keep their cells in reuse order; a reader wants the rows top to bottom.
            std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
                // Top edge first, then left edge: cells at (160,0), (0,44), (0,0) come out as
                // (0,0), (160,0), (0,44).
                Rect fa = a->frame(), fb = b->frame();
                return fa.minY() != fb.minY() ? fa.minY() < fb.minY() : fa.minX() < fb.minX();
            });
        }
        size_t start = 0;
        if (isWindow) {
            // Everything beneath the last full-screen presented screen is covered.
            for (size_t i = children.size(); i-- > 0;) {
                if (children[i]->associated<bool>("ui.fullScreenPresentation") && !children[i]->isHidden()) {
                    start = i;
                    break;
                }
            }
        }
        for (size_t i = start; i < children.size(); ++i)
            walk(*children[i], depth + 1, out, windowBounds, false, sight);
    }

}

std::string dump(Window& window)
{
    window.layoutIfNeeded();
    const Sight sight(window);
    std::string out;
    walk(window, 0, out, window.bounds(), true, &sight);
    if (Keyboard::shared().isVisible()) {
        out += "Keyboard " + rectText(Keyboard::shared().frame());
        if (!Keyboard::shared().toolbarDoneTitle().empty())
            out += " toolbar=" + ViewDescription::quote(Keyboard::shared().toolbarDoneTitle());
        out += "\n";
    }
    return out;
}

std::string dump(View& view)
{
    view.layoutIfNeeded();
    std::string out;
    Rect bounds = view.window() ? view.window()->bounds() : view.convertRectTo(view.bounds(), nullptr);
    // A view outside a window has no Sight, so only its own hidden, alpha and superview clipping
    // tests apply.
    if (Window* window = view.window()) {
        const Sight sight(*window);
        walk(view, 0, out, bounds, false, &sight);
    } else {
        walk(view, 0, out, bounds, false, nullptr);
    }
    return out;
}

}
