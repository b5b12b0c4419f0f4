#pragma once

#include "platform/render/Picture.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;

namespace ui {
class View;
}

// Drawing the view tree: every view inside the frame the layout gave it, as the phone would show
// it — backgrounds, corners, borders, shadows, gradient layers, texts, pictures, the controls'
// own looks, maps as their lines and markers, and what views draw themselves.
namespace render {

// The view and its subtree at `scale` pixels a point, over its bounds. A window's picture has a
// white ground; any other view's is transparent where nothing is drawn. Lays the tree out first.
Picture draw(ui::View& view, double scale = 2);

// The same into `picture`, reusing its pixels when it has the size already (a window's or a
// video's frames, drawn again and again).
void redraw(ui::View& view, Picture& picture, double scale);

// Draws the view into a cairo context whose user space is the view's bounds (its own
// coordinates): what draw() does, for callers with a surface of their own.
void drawInto(cairo_t* cr, ui::View& view);

}

namespace ui {

// A picture of the view (or window) at `scale`: a PNG image (cairo's writer) of the view's size
// in points, with pixels scale × points.
ImagePtr snapshot(View& view, double scale = 2);

}
