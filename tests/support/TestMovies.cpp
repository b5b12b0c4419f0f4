/*
 * Draws a test movie frame by frame with cairo, and gives tests the means to check it. Each
 * frame's time picks both its background and the square's place, so a test can work out the
 * expected colour from background() and compare it with nearColor.
 */
#include "TestMovies.h"

#include "platform/sdk/media/Video.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace testing_support {

ui::Color KnownClip::background(double seconds)
{
    // Each bound belongs to the later colour: 0.9 is red, 1.0 is green.
    if (seconds < 1)
        return ui::Color::rgba(1, 0, 0);
    if (seconds < 2)
        return ui::Color::rgba(0, 1, 0);
    if (seconds < 3)
        return ui::Color::rgba(0, 0, 1);
    return ui::Color::rgba(1, 1, 0);
}

bool KnownClip::write(const std::string& path, double seconds, int fps, std::string* error)
{
    std::string why;
    auto writer = media::VideoWriter::open(path, kWidth, kHeight, fps, why);
    if (!writer) {
        if (error)
            *error = why;
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Rounded, not cut off: 0.29 s at 100 fps may multiply to just under 29 and would lose a
    // frame.
    const int frames = static_cast<int>(std::lround(seconds * fps));
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        const double t = double(i) / fps;
        const ui::Color c = background(t);
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_paint(cr);
        const double side = kWidth / 4.0;
        cairo_set_source_rgb(cr, 1, 1, 1);
        // For 4 s at 10 fps, the square is 18 wide and its left edge runs from 0 to 52.65, just
        // short of 54.
        cairo_rectangle(cr, (kWidth - side) * (t / seconds), 0, side, side);
        cairo_fill(cr);
        // Cairo must finish its drawing before the pixels are read directly.
        cairo_surface_flush(surface);
        ok = writer->addFrame(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), kWidth, kHeight, why);
    }
    // finish stands first so that it runs even after a frame has failed.
    ok = writer->finish(why) && ok;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!ok && error)
        *error = why;
    return ok;
}

std::string ownTempFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("firna-" + std::to_string(::getpid()) + "-" + name)).string();
}

bool nearColor(const ui::Color& a, const ui::Color& b, double tolerance)
{
    // Alpha isn't compared.
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance && std::fabs(a.blue - b.blue) <= tolerance;
}

}
