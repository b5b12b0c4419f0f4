#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

class TextPainter;

// What a view that draws its own content draws with: the cairo context, in the view's own
// coordinates and clipped as the renderer clips the view, and the renderer's ways of drawing
// pictures and text.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual cairo_t* context() = 0;
    virtual TextPainter& text() = 0;
    // A picture in `box`, placed by `mode` as an image view places it.
    virtual void drawImage(const ui::ImagePtr& image, const ui::Rect& box, ui::ContentMode mode) = 0;
    // The pixels of `surface` (`natural` points in size) in `box` by `mode`. A movie's frame gives
    // its own `frame` too: placed by `natural`'s shape, it is copied pixel for pixel when it
    // already has the size it takes on screen, else scaled once to that size and kept while it
    // shows. Returns the size in pixels the frame takes on screen (0 × 0 for a picture that is
    // not a frame, or a frame drawn turned or skewed).
    virtual ui::Size drawSurface(cairo_surface_t* surface, ui::Size natural, const ui::Rect& box, ui::ContentMode mode,
        const std::shared_ptr<const void>& frame)
        = 0;
};

// A view whose content the renderer does not know: a map, a movie, a web page. The renderer draws
// its background, border and subviews as for any view, and between them asks it for its content.
class DrawnView {
public:
    virtual ~DrawnView() = default;
    virtual void drawContent(Canvas& canvas, const ui::Rect& bounds) const = 0;
};

}
