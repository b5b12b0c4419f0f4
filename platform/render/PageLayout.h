#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

// A page laid out for drawing: the web view holds one for the HTML it shows. The drawing side
// (platform/render) provides it through the factory; without one a page is text only (its
// readable lines, for the dump and the driver), as on a machine that draws nothing.
class PageLayout {
public:
    virtual ~PageLayout() = default;

    // Lays the page out `width` points wide; returns its height in points. A layout may be made
    // off the main loop: the height is then the one known so far (0 before the first layout is
    // done), and `changed` tells when the page laid out at that width has arrived.
    virtual double layout(double width) = 0;
    // Draws the part `clip` (page coordinates) into the drawing context `target` (a cairo_t),
    // whose origin is the page's top left. `drawImage` draws a picture of the page in a box.
    virtual void draw(void* target, const ui::Rect& clip, const std::function<void(const ui::ImagePtr&, const ui::Rect&)>& drawImage) = 0;

    // The address of the link at `point` (page coordinates); "" when none is there.
    virtual std::string linkAt(ui::Point point) const = 0;
    // Where a link whose text holds `text` lies (the first one), in page coordinates.
    virtual std::optional<ui::Rect> linkShowing(const std::string& text) const = 0;
    // The HTML shown in the page's place when the page itself cannot be shown (a line saying
    // so: too much content, or a layout that ran past its time); empty while it shows its own.
    virtual std::string replacement() const { return {}; }

    // Tells the web view that the page changed its size (its layout arrived, a picture arrived).
    std::function<void()> changed;

    // Pictures of a page load through the app's picture loading (and its address rule); the
    // factory is given the page's HTML and base address.
    using Factory = std::function<std::unique_ptr<PageLayout>(const std::string& html, const std::string& baseURL)>;
    static void setFactory(Factory factory);
    // A layout of the page, or nothing when no drawing side is installed.
    static std::unique_ptr<PageLayout> make(const std::string& html, const std::string& baseURL);
};

}
