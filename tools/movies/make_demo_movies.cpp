// Draws the demo's movies: a skier going down a slope in the shade of a dusk sky, between trees,
// a few seconds at a phone's portrait size (dark under the top bar and the lower third, where the
// post's white texts lie), encoded with the app's own movie writer (H.264).
//
//   make_demo_movies OUTPUT_FOLDER [SECONDS]
//
// writes OUTPUT_FOLDER/ski.mov (QuickTime) and OUTPUT_FOLDER/ski.mp4 (MPEG-4).
#include "platform/sdk/media/Video.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kRate = 30;

void drawTree(cairo_t* cr, double x, double y, double size)
{
    cairo_set_source_rgb(cr, 0.2, 0.14, 0.1);
    cairo_rectangle(cr, x - size * 0.06, y - size * 0.2, size * 0.12, size * 0.2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.06, 0.2, 0.15);
    for (int i = 0; i < 3; ++i) {
        double top = y - size * (0.45 + 0.3 * i), width = size * (0.5 - 0.12 * i);
        cairo_move_to(cr, x, top - size * 0.35);
        cairo_line_to(cr, x - width, top + size * 0.1);
        cairo_line_to(cr, x + width, top + size * 0.1);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

// The scene at `t` seconds of `length`.
void drawFrame(cairo_t* cr, double t, double length)
{
    // A dusk sky, deep blue under the top bar, warm at the horizon.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight * 0.45);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.08, 0.16, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.3, 0.3, 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.92, 0.58, 0.48);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The low sun behind the far mountains, which stand in shade.
    cairo_set_source_rgb(cr, 1, 0.78, 0.5);
    cairo_arc(cr, 560, 470, 55, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.27, 0.28, 0.43);
    cairo_move_to(cr, 0, 560);
    cairo_line_to(cr, 160, 330);
    cairo_line_to(cr, 300, 500);
    cairo_line_to(cr, 470, 280);
    cairo_line_to(cr, 720, 540);
    cairo_line_to(cr, 720, 900);
    cairo_line_to(cr, 0, 900);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.62, 0.58, 0.7); // the last light on the peaks
    cairo_move_to(cr, 125, 380);
    cairo_line_to(cr, 160, 330);
    cairo_line_to(cr, 195, 380);
    cairo_close_path(cr);
    cairo_move_to(cr, 425, 340);
    cairo_line_to(cr, 470, 280);
    cairo_line_to(cr, 515, 340);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The slope in shade, falling from the upper left to the lower right, darker towards the
    // bottom where the post's white texts lie.
    cairo_pattern_t* snow = cairo_pattern_create_linear(0, 500, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(snow, 0, 0.5, 0.54, 0.7);
    cairo_pattern_add_color_stop_rgb(snow, 0.4, 0.3, 0.34, 0.48);
    cairo_pattern_add_color_stop_rgb(snow, 1, 0.14, 0.17, 0.26);
    cairo_set_source(cr, snow);
    cairo_move_to(cr, 0, 520);
    cairo_curve_to(cr, 260, 600, 460, 760, 720, 820);
    cairo_line_to(cr, 720, kHeight);
    cairo_line_to(cr, 0, kHeight);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(snow);
    // A band of forest along the slope's far edge, and trees beside the run passing by as the
    // camera follows the skier.
    for (int i = 0; i < 12; ++i)
        drawTree(cr, 20 + i * 62, 560 + i * 24 + 10 * std::sin(i * 1.7), 70 + 12 * (i % 3));
    const double drift = std::fmod(t * 140, 900);
    for (int i = 0; i < 5; ++i) {
        double y = 1500 - std::fmod(drift + i * 180, 900);
        drawTree(cr, i % 2 ? 90 : 640, y, 120);
    }
    // The skier: down the slope and across, with a trail in the snow.
    const double p = t / length;
    const double x = 140 + 440 * p + 40 * std::sin(t * 3);
    const double y = 700 + 330 * p;
    cairo_set_source_rgba(cr, 0.1, 0.13, 0.22, 0.5);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 140, 740);
    for (double s = 0; s <= t; s += 1.0 / kRate)
        cairo_line_to(cr, 140 + 440 * (s / length) + 40 * std::sin(s * 3), 700 + 330 * (s / length) + 40);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, 0.25 * std::cos(t * 3));
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2); // skis
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, -50, 42);
    cairo_line_to(cr, 55, 30);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.93, 0.27, 0.2); // jacket
    cairo_move_to(cr, -14, -40);
    cairo_line_to(cr, 18, -40);
    cairo_line_to(cr, 22, 5);
    cairo_line_to(cr, -18, 5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.25, 0.45); // trousers
    cairo_set_line_width(cr, 12);
    cairo_move_to(cr, -10, 4);
    cairo_line_to(cr, -16, 36);
    cairo_move_to(cr, 12, 4);
    cairo_line_to(cr, 16, 34);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.98, 0.8, 0.2); // helmet
    cairo_arc(cr, 2, -54, 15, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35); // poles
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, -14, -30);
    cairo_line_to(cr, -40, 30);
    cairo_move_to(cr, 18, -30);
    cairo_line_to(cr, 44, 24);
    cairo_stroke(cr);
    cairo_restore(cr);
}

bool writeMovie(const std::string& path, double seconds)
{
    std::string error;
    std::remove(path.c_str());
    auto writer = media::VideoWriter::open(path, kWidth, kHeight, kRate, error);
    if (!writer) {
        std::fprintf(stderr, "make_demo_movies: %s\n", error.c_str());
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const int frames = static_cast<int>(seconds * kRate);
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        drawFrame(cr, double(i) / kRate, seconds);
        cairo_surface_flush(surface);
        ok = writer->addFrame(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), kWidth, kHeight, error);
    }
    ok = writer->finish(error) && ok;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "make_demo_movies: %s: %s\n", path.c_str(), error.c_str());
    return ok;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_demo_movies OUTPUT_FOLDER [SECONDS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 4;
    if (!(seconds > 0 && seconds <= 60)) {
        std::fprintf(stderr, "make_demo_movies: SECONDS must be between 0 and 60\n");
        return 2;
    }
    for (const char* name : { "ski.mov", "ski.mp4" })
        if (!writeMovie(folder + "/" + name, seconds))
            return 1;
    return 0;
}
