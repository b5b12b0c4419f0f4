#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;

namespace render {

// The cairo source set to a colour.
void setSource(cairo_t* cr, const ui::Color& colour);

// A rectangle with some corners rounded (top-left 1, top-right 2, bottom-left 4, bottom-right 8)
// as a new sub-path; the radius is kept within half the shorter side.
void roundedRect(cairo_t* cr, const ui::Rect& r, double radius, unsigned corners = 0xF);

}
