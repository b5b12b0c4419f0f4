/*
 * Reads and changes the edges, centre and size of a frame by arithmetic on its origin and size.
 * Each setter works on a copy and returns it, so a caller must assign the result for it to take
 * effect. The edge and centre setters move the origin and keep the size; the size setters keep the
 * origin.
 */
#pragma once

// The view category's frame accessors, as helpers over a frame rectangle (in the superview's
// points). Views apply them to their frame: `view->setFrame(ViewFrame::setRight(view->frame(), 300))`.

#include "platform/ui/Geometry.h"

namespace ViewFrame {

inline double x(const ui::Rect& f) { return f.origin.x; }
inline double left(const ui::Rect& f) { return f.origin.x; }
inline double y(const ui::Rect& f) { return f.origin.y; }
inline double top(const ui::Rect& f) { return f.origin.y; }
inline double right(const ui::Rect& f) { return f.origin.x + f.size.width; }
inline double bottom(const ui::Rect& f) { return f.origin.y + f.size.height; }
inline double centerX(const ui::Rect& f) { return f.origin.x + f.size.width / 2; }
inline double centerY(const ui::Rect& f) { return f.origin.y + f.size.height / 2; }
inline double width(const ui::Rect& f) { return f.size.width; }
inline double height(const ui::Rect& f) { return f.size.height; }
inline ui::Size size(const ui::Rect& f) { return f.size; }
inline ui::Point origin(const ui::Rect& f) { return f.origin; }

// Each setter returns the changed frame; what the table does not move stays.
inline ui::Rect setX(ui::Rect f, double v)
{
    f.origin.x = v;
    return f;
}
inline ui::Rect setLeft(ui::Rect f, double v) { return setX(f, v); }
inline ui::Rect setY(ui::Rect f, double v)
{
    f.origin.y = v;
    return f;
}
inline ui::Rect setTop(ui::Rect f, double v) { return setY(f, v); }
inline ui::Rect setRight(ui::Rect f, double v)
{
    // The size stays and the frame moves: width 100 with the right edge at 300 gives x = 200.
    f.origin.x = v - f.size.width;
    return f;
}
inline ui::Rect setBottom(ui::Rect f, double v)
{
    f.origin.y = v - f.size.height;
    return f;
}
inline ui::Rect setCenterX(ui::Rect f, double v)
{
    // Width 100 centred on 150 gives x = 100.
    f.origin.x = v - f.size.width / 2;
    return f;
}
inline ui::Rect setCenterY(ui::Rect f, double v)
{
    f.origin.y = v - f.size.height / 2;
    return f;
}
inline ui::Rect setWidth(ui::Rect f, double v)
{
    // The left edge stays, so the right one moves: x 200 widened from 100 to 120 ends at 320, not
    // 300. Set the width before setRight or setCenterX.
    f.size.width = v;
    return f;
}
inline ui::Rect setHeight(ui::Rect f, double v)
{
    f.size.height = v;
    return f;
}
inline ui::Rect setSize(ui::Rect f, ui::Size v)
{
    f.size = v;
    return f;
}
inline ui::Rect setOrigin(ui::Rect f, ui::Point v)
{
    f.origin = v;
    return f;
}

}
