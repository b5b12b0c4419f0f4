#pragma once
// The benchmarks' movie: SECONDS at the demo's size and rate (720 × 1280, 30 fps), a gradient
// with a square moving across it, written once a process into the temporary folder.
#include "platform/sdk/media/Video.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::string writeMovie(int seconds)
{
    const std::string file = (std::filesystem::temp_directory_path() / ("firna-bench-" + std::to_string(seconds) + "s.mp4")).string();
    std::string error;
    auto writer = media::VideoWriter::open(file, 720, 1280, 30, error);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 720, 1280);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; writer && i < seconds * 30; ++i) {
        cairo_set_source_rgb(cr, 0.2, 0.4 + 0.3 * (i % 90) / 90.0, 0.8);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, (i * 7) % 620, 200 + (i * 3) % 900, 100, 100);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        writer->addFrame(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), 720, 1280, error);
    }
    if (writer)
        writer->finish(error);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return file;
}

}
