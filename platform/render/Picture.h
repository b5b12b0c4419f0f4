#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// A drawn picture: pixels (cairo's 32-bit premultiplied ARGB), its size in pixels and how many
// pixels make a point. Copies share the pixels.
class Picture {
public:
    Picture() = default;
    // A transparent picture of `width` × `height` pixels.
    Picture(int width, int height, double scale = 1);
    // Takes over a cairo image surface (its reference).
    Picture(cairo_surface_t* surface, double scale);

    bool isNull() const { return !m_surface; }
    int width() const;
    int height() const;
    double scale() const { return m_scale; }
    ui::Size pointSize() const { return ui::Size { width() / m_scale, height() / m_scale }; }
    cairo_surface_t* surface() const { return m_surface.get(); }

    // The colour of the pixel (un-premultiplied); clear outside the picture.
    ui::Color pixel(int x, int y) const;
    // The colour at a point, in points.
    ui::Color colorAt(ui::Point point) const { return pixel(static_cast<int>(point.x * m_scale), static_cast<int>(point.y * m_scale)); }
    // Pixels as RGBA bytes, rows top to bottom, un-premultiplied.
    std::vector<uint8_t> rgba() const;

    // PNG bytes, written at the fast compression level of screen pictures; empty for a null picture.
    std::string png() const;
    // Writes the PNG file atomically. False with `error` set when it cannot be written.
    bool writePng(const std::string& path, std::string* error = nullptr) const;
    // Reads a PNG file; a null picture when it is not one.
    static Picture readPng(const std::string& path, double scale = 1);

    // The share of pixels whose colour differs from the other picture's by more than
    // `tolerance` (0–255 on any channel); 1 when the sizes differ.
    double differenceFrom(const Picture& other, int tolerance) const;

private:
    std::shared_ptr<cairo_surface_t> m_surface;
    double m_scale = 1;
};

}
