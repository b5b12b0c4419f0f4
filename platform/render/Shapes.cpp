/*
 * Sets a cairo source colour and lays rounded outlines into the current path; filling, stroking or
 * clipping is left to the caller.
 */
#include "platform/render/Shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

void setSource(cairo_t* cr, const ui::Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void roundedRect(cairo_t* cr, const ui::Rect& r, double radius, unsigned corners)
{
    // A 100 × 20 box asked for radius 30 gets 10; a negative radius becomes 0.
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    auto rr = [&](unsigned bit) { return (corners & bit) ? radius : 0.0; };
    cairo_new_sub_path(cr);
    double tl = rr(1), tr = rr(2), bl = rr(4), br = rr(8);
    cairo_move_to(cr, x + tl, y);
    cairo_line_to(cr, x + w - tr, y);
    // With y pointing down, growing angles turn clockwise, matching the outline's direction; a
    // square corner skips its arc, as its two lines already meet there.
    if (tr > 0)
        cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_line_to(cr, x + w, y + h - br);
    if (br > 0)
        cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_line_to(cr, x + bl, y + h);
    if (bl > 0)
        cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_line_to(cr, x, y + tl);
    if (tl > 0)
        cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}
