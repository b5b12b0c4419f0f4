#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>

namespace ui {

class View;

// A small layout helper: a view's frame given by distances to its superview's edges (and to a
// sibling above it), applied every time the superview lays out, in subview order.
//   ui::pin(*title, ui::Pin().top(36).centerX(0));
//   ui::pin(*okButton, ui::Pin().left(25).right(25).height(55).below(contentLabel, 25));
// Per axis: both edges give position and size; one edge with a size, or a centre offset with a
// size, give the position; a missing size is the view's natural size (intrinsicContentSize),
// else its current size; a natural width is never more than the room from the given edge (or
// around the centre) to the superview's other side. right and bottom are distances inward from
// the superview's edges.
struct Pin {
    Pin& left(double v)
    {
        leftEdge = v;
        return *this;
    }
    Pin& right(double v)
    {
        rightEdge = v;
        return *this;
    }
    Pin& top(double v)
    {
        topEdge = v;
        return *this;
    }
    Pin& bottom(double v)
    {
        bottomEdge = v;
        return *this;
    }
    Pin& width(double v)
    {
        widthValue = v;
        return *this;
    }
    Pin& height(double v)
    {
        heightValue = v;
        return *this;
    }
    Pin& size(Size s)
    {
        widthValue = s.width;
        heightValue = s.height;
        return *this;
    }
    Pin& centerX(double offset)
    {
        centerXOffset = offset;
        return *this;
    }
    Pin& centerY(double offset)
    {
        centerYOffset = offset;
        return *this;
    }
    // The top follows a sibling's bottom edge plus `gap` (in place of top()).
    Pin& below(const std::shared_ptr<View>& sibling, double gap)
    {
        belowView = sibling;
        belowGap = gap;
        return *this;
    }

    std::optional<double> leftEdge, rightEdge, topEdge, bottomEdge;
    std::optional<double> widthValue, heightValue;
    std::optional<double> centerXOffset, centerYOffset;
    std::weak_ptr<View> belowView;
    double belowGap = 0;
};

void pin(View& view, Pin pin);
void unpin(View& view);
// Places the pinned subviews of `superview` (View::layoutIfNeeded calls it after layoutSubviews).
void applyPins(View& superview);

}
