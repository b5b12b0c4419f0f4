#pragma once

#include "platform/render/Picture.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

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

// Changes to nothing but a view's content (a movie's next frame), told apart from every other
// change, so that a picture drawn again and again (a window's) is drawn again only where such
// views lie. Main thread.
class ContentChanges {
public:
    // `view`'s content changed and nothing else of it: it is marked for drawing
    // (ui::View::setNeedsDisplay) and counted here.
    static void changed(ui::View& view);
    // A main-loop task whose only work is changing views' content this way begins (the player's
    // frame ticks and arrivals).
    static void taskBegins();
    static uint64_t changes();
    static uint64_t tasks();
    // The views changed since the last call (each once), forgotten here.
    static std::vector<std::weak_ptr<ui::View>> take();
};

// The part of a picture drawn again, in pixels.
struct PixelArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool whole = false;
    bool empty() const { return width <= 0 || height <= 0; }
};

// A view drawn into the same picture again and again (the frames of a window): as redraw(), but
// when all that changed since the last drawing is the content of views that said so
// (ContentChanges), and nothing else ran on the main loop, only their rectangles are drawn again
// (with everything over and under them there; what lies over a single such view is drawn once
// and laid over its new content again while nothing else changes). Holds one such picture; main
// thread.
class Redrawer {
public:
    // Returns what was drawn: the whole picture, or the changed views' rectangles (nothing when
    // none of them shows).
    PixelArea redraw(ui::View& view, Picture& picture, double scale);
    // The next drawing is whole (the picture was shown elsewhere, or changed outside).
    void invalidate() { m_whole = true; }

private:
    bool m_whole = true;
    const ui::View* m_view = nullptr;
    // What lies over the one view whose content changed (its overlay, slider and labels), drawn
    // once on a clear ground while nothing else changes.
    Picture m_over;
    const ui::View* m_overOf = nullptr;
    uint64_t m_tasks = 0, m_changes = 0, m_contentTasks = 0, m_contentChanges = 0;
};

}

namespace ui {

// A picture of the view (or window) at `scale`: a PNG image (cairo's writer) of the view's size
// in points, with pixels scale × points.
ImagePtr snapshot(View& view, double scale = 2);

}
