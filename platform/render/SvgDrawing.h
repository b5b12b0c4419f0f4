#pragma once

// What the picture module (libfirna-svg.so, on librsvg) offers the program: drawing an SVG file
// into a cairo context. Loaded when the first named picture is drawn; sizes are read without it.

#include <optional>
#include <string>
#include <utility>

typedef struct _cairo cairo_t;

namespace render {

inline constexpr int kSvgDrawingVersion = 1;

class SvgDrawing {
public:
    virtual ~SvgDrawing() = default;
    // Draws the file stretched to `width` × `height` pixels at the context's origin.
    virtual bool draw(const std::string& path, cairo_t* cr, int width, int height, std::string& error) const = 0;
    // The file's own size in pixels, as the drawing library reads it (absent without one).
    virtual std::optional<std::pair<double, double>> intrinsicSize(const std::string& path) const = 0;
};

// The module's interface, loaded on first use; null with `error` when it cannot be.
const SvgDrawing* svgDrawing(std::string& error);

// The size an SVG file gives itself in pixels: its root's width and height in absolute units
// (96 pixels an inch); absent when either is missing, relative or unreadable. Read from the
// file's text alone.
std::optional<std::pair<double, double>> svgSize(const std::string& path);

}
