/*
 * Stores a Pin on the view as an associated value and turns it into a frame when the superview
 * lays out. applyPins() solves each axis separately through axis(), which works from 0 to the room
 * available; the bounds origin is added afterwards.
 */
#include "platform/ui/Pin.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    constexpr const char* Key = "ui.pin";

    // `keepInside`: a natural size is no larger than the room from the given edge (or around the
    // centre) to the other side, so a label of a long text stays within its superview and ends
    // with an ellipsis there.
    void axis(std::optional<double> start, std::optional<double> end, std::optional<double> size, std::optional<double> center,
        double room, double natural, double current, double currentPos, double& pos, double& len, bool keepInside = false)
    {
        // An explicit size wins over two edges: with room 300 and 25 on both sides the length is
        // 250, but a given size of 100 stays 100 and the start edge places it.
        len = size ? *size : (start && end ? room - *start - *end : (natural >= 0 ? natural : current));
        if (keepInside && !size && !(start && end) && natural >= 0 && room > 0) {
            // A centre offset costs room on both sides: 320 points with an offset of 50 allow 220.
            const double allowed = start ? room - *start : end ? room - *end
                : center                                       ? room - 2 * std::abs(*center)
                                                               : room;
            len = std::min(len, std::max(0.0, allowed));
        }
        if (start)
            pos = *start;
        else if (end)
            pos = room - *end - len;
        else if (center)
            pos = (room - len) / 2 + *center;
        else
            pos = currentPos;
    }
}

void pin(View& view, Pin p)
{
    view.setAssociatedValue(Key, std::move(p));
    if (auto* s = view.superview())
        s->setNeedsLayout();
}

// The frame stays as last placed.
void unpin(View& view) { view.removeAssociatedValue(Key); }

void applyPins(View& superview)
{
    Rect b = superview.bounds();
    for (const auto& child : superview.subviews()) {
        const Pin* p = child->associated<Pin>(Key);
        if (!p)
            continue;
        Size natural = child->intrinsicContentSize();
        Rect f = child->frame();
        double x, w, y, h;
        axis(p->leftEdge, p->rightEdge, p->widthValue, p->centerXOffset, b.width(), natural.width, f.width(), f.x(), x, w, true);
        std::optional<double> top = p->topEdge;
        // A sibling that is gone or sits in another superview is ignored, and topEdge applies. Its
        // frame is read as it stands, so a pinned sibling must come earlier among the subviews.
        if (auto sibling = p->belowView.lock(); sibling && sibling->superview() == &superview)
            top = sibling->frame().maxY() - b.y() + p->belowGap;
        axis(top, p->bottomEdge, p->heightValue, p->centerYOffset, b.height(), natural.height, f.height(), f.y(), y, h);
        child->setFrame(Rect(b.x() + x, b.y() + y, w, h));
    }
}

}
