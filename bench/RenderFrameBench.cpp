// Drawing a frame: the mine tab at 2× (750 × 1334 pixels) ÷ a plain cairo fill of the same
// pixel area.
#include "BenchRatios.h"

#include "firna/account/mine/FNMyMineVC.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

namespace {

void renderMineTab(benchmark::State& state)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    window->setRootViewController(ui::NavigationController::create(std::make_shared<FNMyMineVC>()));
    window->makeKeyAndVisible();
    core::RunLoop::main().runPending();
    window->layoutIfNeeded();
    // The frames of a window or a video reuse their pixels, as here.
    render::Picture picture;
    for (auto _ : state) {
        render::redraw(*window, picture, 2);
        benchmark::DoNotOptimize(picture.surface());
    }
}
BENCHMARK(renderMineTab)->Unit(benchmark::kMicrosecond);

void fillSameArea(benchmark::State& state)
{
    render::Picture picture(750, 1334, 2);
    cairo_t* cr = cairo_create(picture.surface());
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 0.93, 0.95, 0.96);
        cairo_rectangle(cr, 0, 0, 750, 1334);
        cairo_fill(cr);
        cairo_surface_flush(picture.surface());
        benchmark::DoNotOptimize(picture.surface());
    }
    cairo_destroy(cr);
}
BENCHMARK(fillSameArea)->Unit(benchmark::kMicrosecond);

bench::RegisterRatio ratio("render_frame", "renderMineTab", "fillSameArea");

}
