// Drawing the snow map with its tiles: the screen at 2× (750 × 1334 pixels) over the demo's
// satellite tiles of 北大湖, at the fractional zoom its routes are framed at, the tiles in the
// memory cache, the resort's seven routes and the own marker on it ÷ a plain cairo fill of the
// same pixel area.
#include "BenchRatios.h"

#include "firna/snowmap/FNSnowMapVC.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DevServer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <nlohmann/json.hpp>

namespace {

void renderSnowMapWithTiles(benchmark::State& state)
{
    auto document = storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json");
    auto demo = document ? devserver::DemoMapService::create(*document) : nullptr;
    const auto* place = demo ? demo->place("1") : nullptr;
    if (!place) {
        state.SkipWithError("no demo map");
        return;
    }
    const std::string pattern = "https://tiles.bench.example/{z}/{x}/{y}.png";
    core::Settings::set("FIRNA_MAP_TILES_SATELLITE", pattern);
    auto screen = std::make_shared<FNSnowMapVC>();
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    window->setRootViewController(ui::NavigationController::create(screen));
    window->makeKeyAndVisible();
    core::RunLoop::main().runPending();
    // The resort's routes, framed as the screen frames them.
    auto routes = nlohmann::json::array();
    for (const auto& piste : place->pistes) {
        auto gps = nlohmann::json::array();
        for (const auto& c : piste.points)
            gps.push_back({ c.longitude, c.latitude });
        routes.push_back({ { "gps", gps.dump() } });
    }
    screen->initPolyLineDataWithGpsData(routes.dump());
    window->layoutIfNeeded();
    // Every tile the camera needs, and its margin, in the memory cache.
    auto* shown = dynamic_cast<maps::MapView*>(ui::Driver(window.get()).find("#mapView"));
    if (!shown) {
        state.SkipWithError("no map on screen");
        return;
    }
    auto& map = *shown;
    auto cover = maps::coverView(map.centerCoordinate(), map.zoomLevel(), map.bounds().size, maps::TileLayer::kMargin);
    for (const auto& tile : cover.tiles)
        if (auto png = demo->tile("satellite", tile.key.z, tile.key.x, tile.key.y))
            if (auto image = ui::Image::fromData(*png))
                maps::TileMemory::shared().insert(maps::tileAddress(pattern, tile.key), *image);
    window->layoutIfNeeded();
    if (map.tileLayer().shownCount() != map.tileLayer().viewCount() || map.tileLayer().viewCount() == 0) {
        state.SkipWithError("the tiles are not all in memory");
        return;
    }
    render::Picture picture;
    for (auto _ : state) {
        render::redraw(*window, picture, 2);
        benchmark::DoNotOptimize(picture.surface());
    }
    state.counters["tiles"] = static_cast<double>(map.tileLayer().viewCount());
    state.counters["zoom"] = map.zoomLevel();
    core::Settings::clear("FIRNA_MAP_TILES_SATELLITE");
    maps::TileMemory::shared().clear();
}
BENCHMARK(renderSnowMapWithTiles)->Unit(benchmark::kMicrosecond);

// The same 750 × 1334 cairo fill as render_frame's (RenderFrameBench.cpp).
bench::RegisterRatio ratio("map_frame", "renderSnowMapWithTiles", "fillSameArea");

}
