#include "tools/devserver/DemoMapService.h"

#include "platform/core/Json.h"
#include "platform/render/Picture.h"
#include "platform/ui/ImageCodec.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include "platform/render/TextDrawing.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/storage/AtomicFile.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <numbers>

namespace devserver {

namespace {

    constexpr double kMetresPerDegree = 111320.0;

    double metresBetween(loc::Coordinate a, loc::Coordinate b)
    {
        double dx = (b.longitude - a.longitude) * kMetresPerDegree * std::cos((a.latitude + b.latitude) / 2 * std::numbers::pi / 180);
        double dy = (b.latitude - a.latitude) * kMetresPerDegree;
        return std::hypot(dx, dy);
    }

    loc::Coordinate middle(const DemoMapService::Place& p)
    {
        return { (p.summit.latitude + p.base.latitude) / 2, (p.summit.longitude + p.base.longitude) / 2 };
    }

    // [longitude, latitude(, height)]
    bool readPoint(const nlohmann::json& j, loc::Coordinate& out, double* height = nullptr)
    {
        if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number())
            return false;
        out = { j[1].get<double>(), j[0].get<double>() };
        if (height)
            *height = j.size() > 2 && j[2].is_number() ? j[2].get<double>() : 0;
        return out.isValid();
    }

    bool readPoints(const nlohmann::json& j, std::vector<loc::Coordinate>& out)
    {
        if (!j.is_array())
            return false;
        for (const auto& p : j) {
            loc::Coordinate c;
            if (!readPoint(p, c))
                return false;
            out.push_back(c);
        }
        return out.size() >= 2;
    }

    struct Rgb {
        double r, g, b;
    };
    Rgb rgb(int r, int g, int b) { return { r / 255.0, g / 255.0, b / 255.0 }; }
    void source(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

    Rgb pisteColour(const std::string& grade)
    {
        if (grade == "black")
            return rgb(30, 30, 34);
        if (grade == "red")
            return rgb(214, 50, 44);
        return rgb(36, 104, 214);
    }

    // Where a coordinate lies in the tile's own points (256 across).
    struct Projection {
        int z, x, y;
        double px(loc::Coordinate c) const { return maps::worldX(c.longitude, z) - x * maps::kTileSize; }
        double py(loc::Coordinate c) const { return maps::worldY(c.latitude, z) - y * maps::kTileSize; }
    };

    void tracePath(cairo_t* cr, const Projection& at, const std::vector<loc::Coordinate>& points, bool close)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, at.px(points[i]), at.py(points[i]));
            else
                cairo_line_to(cr, at.px(points[i]), at.py(points[i]));
        }
        if (close)
            cairo_close_path(cr);
    }

    // A text with a halo, centred on a point.
    void label(cairo_t* cr, const std::string& words, double x, double y, double size, Rgb ink, Rgb halo)
    {
        render::TextPainter painter(cr);
        const ui::Font font = ui::Font::boldSystem(size);
        const double width = painter.width(words, font) + 8, height = size * 1.6;
        const ui::Rect box(x - width / 2, y - height / 2, width, height);
        for (double dx : { -1.2, 0.0, 1.2 })
            for (double dy : { -1.2, 0.0, 1.2 })
                if (dx != 0 || dy != 0)
                    painter.drawLines({ words }, font, ui::Color { halo.r, halo.g, halo.b, 0.9 }, box.offsetBy(dx, dy), ui::TextAlignment::Center,
                        render::TextPainter::Vertical::Center);
        painter.drawLines({ words }, font, ui::Color { ink.r, ink.g, ink.b, 1 }, box, ui::TextAlignment::Center, render::TextPainter::Vertical::Center);
    }

    // Where a place's name is centred on a tile: on its label point (above its dot at the low
    // levels), unless the name would cover where a route's start or end mark stands. Those are
    // the places a skier's route starts and ends at: the ends of the pistes and lifts, and the
    // base; the app pins a 24-point mark on them. Then the name moves to the nearest place below
    // or above that keeps clear of every mark, or else beside them. The place is the same on
    // every tile of a level, so a name across tiles meets itself.
    ui::Point nameCentre(const DemoMapService::Place& p, const Projection& at, double width, double height, bool detailed)
    {
        constexpr double kMarkReach = 12 + 3; // half a mark and a margin, in points
        std::vector<ui::Point> marks { { at.px(p.base), at.py(p.base) } };
        for (const auto* lines : { &p.pistes, &p.lifts })
            for (const auto& line : *lines)
                for (const auto& end : { line.points.front(), line.points.back() })
                    marks.push_back({ at.px(end), at.py(end) });
        const ui::Point home { at.px(p.label), at.py(p.label) - (detailed ? 0 : 14) };
        auto clear = [&](ui::Point c) {
            for (const auto& m : marks)
                if (std::abs(m.x - c.x) < width / 2 + kMarkReach && std::abs(m.y - c.y) < height / 2 + kMarkReach)
                    return false;
            return true;
        };
        for (int step = 0; step <= 40; ++step) {
            // 0, +2, -2, +4, -4 ... points: below first, where the base's name is read.
            const double dy = (step + 1) / 2 * 2.0 * (step % 2 ? 1 : -1);
            if (clear({ home.x, home.y + dy }))
                return { home.x, home.y + dy };
        }
        for (double side : { 1.0, -1.0 }) {
            for (int step = 1; step <= 40; ++step)
                if (clear({ home.x + side * step * 4, home.y }))
                    return { home.x + side * step * 4, home.y };
        }
        return home;
    }

}

std::shared_ptr<DemoMapService> DemoMapService::create(const std::string& document, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::shared_ptr<DemoMapService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto json = core::parseJson(document).value_or(core::Json());
    if (!json.is_object() || !json.contains("places") || !json["places"].is_array())
        return fail("not a map description (no list of places)");
    auto service = std::make_shared<DemoMapService>();
    for (const auto& p : json["places"]) {
        if (!p.is_object())
            return fail("a place is not an object");
        Place place;
        place.id = fieldText(p, "id");
        place.name = fieldText(p, "name");
        place.address = fieldText(p, "address");
        if (place.id.empty() || place.name.empty())
            return fail("a place lacks its id or name");
        if (!readPoint(p.value("summit", nlohmann::json()), place.summit, &place.summitHeight)
            || !readPoint(p.value("base", nlohmann::json()), place.base, &place.baseHeight))
            return fail("place " + place.id + " lacks its summit or base");
        if (!readPoint(p.value("label", nlohmann::json()), place.label))
            place.label = place.base;
        place.radius = p.value("radius", nlohmann::json()).is_number() ? p["radius"].get<double>() : 0;
        if (!(place.radius > 0) || place.radius > 100000)
            return fail("place " + place.id + " has no radius");
        for (const char* kind : { "pistes", "lifts" }) {
            for (const auto& l : p.value(kind, nlohmann::json::array())) {
                Line line;
                line.name = l.is_object() ? fieldText(l, "name") : "";
                line.grade = l.is_object() ? fieldText(l, "grade") : "";
                if (!l.is_object() || !readPoints(l.value("points", nlohmann::json()), line.points))
                    return fail("a line of place " + place.id + " has fewer than two points");
                (kind[0] == 'p' ? place.pistes : place.lifts).push_back(std::move(line));
            }
        }
        for (const char* kind : { "forest", "rock" }) {
            for (const auto& a : p.value(kind, nlohmann::json::array())) {
                std::vector<loc::Coordinate> area;
                if (!readPoints(a, area))
                    return fail("an area of place " + place.id + " has fewer than two points");
                (kind[0] == 'f' ? place.forest : place.rock).push_back(std::move(area));
            }
        }
        service->m_places.push_back(std::move(place));
    }
    if (service->m_places.empty())
        return fail("the map has no places");
    // FNV-1a over the description, the look and the tile size: the store's folder of these tiles.
    uint64_t hash = 0xcbf29ce484222325ull;
    const std::string identity = document + "|look " + std::to_string(kLook) + "|" + std::to_string(kTilePixels);
    for (unsigned char c : identity) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char fingerprint[24];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx", static_cast<unsigned long long>(hash));
    service->m_fingerprint = fingerprint;
    for (const auto& place : service->m_places)
        service->m_reach.push_back(metresBetween(place.summit, place.base) * 1.3);
    return service;
}

const DemoMapService::Place* DemoMapService::nearest(loc::Coordinate position) const
{
    if (!position.isValid())
        return nullptr;
    const Place* best = nullptr;
    double bestDistance = 0;
    for (const auto& p : m_places) {
        // Far apart places: the great-circle distance, so that any two positions compare rightly.
        double d = loc::surfaceDistance(position, middle(p));
        if (!best || d < bestDistance) {
            best = &p;
            bestDistance = d;
        }
    }
    return best;
}

const DemoMapService::Place* DemoMapService::place(const std::string& id) const
{
    for (const auto& p : m_places)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::string DemoMapService::routesOf(const Place& place) const
{
    nlohmann::json routes = nlohmann::json::array();
    for (const auto& piste : place.pistes) {
        nlohmann::json gps = nlohmann::json::array();
        for (const auto& c : piste.points)
            gps.push_back({ c.longitude, c.latitude });
        routes.push_back({ { "name", piste.name }, { "gps", gps.dump() } });
    }
    return routes.dump();
}

namespace {

    // A grid cell's corner values, kept while points fall in the same cell.
    struct NoiseCell {
        bool known = false;
        int64_t i = 0, j = 0;
        double c00 = 0, c10 = 0, c01 = 0, c11 = 0;
    };

    // Smooth noise between -1 and 1 on a grid `wavelength` metres apart, the same everywhere for
    // the same place.
    double valueNoise(double east, double north, double wavelength, uint32_t salt, NoiseCell* cell = nullptr)
    {
        auto lattice = [salt](int64_t i, int64_t j) {
            uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(j) * 0xC2B2AE3D27D4EB4Full ^ salt;
            h ^= h >> 29;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 32;
            return static_cast<double>(h & 0xFFFFFF) / 0x7FFFFF - 1.0;
        };
        double x = east / wavelength, y = north / wavelength;
        double fx = std::floor(x), fy = std::floor(y);
        double tx = x - fx, ty = y - fy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        auto i = static_cast<int64_t>(fx), j = static_cast<int64_t>(fy);
        NoiseCell here;
        if (!cell || !cell->known || cell->i != i || cell->j != j) {
            here = { true, i, j, lattice(i, j), lattice(i + 1, j), lattice(i, j + 1), lattice(i + 1, j + 1) };
            if (cell)
                *cell = here;
        } else {
            here = *cell;
        }
        double top = here.c00 + (here.c10 - here.c00) * tx;
        double bottom = here.c01 + (here.c11 - here.c01) * tx;
        return top + (bottom - top) * ty;
    }

}

double DemoMapService::height(loc::Coordinate c, double detail) const
{
    std::vector<const Place*> all;
    for (const auto& p : m_places)
        all.push_back(&p);
    return height(c, detail, all);
}

// The cells of the land's octaves and of the ridges, kept from one point of a tile to the next.
struct DemoMapService::NoiseMemo {
    NoiseCell octaves[6];
    NoiseCell ridges;
};

double DemoMapService::height(loc::Coordinate c, double detail, const std::vector<const Place*>& near, NoiseMemo* memo) const
{
    // A low rolling land: a few octaves of noise, none finer than the detail asked for.
    const double east = c.longitude * kMetresPerDegree * std::cos(c.latitude * std::numbers::pi / 180), north = c.latitude * kMetresPerDegree;
    double land = 200;
    const std::pair<double, double> octaves[] = { { 6000, 140 }, { 2000, 60 }, { 700, 22 }, { 240, 8 }, { 80, 2.5 }, { 30, 1.2 } };
    uint32_t salt = 17;
    for (size_t k = 0; k < std::size(octaves); ++k) {
        const auto [wavelength, amplitude] = octaves[k];
        if (wavelength > detail * 3)
            land += amplitude * valueNoise(east, north, wavelength, salt, memo ? &memo->octaves[k] : nullptr);
        salt = salt * 31 + 7;
    }
    double ground = land;
    std::optional<double> ridgeNoise; // the same for every place
    for (const Place* p : near) {
        double reach = m_reach[static_cast<size_t>(p - m_places.data())];
        double d = metresBetween(p->summit, c);
        if (d > reach * 1.5)
            continue;
        // The mountain rises from its base to its summit, with ridges running down from the top.
        double t = std::max(0.0, 1.0 - d / reach);
        double angle = std::atan2(c.latitude - p->summit.latitude, c.longitude - p->summit.longitude);
        if (!ridgeNoise)
            ridgeNoise = valueNoise(east, north, 900, 5, memo ? &memo->ridges : nullptr);
        double ridges = 0.5 + 0.5 * std::sin(angle * 9 + 2 * *ridgeNoise);
        double rise = (p->summitHeight - p->baseHeight * 0.85) * std::pow(t, 1.4);
        // The ridges fade out towards the summit, where they would meet in a point.
        double fade = std::min(1.0, std::pow(d / (reach * 0.35), 2));
        double h = p->baseHeight * 0.85 + rise * (1 - 0.12 * fade + 0.12 * fade * ridges) + (land - 200) * 0.8;
        ground = std::max(ground, h);
    }
    return ground;
}

namespace {

    // A PNG kept whole: its signature first, its end chunk last (a store file is written whole or
    // not at all, but a disk can still lose a file's end).
    bool wholePng(const std::string& png)
    {
        static const std::string signature = "\x89PNG\r\n\x1a\n", end = std::string("IEND\xae\x42\x60\x82", 8);
        return png.size() > signature.size() + end.size() && png.compare(0, signature.size(), signature) == 0
            && png.compare(png.size() - end.size(), end.size(), end) == 0;
    }

}

void DemoMapService::setTileStore(const std::string& folder)
{
    std::lock_guard lock(m_mutex);
    m_store = folder;
}

std::string DemoMapService::tileStore() const
{
    std::lock_guard lock(m_mutex);
    return m_store.value_or("");
}

std::string DemoMapService::defaultTileStore()
{
    if (const char* chosen = std::getenv("FIRNA_DEMO_TILE_STORE"))
        return chosen;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/firna/demo-tiles";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/firna/demo-tiles";
    return "";
}

void DemoMapService::keep(const std::string& key, const std::string& png)
{
    if (m_cache.count(key))
        return;
    m_cache[key] = png;
    m_order.push_back(key);
    m_cacheBytes += png.size();
    while (m_cacheBytes > kCacheBytes && m_order.size() > 1) {
        auto old = m_cache.find(m_order.front());
        m_cacheBytes -= old->second.size();
        m_cache.erase(old);
        m_order.pop_front();
    }
}

std::optional<std::string> DemoMapService::tile(const std::string& type, int z, int x, int y)
{
    if ((type != "standard" && type != "satellite") || z < 0 || z > kMaxLevel || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    char key[96];
    std::snprintf(key, sizeof key, "%s/%d/%d/%d", type.c_str(), z, x, y);
    std::string file;
    {
        std::unique_lock lock(m_mutex);
        // One drawing of a tile at a time: a second request waits for the first one's.
        m_drawnOne.wait(lock, [&] { return !m_drawing.count(key); });
        if (auto it = m_cache.find(key); it != m_cache.end())
            return it->second;
        if (m_store && !m_store->empty())
            file = *m_store + "/" + m_fingerprint + "/" + key + ".png";
        m_drawing.insert(key);
    }
    // Whatever happens, the tile stops being drawn and whoever waits for it is woken.
    struct Drawing {
        DemoMapService& service;
        const std::string key;
        ~Drawing()
        {
            {
                std::lock_guard lock(service.m_mutex);
                service.m_drawing.erase(key);
            }
            service.m_drawnOne.notify_all();
        }
    } drawing { *this, key };
    std::optional<std::string> png;
    if (!file.empty())
        png = storage::readWholeFile(file, maps::kMaxTileBytes);
    const bool stored = png && wholePng(*png);
    if (!stored) {
        // Tiles are drawn side by side on the server's threads (only their names one at a time).
        png = draw(type == "satellite", z, x, y);
        if (!file.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
            // A store that cannot be written only costs the drawing next time.
            storage::writeFileAtomicallyUnsynced(file, *png, 0644);
        }
    }
    {
        std::lock_guard lock(m_mutex);
        if (!stored)
            ++m_drawn;
        keep(key, *png);
    }
    return png;
}

size_t DemoMapService::tilesDrawn() const
{
    std::lock_guard lock(m_mutex);
    return m_drawn;
}

std::string DemoMapService::draw(bool satellite, int z, int x, int y) const
{
    const Projection at { z, x, y };
    const double T = maps::kTileSize;
    const double scale = kTilePixels / T;
    // The places whose area touches this tile (with room for their names).
    std::vector<const Place*> near;
    for (const auto& p : m_places) {
        loc::Coordinate m = middle(p);
        double reachDegrees = p.radius * 1.3 / kMetresPerDegree;
        double cosine = std::max(0.05, std::cos(m.latitude * std::numbers::pi / 180));
        double x0 = at.px({ m.latitude, m.longitude - reachDegrees / cosine }), x1 = at.px({ m.latitude, m.longitude + reachDegrees / cosine });
        double y0 = at.py({ m.latitude + reachDegrees, m.longitude }), y1 = at.py({ m.latitude - reachDegrees, m.longitude });
        double pad = 120; // a name written at low levels reaches beyond the area
        if (x1 + pad >= 0 && x0 - pad <= T && y1 + pad >= 0 && y0 - pad <= T)
            near.push_back(&p);
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTilePixels, kTilePixels);
    const bool detailed = z >= 11;
    {
        // Shaded terrain: the heights on a grid one pixel apart, lit from the north-west; the
        // standard style draws the same ground in flat map colours with a soft relief.
        const int n = kTilePixels;
        std::vector<double> lon(n + 1), lat(n + 1);
        for (int i = 0; i <= n; ++i) {
            lon[i] = maps::longitudeAtWorldX(x * T + i / scale, z);
            lat[i] = maps::latitudeAtWorldY(y * T + i / scale, z);
        }
        const double metresPerPixel = (lon[1] - lon[0]) * kMetresPerDegree * std::cos(lat[n / 2] * std::numbers::pi / 180);
        // The heights are worked out every second pixel and filled in between: the relief is
        // smooth at that scale, and a tile costs a quarter of the noise.
        const int half = n / 2;
        std::vector<double> coarse(static_cast<size_t>(half + 1) * (half + 1));
        NoiseMemo memo;
        for (int j = 0; j <= half; ++j)
            for (int i = 0; i <= half; ++i)
                coarse[static_cast<size_t>(j) * (half + 1) + i] = height({ lat[j * 2], lon[i * 2] }, metresPerPixel * 2, near, &memo);
        std::vector<double> h(static_cast<size_t>(n + 1) * (n + 1));
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const int ci = std::min(i / 2, half - 1), cj = std::min(j / 2, half - 1);
                const double fx = (i - ci * 2) / 2.0, fy = (j - cj * 2) / 2.0;
                auto at = [&](int a, int b) { return coarse[static_cast<size_t>(b) * (half + 1) + a]; };
                const double top = at(ci, cj) + (at(ci + 1, cj) - at(ci, cj)) * fx;
                const double bottom = at(ci, cj + 1) + (at(ci + 1, cj + 1) - at(ci, cj + 1)) * fx;
                h[static_cast<size_t>(j) * (n + 1) + i] = top + (bottom - top) * fy;
            }
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const double lx = -0.5, ly = -0.5, lz = 0.7071; // towards the light
        // Closer in, the relief is drawn steeper, so that the snow's surface shows.
        const double relief = std::clamp(std::exp2((z - 14) / 3.0), 1.0, 1.6);
        // A place's snow reaches 1.15 of its radius from its middle: per row, the places whose
        // reach the row crosses, with the cosine of their distances' east part (as metresBetween makes it).
        struct Reach {
            loc::Coordinate middle;
            double radius, cosine;
        };
        std::vector<Reach> reaching;
        NoiseCell coverCells[2]; // the land cover's noise cells, from one pixel to the next
        for (int j = 0; j < n; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
            // The row's part of each pixel's east and north metres.
            const double rowCosine = std::cos(lat[j] * std::numbers::pi / 180), north = lat[j] * kMetresPerDegree;
            reaching.clear();
            for (const Place* p : near) {
                const loc::Coordinate m = middle(*p);
                const double dy = (lat[j] - m.latitude) * kMetresPerDegree;
                if (std::abs(dy) < p->radius * 1.15 * (1 + 1e-9))
                    reaching.push_back({ m, p->radius, std::cos((m.latitude + lat[j]) / 2 * std::numbers::pi / 180) });
            }
            for (int i = 0; i < n; ++i) {
                double here = h[static_cast<size_t>(j) * (n + 1) + i];
                double gx = (h[static_cast<size_t>(j) * (n + 1) + i + 1] - here) / metresPerPixel * relief;
                double gy = (h[static_cast<size_t>(j + 1) * (n + 1) + i] - here) / metresPerPixel * relief;
                double norm = std::sqrt(gx * gx + gy * gy + 1);
                // Flat ground a little under full light, slopes facing the light brighter,
                // those facing away darker, softly.
                double lambert = (-gx * lx - gy * ly + lz) / norm;
                double shade = satellite ? std::clamp(0.93 + 0.55 * (lambert - lz), 0.35, 1.08) : std::clamp(1 + 0.22 * (lambert - lz), 0.84, 1.03);
                // Snow on the resorts' mountains and high ground, winter land below.
                double snow = std::clamp((here - 700) / 500, 0.0, 1.0);
                for (const Reach& r : reaching) {
                    // metresBetween(middle, here), step for step.
                    const double dx = (lon[i] - r.middle.longitude) * kMetresPerDegree * r.cosine, dy = (lat[j] - r.middle.latitude) * kMetresPerDegree;
                    const double d = std::hypot(dx, dy) / r.radius;
                    snow = std::max(snow, std::clamp((1.15 - d) * 3, 0.0, 1.0));
                }
                Rgb land = satellite ? rgb(120, 124, 98) : rgb(226, 233, 214), white = satellite ? rgb(238, 242, 248) : rgb(250, 251, 253);
                // The land below the snow is a patchwork: woods where the cover is high,
                // snow-dusted fields where it is low, the open land between.
                const double east = lon[i] * kMetresPerDegree * rowCosine;
                const double cover = valueNoise(east, north, 1400, 91, &coverCells[0]) + 0.45 * valueNoise(east, north, 380, 97, &coverCells[1]);
                const Rgb wood = satellite ? rgb(58, 82, 56) : rgb(196, 220, 186), field = satellite ? rgb(178, 178, 160) : rgb(240, 239, 228);
                auto mix = [](Rgb a, Rgb b, double t) { return Rgb { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; };
                land = mix(land, wood, std::clamp((cover - 0.25) * 4, 0.0, 0.7));
                land = mix(land, field, std::clamp((-cover - 0.3) * 4, 0.0, 0.7));
                double r = (land.r + (white.r - land.r) * snow) * shade, g = (land.g + (white.g - land.g) * snow) * shade,
                       b = (land.b + (white.b - land.b) * snow) * shade;
                auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
                row[i] = (byte(r) << 16) | (byte(g) << 8) | byte(b);
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    // A faint grid, a quarter of a tile apart.
    cairo_set_line_width(cr, 0.5);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, k * T / 4, 0);
        cairo_line_to(cr, k * T / 4, T);
        cairo_move_to(cr, 0, k * T / 4);
        cairo_line_to(cr, T, k * T / 4);
    }
    satellite ? source(cr, rgb(255, 255, 255), 0.08) : source(cr, rgb(150, 160, 170), 0.18);
    cairo_stroke(cr);

    if (detailed) {
        // Pistes wider than the app's route lines, so that their grade shows beside them.
        const double width = std::clamp(4.5 * std::exp2(0.6 * (z - 14.0)), 1.5, 14.0);
        for (const Place* p : near) {
            for (const auto& area : p->forest) {
                tracePath(cr, at, area, true);
                satellite ? source(cr, rgb(38, 66, 40), 0.78) : source(cr, rgb(140, 192, 130));
                cairo_fill_preserve(cr);
                satellite ? source(cr, rgb(30, 52, 32), 0.5) : source(cr, rgb(110, 168, 103));
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
                // Trees as dots at the higher levels.
                if (z >= 15) {
                    for (size_t k = 0; k + 1 < area.size(); ++k) {
                        loc::Coordinate a = area[k], b = area[(k + 3) % area.size()];
                        for (int s = 1; s < 6; ++s) {
                            double t = s / 6.0;
                            cairo_arc(cr, at.px(a) + (at.px(b) - at.px(a)) * t, at.py(a) + (at.py(b) - at.py(a)) * t, 1.6, 0, 2 * std::numbers::pi);
                            satellite ? source(cr, rgb(24, 44, 26), 0.7) : source(cr, rgb(92, 150, 88));
                            cairo_fill(cr);
                        }
                    }
                }
            }
            for (const auto& area : p->rock) {
                tracePath(cr, at, area, true);
                satellite ? source(cr, rgb(120, 116, 110), 0.75) : source(cr, rgb(186, 180, 172));
                cairo_fill(cr);
            }
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            for (const auto& piste : p->pistes) {
                tracePath(cr, at, piste.points, false);
                cairo_set_line_width(cr, width + (satellite ? 2.5 : 1.6));
                satellite ? source(cr, rgb(255, 255, 255), 0.75) : source(cr, rgb(255, 255, 255));
                cairo_stroke_preserve(cr);
                cairo_set_line_width(cr, satellite ? width * 0.45 : width);
                source(cr, pisteColour(piste.grade), satellite ? 0.8 : 1);
                cairo_stroke(cr);
            }
            for (const auto& lift : p->lifts) {
                const auto& a = lift.points.front();
                const auto& b = lift.points.back();
                cairo_move_to(cr, at.px(a), at.py(a));
                cairo_line_to(cr, at.px(b), at.py(b));
                cairo_set_line_width(cr, 1.4);
                satellite ? source(cr, rgb(20, 20, 24), 0.85) : source(cr, rgb(40, 40, 46));
                cairo_stroke(cr);
                // Towers about every 150 metres, stations at both ends.
                const int towers = std::clamp(static_cast<int>(metresBetween(a, b) / 150), 1, 60);
                for (int k = 1; k < towers; ++k) {
                    double t = static_cast<double>(k) / towers;
                    cairo_arc(cr, at.px(a) + (at.px(b) - at.px(a)) * t, at.py(a) + (at.py(b) - at.py(a)) * t, 2, 0, 2 * std::numbers::pi);
                    cairo_fill(cr);
                }
                for (const auto& end : { a, b }) {
                    cairo_rectangle(cr, at.px(end) - 3.5, at.py(end) - 3.5, 7, 7);
                    cairo_fill(cr);
                }
            }
        }
    }
    for (const Place* p : near) {
        if (z < 6)
            continue;
        double lx = at.px(p->label), ly = at.py(p->label);
        if (!detailed) {
            cairo_arc(cr, lx, ly, 4, 0, 2 * std::numbers::pi);
            source(cr, rgb(36, 104, 214));
            cairo_fill(cr);
        }
        const double size = detailed ? 15 : 12;
        // The text layout keeps per-process state: one name is laid out at a time.
        std::lock_guard naming(m_naming);
        const double width = render::TextPainter(cr).width(p->name, ui::Font::boldSystem(size)) + 8;
        const ui::Point centre = nameCentre(*p, at, width, size * 1.6, detailed);
        if (satellite)
            label(cr, p->name, centre.x, centre.y, size, rgb(255, 255, 255), rgb(20, 28, 40));
        else
            label(cr, p->name, centre.x, centre.y, size, rgb(30, 40, 60), rgb(255, 255, 255));
    }
    cairo_destroy(cr);
    // The program's PNG writer; the picture owns the surface from here.
    render::Picture picture(surface, 1);
    return ui::encodePng(picture.width(), picture.height(), picture.rgba().data(), 0, ui::PngCompression::Fast);
}

namespace {

    Reply pngReply(std::string png)
    {
        Reply reply;
        reply.body = std::move(png);
        reply.contentType = "image/png";
        reply.headers.push_back({ "Cache-Control", "max-age=86400" });
        return reply;
    }

    Reply noSuchTile() { return answer(404, "no such tile", nullptr, 404); }

    // A decimal number of at most `digits` digits, nothing else.
    std::optional<int> smallNumber(const std::string& text, size_t digits = 7)
    {
        if (text.empty() || text.size() > digits || text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(text);
    }

    std::optional<double> degrees(const core::Json& body, const char* key)
    {
        if (!body.is_object() || !body.contains(key))
            return std::nullopt;
        const auto& v = body[key];
        if (v.is_number())
            return v.get<double>();
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 32)
            return std::nullopt;
        char* end = nullptr;
        const std::string s = v.get<std::string>();
        double d = std::strtod(s.c_str(), &end);
        if (end != s.c_str() + s.size() || !std::isfinite(d))
            return std::nullopt;
        return d;
    }

}

void DemoMapService::install(DevServer& server)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_store)
            m_store = defaultTileStore();
    }
    auto self = shared_from_this();
    server.respond("GET", "/tiles/*", [self](const RecordedRequest& request) {
        // /tiles/TYPE/Z/X/Y.png
        std::vector<std::string> parts;
        std::string path = request.path.substr(std::string("/tiles/").size());
        size_t start = 0;
        while (parts.size() < 5) {
            size_t slash = path.find('/', start);
            parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        if (parts.size() != 4 || parts[3].size() < 5 || parts[3].compare(parts[3].size() - 4, 4, ".png") != 0)
            return noSuchTile();
        auto z = smallNumber(parts[1], 2), x = smallNumber(parts[2]), y = smallNumber(parts[3].substr(0, parts[3].size() - 4));
        if (!z || !x || !y)
            return noSuchTile();
        auto png = self->tile(parts[0], *z, *x, *y);
        return png ? pngReply(std::move(*png)) : noSuchTile();
    });
    server.respond("POST", "/app/snowResorts/getName", [self](const RecordedRequest& request) {
        auto body = request.json();
        auto latitude = degrees(body, "latitude"), longitude = degrees(body, "longitude");
        const Place* place = latitude && longitude ? self->nearest({ *latitude, *longitude }) : nullptr;
        if (!place)
            return answer(500, "位置无效");
        char lat[32], lon[32];
        std::snprintf(lat, sizeof lat, "%.4f", place->label.latitude);
        std::snprintf(lon, sizeof lon, "%.4f", place->label.longitude);
        return answer(200, "成功", { { "id", place->id }, { "name", place->name }, { "address", place->address }, { "lat", lat }, { "lon", lon }, { "lin", "" } });
    });
    server.respond("POST", "/app/snowResorts/getRoute", [self](const RecordedRequest& request) {
        auto body = request.json();
        const Place* place = self->place(fieldText(body, "id"));
        return answer(200, "成功", place ? self->routesOf(*place) : std::string("[]"));
    });
}

}
