#include "tools/devserver/DemoMapService.h"

#include "platform/core/Json.h"
#include "tools/devserver/DemoMapLand.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include "platform/render/TextDrawing.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/storage/AtomicFile.h"

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <numbers>
#include <system_error>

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

using land::NoiseCell;
using land::valueNoise;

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
    const auto [east, north] = land::groundMetres(c);
    double land = 200;
    const std::pair<double, double> octaves[] = { { 6000, 140 }, { 2000, 60 }, { 700, 22 }, { 240, 8 }, { 80, 2.5 }, { 30, 1.2 } };
    uint32_t salt = 17;
    for (size_t k = 0; k < std::size(octaves); ++k) {
        const auto [wavelength, amplitude] = octaves[k];
        // An octave fades in as the detail asked for grows finer than a third of its wavelength,
        // so that ground drawn at slightly different details (rows of a tile) meets smoothly.
        const double weight = std::clamp(wavelength / (detail * 3) - 1, 0.0, 1.0);
        if (weight > 0)
            land += weight * amplitude * valueNoise(east, north, wavelength, salt, memo ? &memo->octaves[k] : nullptr);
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
        // The mountain's foot runs out into the land around it, with no step where it ends.
        const double foot = std::clamp((1.5 - d / reach) / 0.35, 0.0, 1.0);
        ground = std::max(ground, land + (h - land) * foot * foot * (3 - 2 * foot));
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
    // With a store the disk keeps every tile: memory keeps only the latest few.
    const size_t limit = m_store && !m_store->empty() ? kStoreCacheBytes : kCacheBytes;
    while (m_cacheBytes > limit && m_order.size() > 1) {
        auto old = m_cache.find(m_order.front());
        m_cacheBytes -= old->second.size();
        m_cache.erase(old);
        m_order.pop_front();
    }
}

std::optional<std::string> DemoMapService::tile(const std::string& type, int z, int x, int y)
{
    // Drawing ahead waits while tiles are asked for: it never takes the machine from them.
    {
        std::lock_guard lock(m_aheadMutex);
        ++m_asking;
    }
    struct Asked {
        DemoMapService& service;
        ~Asked()
        {
            {
                std::lock_guard lock(service.m_aheadMutex);
                --service.m_asking;
                service.m_lastAnswered = std::chrono::steady_clock::now();
            }
            service.m_wished.notify_all();
        }
    } asked { *this };
    return fetch(type, z, x, y, false);
}

std::optional<std::string> DemoMapService::fetch(const std::string& type, int z, int x, int y, bool ahead)
{
    if ((type != "standard" && type != "satellite") || z < 0 || z > kMaxLevel || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    char key[96];
    std::snprintf(key, sizeof key, "%s/%d/%d/%d", type.c_str(), z, x, y);
    std::string file;
    {
        std::unique_lock lock(m_mutex);
        // One drawing of a tile at a time: a second request waits for the first one's, and a
        // tile drawn ahead is not drawn again while it is being drawn or kept.
        if (ahead && (m_drawing.count(key) || m_cache.count(key)))
            return std::nullopt;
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
    if (ahead && !file.empty()) {
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored))
            return std::nullopt; // the store has it: read when it is asked for
    } else if (!file.empty()) {
        png = storage::readWholeFile(file, maps::kMaxTileBytes);
    }
    const bool stored = png && wholePng(*png);
    if (!stored) {
        // Tiles are drawn side by side on the server's threads (only their names one at a time).
        // A tile asked for is drawn in bands side by side; one drawn ahead on its thread alone.
        png = draw(type == "satellite", z, x, y, !ahead);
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
            ++(ahead ? m_drawnAhead : m_drawn);
        keep(key, *png);
    }
    return png;
}

DemoMapService::~DemoMapService()
{
    {
        std::lock_guard lock(m_aheadMutex);
        m_stopping = true;
    }
    m_wished.notify_all();
    for (auto& thread : m_aheadThreads)
        thread.join();
}

void DemoMapService::drawAround(const std::string& type, int z, int x, int y)
{
    if ((type != "standard" && type != "satellite") || z < 0 || z > kMaxLevel)
        return;
    const int count = 1 << z;
    std::vector<Wish> wishes;
    // What a pinch in asks for next, then a pinch out, then a pan.
    if (z < kMaxLevel)
        for (int k = 0; k < 4; ++k)
            wishes.push_back({ type, z + 1, x * 2 + k % 2, y * 2 + k / 2 });
    if (z > 0)
        wishes.push_back({ type, z - 1, x / 2, y / 2 });
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && y + dy >= 0 && y + dy < count)
                wishes.push_back({ type, z, ((x + dx) % count + count) % count, y + dy });
    {
        std::lock_guard lock(m_aheadMutex);
        if (m_stopping)
            return;
        // Requests close together are one view's: its tiles come in the order it asks for them
        // (the view's middle first), and a newer view's before an older one's.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAsked > std::chrono::milliseconds(kViewGapMillis))
            ++m_view;
        m_lastAsked = now;
        for (auto& wish : wishes) {
            const std::string key = wish.type + "/" + std::to_string(wish.z) + "/" + std::to_string(wish.x) + "/" + std::to_string(wish.y);
            if (m_wishedKeys.count(key))
                continue;
            const WishOrder order { -static_cast<int64_t>(m_view), m_wishCount++ };
            m_wishedKeys[key] = order;
            m_wishes.emplace(order, std::make_pair(std::move(wish), key));
        }
        // Beyond the bound the oldest views' wishes are forgotten.
        while (m_wishes.size() > kMaxWishes) {
            auto last = std::prev(m_wishes.end());
            m_wishedKeys.erase(last->second.second);
            m_wishes.erase(last);
        }
        if (m_aheadThreads.empty()) {
            // A few threads of their own, below the threads that answer requests.
            const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency() / 4, 2, 4);
            try {
                for (size_t k = 0; k < threads; ++k)
                    m_aheadThreads.emplace_back([this] { drawAhead(); });
            } catch (const std::system_error&) {
                // No room for another thread: the tiles are drawn when they are asked for.
            }
        }
    }
    m_wished.notify_all();
}

void DemoMapService::drawAhead()
{
    std::unique_lock lock(m_aheadMutex);
    for (;;) {
        m_wished.wait(lock, [this] { return m_stopping || !m_wishes.empty(); });
        if (m_stopping)
            return;
        // Only once the requests have gone quiet a moment.
        const auto quiet = m_lastAnswered + std::chrono::milliseconds(kQuietMillis);
        if (m_asking > 0 || std::chrono::steady_clock::now() < quiet) {
            m_wished.wait_until(lock, m_asking > 0 ? std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuietMillis) : quiet);
            continue;
        }
        auto [wish, key] = std::move(m_wishes.begin()->second);
        m_wishes.erase(m_wishes.begin());
        m_wishedKeys.erase(key);
        lock.unlock();
        try {
            fetch(wish.type, wish.z, wish.x, wish.y, true);
        } catch (const std::exception&) {
            // Out of memory, say: the tile is drawn when it is asked for.
        }
        lock.lock();
    }
}

size_t DemoMapService::tilesDrawnAhead() const
{
    std::lock_guard lock(m_mutex);
    return m_drawnAhead;
}

size_t DemoMapService::tilesDrawn() const
{
    std::lock_guard lock(m_mutex);
    return m_drawn;
}

// What every layer of a tile's drawing needs: where the tile lies, the places and settlements
// near it, and each pixel's longitude and latitude.
struct DemoMapService::Frame {
    bool satellite = false;
    bool banded = true; // the ground drawn in bands side by side
    int z = 0, x = 0, y = 0;
    double scale = 1; // pixels a point
    land::Box box; // the tile's own, in degrees
    std::vector<const Place*> near;
    std::vector<land::Settlement> settlements;
    std::vector<double> lon, lat; // of each pixel's left and top edge (one more than the pixels)
    double px(loc::Coordinate c) const { return maps::worldX(c.longitude, z) - x * maps::kTileSize; }
    double py(loc::Coordinate c) const { return maps::worldY(c.latitude, z) - y * maps::kTileSize; }
    // Metres a pixel at the row's latitude.
    double metresPerPixel(double latitude) const { return (lon[1] - lon[0]) * kMetresPerDegree * std::cos(latitude * std::numbers::pi / 180); }
};

namespace {

    Rgb mix(Rgb a, Rgb b, double t) { return Rgb { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }
    uint32_t pixel(Rgb c)
    {
        auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
        return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    }

    // The map's colours for each type.
    struct Palette {
        Rgb land, wood, water, builtUp, street, building, snow;
    };
    Palette paletteOf(bool satellite)
    {
        if (satellite)
            return { rgb(112, 118, 92), rgb(52, 76, 50), rgb(46, 78, 104), rgb(146, 140, 130), rgb(206, 203, 194), rgb(104, 100, 96), rgb(238, 242, 248) };
        return { rgb(241, 240, 232), rgb(205, 227, 193), rgb(164, 204, 236), rgb(234, 226, 216), rgb(255, 255, 255), rgb(220, 208, 194), rgb(250, 251, 253) };
    }

    // The smooth fields of the ground on a grid coarser than a tile's pixels (one point more each
    // way for their slopes): the height with its light or, in pixels, how far each point lies
    // inside a lake, from a river's middle line and inside a wood; drawn pixels take them
    // between the grid's points.
    struct CoarseGround {
        int m = 0; // points a row: the grid's and one more each side
        std::vector<float> height, shade, lake, bigLake, bigRiver, river, wood, edge;
        size_t at(int ci, int cj) const { return static_cast<size_t>(cj + 1) * m + (ci + 1); }
    };

    // A value between the grid's four points about pixel (i, j).
    struct Between {
        size_t p00, p10, p01, p11;
        float fx, fy;
        float of(const std::vector<float>& v) const
        {
            const float top = v[p00] + (v[p10] - v[p00]) * fx, bottom = v[p01] + (v[p11] - v[p01]) * fx;
            return top + (bottom - top) * fy;
        }
    };

    // How much of a pixel a line of `halfWidth` pixels covers at `distance` pixels from its middle.
    double lineCover(double distance, double halfWidth) { return std::clamp(halfWidth - std::abs(distance) + 0.5, 0.0, 1.0); }

    // The settlement's built-up ground at a pixel: its share, with its streets and buildings.
    struct Built {
        double share = 0;
        double street = 0; // streets' share of the pixel
        double building = 0;
        double tone = 0; // the block's roofs lighter or darker, -0.5 to 0.5
    };

    Built builtAt(const land::Settlement& s, double dx, double dy, double edge, double mpp)
    {
        Built built;
        const double reach = s.radius * (1 + 0.22 * edge);
        const double d = std::hypot(dx, dy);
        built.share = std::clamp((reach - d) / mpp + 0.5, 0.0, 1.0);
        if (built.share <= 0)
            return built;
        // The streets' grid, turned as the settlement's; an avenue every fifth street.
        const double c = std::cos(s.angle), sn = std::sin(s.angle);
        const double a = dx * c + dy * sn, b = -dx * sn + dy * c;
        const double block = s.block, avenue = block * 5;
        auto off = [](double v, double step) { return std::abs(v - step * std::round(v / step)); };
        // Streets once a block is drawn wide enough for them, avenues from further out.
        const double streets = std::clamp((block / mpp - 18) / 8, 0.0, 1.0), avenues = std::clamp((avenue / mpp - 24) / 16, 0.0, 1.0);
        if (streets > 0)
            built.street = std::max(built.street, streets * lineCover(std::min(off(a, block), off(b, block * 1.4)) / mpp, std::max(5 / mpp, 0.45)));
        if (avenues > 0 && s.rank != land::Rank::Village) {
            // Not every avenue runs through: some lines of the grid are streets only.
            auto runs = [&](double v, double step, uint64_t salt) {
                const uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(std::round(v / step))) * 0x9E3779B97F4A7C15ull ^ s.id ^ salt;
                return ((k ^ (k >> 29)) * 0xBF58476D1CE4E5B9ull >> 60) % 3 != 0;
            };
            const double da = runs(a, avenue, 1) ? off(a, avenue) : 1e9, db = runs(b, avenue * 1.4, 2) ? off(b, avenue * 1.4) : 1e9;
            built.street = std::max(built.street, avenues * lineCover(std::min(da, db) / mpp, std::max(11 / mpp, 0.6)));
        }
        // Each block's roofs a shade of their own, as they look from above.
        const double ba = std::floor(a / block), bb = std::floor(b / (block * 1.4));
        const uint64_t blockHash = static_cast<uint64_t>(static_cast<int64_t>(ba)) * 0x9E3779B97F4A7C15ull
            ^ static_cast<uint64_t>(static_cast<int64_t>(bb)) * 0xC2B2AE3D27D4EB4Full ^ (s.id * 0x94D049BB133111EBull);
        built.tone = (static_cast<double>(((blockHash ^ (blockHash >> 31)) * 0xBF58476D1CE4E5B9ull) >> 56) / 255.0 - 0.5) * std::clamp((block / mpp - 8) / 24, 0.0, 1.0);
        // Buildings where a block's four lots are drawn big enough to be seen; a few lots open.
        const double buildings = std::clamp((block / mpp - 30) / 20, 0.0, 1.0);
        if (buildings > 0) {
            const double la = a / (block / 2), lb = b / (block * 0.7);
            const double fa = la - std::floor(la), fb = lb - std::floor(lb);
            uint64_t lot = static_cast<uint64_t>(static_cast<int64_t>(std::floor(la))) * 0x9E3779B97F4A7C15ull
                ^ static_cast<uint64_t>(static_cast<int64_t>(std::floor(lb))) * 0xC2B2AE3D27D4EB4Full ^ s.id;
            lot = (lot ^ (lot >> 31)) * 0xBF58476D1CE4E5B9ull;
            // Each lot's building of its own size.
            const double ia = 0.1 + 0.25 * static_cast<double>((lot >> 8) & 0xFF) / 255, ib = 0.1 + 0.25 * static_cast<double>((lot >> 16) & 0xFF) / 255;
            const double inside = std::min(std::min(fa - ia, 1 - ia - fa) * (block / 2), std::min(fb - ib, 1 - ib - fb) * (block * 0.7)) / mpp;
            if ((lot >> 40) % 5 != 0)
                built.building = buildings * std::clamp(inside + 0.5, 0.0, 1.0);
        }
        built.share *= std::clamp(0.35 + 0.65 * s.radius / 1200, 0.35, 1.0); // a village's ground is half field
        return built;
    }

}

DemoMapService::Frame DemoMapService::frame(bool satellite, int z, int x, int y) const
{
    Frame f;
    f.satellite = satellite;
    f.z = z;
    f.x = x;
    f.y = y;
    f.scale = kTilePixels / maps::kTileSize;
    const double T = maps::kTileSize;
    f.box = { maps::latitudeAtWorldY((y + 1) * T, z), maps::longitudeAtWorldX(x * T, z), maps::latitudeAtWorldY(y * T, z),
        maps::longitudeAtWorldX((x + 1) * T, z) };
    // The places whose area touches this tile (with room for their names).
    for (const auto& p : m_places) {
        loc::Coordinate m = middle(p);
        double reachDegrees = p.radius * 1.3 / kMetresPerDegree;
        double cosine = std::max(0.05, std::cos(m.latitude * std::numbers::pi / 180));
        double x0 = f.px({ m.latitude, m.longitude - reachDegrees / cosine }), x1 = f.px({ m.latitude, m.longitude + reachDegrees / cosine });
        double y0 = f.py({ m.latitude + reachDegrees, m.longitude }), y1 = f.py({ m.latitude - reachDegrees, m.longitude });
        double pad = 120; // a name written at low levels reaches beyond the area
        if (x1 + pad >= 0 && x0 - pad <= T && y1 + pad >= 0 && y0 - pad <= T)
            f.near.push_back(&p);
    }
    // Settlements of the ranks drawn at this level, with room for their names (140 points).
    if (z >= 4) {
        const auto least = z >= 10 ? land::Rank::Village : z >= 7 ? land::Rank::Town
                                                                  : land::Rank::City;
        f.settlements = land::settlements(f.box, least, 140 / (T * std::exp2(z)) * 360);
    }
    const int n = kTilePixels;
    f.lon.resize(n + 1);
    f.lat.resize(n + 1);
    for (int i = 0; i <= n; ++i) {
        f.lon[i] = maps::longitudeAtWorldX(x * T + i / f.scale, z);
        f.lat[i] = maps::latitudeAtWorldY(y * T + i / f.scale, z);
    }
    return f;
}

std::string DemoMapService::draw(bool satellite, int z, int x, int y, bool banded) const
{
    Frame f = frame(satellite, z, x, y);
    f.banded = banded;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTilePixels, kTilePixels);
    drawGround(f, surface);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, f.scale, f.scale);
    drawRoads(cr, f);
    drawResorts(cr, f);
    drawNames(cr, f);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::string png = encodeTile(surface);
    cairo_surface_destroy(surface);
    return png;
}

namespace {

    // Runs `band(first, last)` over the rows [0, rows) cut in bands, side by side on a few threads
    // (the calling one among them); on the calling thread alone when no other can be made.
    void inBands(bool banded, int rows, const std::function<void(int, int)>& band)
    {
        const int bands = banded ? static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, DemoMapService::kDrawThreads)) : 1;
        std::vector<std::thread> helpers;
        const int each = (rows + bands - 1) / bands;
        int first = each;
        try {
            for (; first < rows; first += each)
                helpers.emplace_back(band, first, std::min(rows, first + each));
        } catch (const std::system_error&) {
            // No room for another thread: the rest of the rows here.
        }
        band(0, std::min(rows, each));
        if (first < rows)
            band(first, rows);
        for (auto& helper : helpers)
            helper.join();
    }

}

void DemoMapService::drawGround(const Frame& f, cairo_surface_t* surface) const
{
    const int n = kTilePixels, half = n / 2, quarter = n / 4;
    const double T = maps::kTileSize;
    const Palette colours = paletteOf(f.satellite);
    // Closer in, the relief is drawn steeper, so that the snow's surface shows.
    const double relief = std::clamp(std::exp2((f.z - 14) / 3.0), 1.0, 1.6);
    // The heights and their light on every second pixel, the land's other fields on every fourth
    // (they change more slowly), each with one point more on every side for the slopes; the
    // pixels take them between the grids' points.
    CoarseGround heights, land;
    heights.m = half + 3;
    land.m = quarter + 3;
    heights.height.resize(static_cast<size_t>(heights.m) * heights.m);
    heights.shade.resize(heights.height.size());
    const size_t landPoints = static_cast<size_t>(land.m) * land.m;
    std::vector<float> cover(landPoints), lakes(landPoints), bigLakes(landPoints), bigRiver(landPoints), river(landPoints);
    land.edge.resize(landPoints);
    auto latitudeAt = [&](double pixel) { return maps::latitudeAtWorldY(f.y * T + pixel / f.scale, f.z); };
    auto longitudeAt = [&](double pixel) { return maps::longitudeAtWorldX(f.x * T + pixel / f.scale, f.z); };
    inBands(f.banded, half + 3, [&](int first, int last) {
        NoiseMemo memo;
        for (int cj = first - 1; cj < last - 1; ++cj) {
            const double latitude = latitudeAt(cj * 2);
            // Each row's own detail, the same for the same row of every tile beside it.
            const double detail = f.metresPerPixel(latitude) * 2;
            for (int ci = -1; ci <= half + 1; ++ci)
                heights.height[heights.at(ci, cj)] = static_cast<float>(height({ latitude, longitudeAt(ci * 2) }, detail, f.near, &memo));
        }
    });
    inBands(f.banded, quarter + 3, [&](int first, int last) {
        land::FieldMemo memo;
        for (int cj = first - 1; cj < last - 1; ++cj) {
            const double north = land::groundNorth(latitudeAt(cj * 4));
            for (int ci = -1; ci <= quarter + 1; ++ci) {
                const size_t k = land.at(ci, cj);
                const land::Fields fields = land::fields(land::groundEast(longitudeAt(ci * 4)), north, &memo);
                cover[k] = static_cast<float>(fields.cover - 0.38);
                lakes[k] = static_cast<float>(fields.lakes);
                bigLakes[k] = static_cast<float>(fields.bigLakes);
                bigRiver[k] = static_cast<float>(fields.bigRiver);
                river[k] = static_cast<float>(fields.river);
                land.edge[k] = static_cast<float>(fields.edge);
            }
        }
    });
    // The light on each height: flat ground a little under full light, slopes facing the light
    // (from the north-west) brighter, those facing away darker, softly.
    const double lx = -0.5, ly = -0.5, lz = 0.7071;
    for (int cj = 0; cj <= half; ++cj) {
        const double mpp = f.metresPerPixel(latitudeAt(cj * 2));
        for (int ci = 0; ci <= half; ++ci) {
            const auto& h = heights.height;
            const double gx = (h[heights.at(ci + 1, cj)] - h[heights.at(ci - 1, cj)]) / (4 * mpp) * relief;
            const double gy = (h[heights.at(ci, cj + 1)] - h[heights.at(ci, cj - 1)]) / (4 * mpp) * relief;
            const double lambert = (-gx * lx - gy * ly + lz) / std::sqrt(gx * gx + gy * gy + 1);
            heights.shade[heights.at(ci, cj)] = static_cast<float>(f.satellite ? std::clamp(0.93 + 0.55 * (lambert - lz), 0.35, 1.08)
                                                                               : std::clamp(1 + 0.22 * (lambert - lz), 0.84, 1.03));
        }
    }
    // A field's value over its slope: how many pixels a point lies from the field's zero line.
    // A slope near nothing (at a field's flat tops) is taken as a fraction of the field's usual
    // one (its finest wavelength's), so that a flat top never reads as an edge.
    auto distances = [&](const std::vector<float>& v, double wavelength) {
        std::vector<float> d(landPoints, 1e6f);
        for (int cj = 0; cj <= quarter; ++cj) {
            const double latitude = latitudeAt(cj * 4);
            const double usual = 0.2 * f.metresPerPixel(latitude) / (wavelength * std::cos(latitude * std::numbers::pi / 180));
            for (int ci = 0; ci <= quarter; ++ci) {
                const double gx = (v[land.at(ci + 1, cj)] - v[land.at(ci - 1, cj)]) / 8.0, gy = (v[land.at(ci, cj + 1)] - v[land.at(ci, cj - 1)]) / 8.0;
                d[land.at(ci, cj)] = static_cast<float>(std::clamp(v[land.at(ci, cj)] / std::max(std::sqrt(gx * gx + gy * gy), usual), -1e6, 1e6));
            }
        }
        return d;
    };
    land.lake = distances(lakes, 2400);
    land.bigLake = distances(bigLakes, 70000 / 3.0);
    land.bigRiver = distances(bigRiver, 12000);
    land.river = distances(river, 2500);
    land.wood = distances(cover, 800);

    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<const land::Settlement*> builtUp;
    for (const auto& s : f.settlements)
        if (s.radius > 0)
            builtUp.push_back(&s);
    inBands(f.banded, n, [&](int first, int last) {
        // A place's snow reaches 1.15 of its radius from its middle: per row, the places whose
        // reach the row crosses, with the cosine of their distances' east part (as metresBetween makes it).
        struct Reach {
            loc::Coordinate middle;
            double radius, cosine;
        };
        std::vector<Reach> reaching;
        struct RowBuilt {
            const land::Settlement* settlement;
            double north, cosine; // the row's metres north of it, its metres a degree east
        };
        std::vector<RowBuilt> rowBuilt;
        for (int j = first; j < last; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
            const double mpp = f.metresPerPixel(f.lat[j]);
            // Rivers and lakes show once their lines lie far enough apart to be told from one another.
            const double bigRivers = std::clamp((48000 / mpp - 80) / 80, 0.0, 1.0), rivers = std::clamp((8000 / mpp - 80) / 80, 0.0, 1.0);
            const double bigHalf = std::max(70 / mpp, 0.7), riverHalf = std::max(14 / mpp, 0.55);
            const double woods = std::clamp((2600 / mpp - 20) / 20, 0.0, 1.0), smallLakes = std::clamp((9000 / mpp - 40) / 40, 0.0, 1.0);
            reaching.clear();
            for (const Place* p : f.near) {
                const loc::Coordinate m = middle(*p);
                const double dy = (f.lat[j] - m.latitude) * kMetresPerDegree;
                if (std::abs(dy) < p->radius * 1.15 * (1 + 1e-9))
                    reaching.push_back({ m, p->radius, std::cos((m.latitude + f.lat[j]) / 2 * std::numbers::pi / 180) });
            }
            rowBuilt.clear();
            for (const auto* s : builtUp) {
                const double dy = (f.lat[j] - s->at.latitude) * kMetresPerDegree;
                if (std::abs(dy) < s->radius * 1.25 + mpp)
                    rowBuilt.push_back({ s, dy, kMetresPerDegree * std::cos(s->at.latitude * std::numbers::pi / 180) });
            }
            const int hj = std::min(j / 2, half - 1), lj = std::min(j / 4, quarter - 1);
            const float hfy = static_cast<float>((j - hj * 2) / 2.0), lfy = static_cast<float>((j - lj * 4) / 4.0);
            for (int i = 0; i < n; ++i) {
                const int hi = std::min(i / 2, half - 1), li = std::min(i / 4, quarter - 1);
                const Between h { heights.at(hi, hj), heights.at(hi + 1, hj), heights.at(hi, hj + 1), heights.at(hi + 1, hj + 1),
                    static_cast<float>((i - hi * 2) / 2.0), hfy };
                const Between l { land.at(li, lj), land.at(li + 1, lj), land.at(li, lj + 1), land.at(li + 1, lj + 1), static_cast<float>((i - li * 4) / 4.0),
                    lfy };
                Rgb c = colours.land;
                if (f.satellite) {
                    // The fine grain of fields and scrub, fixed to the ground's own pixels at each level.
                    const uint64_t grain = (static_cast<uint64_t>(f.x) * kTilePixels + i) * 0x9E3779B97F4A7C15ull
                        ^ (static_cast<uint64_t>(f.y) * kTilePixels + j) * 0xC2B2AE3D27D4EB4Full;
                    const double t = static_cast<double>((grain ^ (grain >> 29)) * 0xBF58476D1CE4E5B9ull >> 56) / 255.0 - 0.5;
                    c = mix(c, t > 0 ? rgb(132, 136, 104) : rgb(96, 104, 80), std::abs(t) * 0.5);
                }
                const double wood = woods * 0.9 * std::clamp(l.of(land.wood) + 0.5, 0.0, 1.0);
                c = mix(c, colours.wood, wood);
                // The built-up ground of the settlement that holds the pixel most.
                Built built;
                for (const auto& r : rowBuilt) {
                    const double dx = (f.lon[i] - r.settlement->at.longitude) * r.cosine;
                    if (std::abs(dx) > r.settlement->radius * 1.25 + mpp)
                        continue;
                    Built b = builtAt(*r.settlement, dx, r.north, l.of(land.edge), mpp);
                    if (b.share > built.share)
                        built = b;
                }
                // Where a wood meets a town it is the town's park.
                built.share *= 1 - std::min(1.0, wood / 0.85);
                if (built.share > 0) {
                    const Rgb roofs = mix(colours.builtUp, built.tone > 0 ? colours.street : colours.building, std::abs(built.tone) * (f.satellite ? 0.6 : 0.3));
                    c = mix(c, roofs, built.share);
                    c = mix(c, colours.building, built.share * built.building);
                    c = mix(c, colours.street, built.share * built.street);
                }
                // Snow on the resorts' mountains and high ground, winter land below.
                double snow = std::clamp((static_cast<double>(h.of(heights.height)) - 700) / 500, 0.0, 1.0);
                for (const Reach& r : reaching) {
                    // metresBetween(middle, here), step for step.
                    const double dx = (f.lon[i] - r.middle.longitude) * kMetresPerDegree * r.cosine, dy = (f.lat[j] - r.middle.latitude) * kMetresPerDegree;
                    const double d = std::sqrt(dx * dx + dy * dy) / r.radius;
                    snow = std::max(snow, std::clamp((1.15 - d) * 3, 0.0, 1.0));
                }
                c = mix(c, colours.snow, snow);
                const double shade = h.of(heights.shade);
                c = { c.r * shade, c.g * shade, c.b * shade };
                // Water lies flat, and keeps off the snow of the mountains.
                double water = std::max(smallLakes * std::clamp(l.of(land.lake) + 0.5, 0.0, 1.0), std::clamp(l.of(land.bigLake) + 0.5, 0.0, 1.0));
                water = std::max(water, bigRivers * lineCover(l.of(land.bigRiver), bigHalf));
                water = std::max(water, rivers * lineCover(l.of(land.river), riverHalf));
                c = mix(c, colours.water, water * (1 - snow));
                row[i] = pixel(c);
            }
        }
    });
    cairo_surface_mark_dirty(surface);
}

void DemoMapService::drawRoads(cairo_t* cr, const Frame& f) const
{
    if (f.z < 5)
        return;
    // Room for the widest road beside the tile.
    const double pad = 10 / (maps::kTileSize * std::exp2(f.z)) * 360;
    const land::Box box { f.box.south - pad, f.box.west - pad, f.box.north + pad, f.box.east + pad };
    const auto roads = land::roads(box, f.z);
    struct Look {
        land::Road::Kind kind;
        double width;
        Rgb fill, casing;
        double casingAlpha;
    };
    const double z = f.z;
    const Look looks[] = {
        { land::Road::Kind::Local, std::clamp(0.6 * std::exp2((z - 11) * 0.5), 0.5, 5.0), f.satellite ? rgb(196, 192, 180) : rgb(255, 255, 255),
            f.satellite ? rgb(40, 40, 36) : rgb(204, 198, 188), f.satellite ? 0.0 : 1.0 },
        { land::Road::Kind::Main, std::clamp(0.7 * std::exp2((z - 8) * 0.45), 0.6, 7.0), f.satellite ? rgb(226, 216, 188) : rgb(255, 226, 140),
            f.satellite ? rgb(40, 40, 36) : rgb(212, 180, 108), f.satellite ? 0.45 : 1.0 },
        { land::Road::Kind::Motorway, std::clamp(0.9 * std::exp2((z - 7) * 0.45), 0.9, 9.0), f.satellite ? rgb(238, 198, 124) : rgb(247, 186, 98),
            f.satellite ? rgb(40, 40, 36) : rgb(212, 138, 66), f.satellite ? 0.55 : 1.0 },
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Look& look : looks) {
        // Every road of a kind under its casing first, so that crossings join.
        for (bool casing : { true, false }) {
            if (casing && look.casingAlpha == 0)
                continue;
            for (const auto& road : roads) {
                if (road.kind != look.kind)
                    continue;
                for (size_t k = 0; k < road.points.size(); ++k) {
                    const double px = f.px(road.points[k]), py = f.py(road.points[k]);
                    k == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
                }
            }
            cairo_set_line_width(cr, casing ? look.width + std::min(1.6, 0.4 + look.width * 0.3) : look.width);
            source(cr, casing ? look.casing : look.fill, casing ? look.casingAlpha : 1);
            cairo_stroke(cr);
        }
    }
}

void DemoMapService::drawResorts(cairo_t* cr, const Frame& f) const
{
    if (f.z < 11)
        return;
    const bool satellite = f.satellite;
    const int z = f.z;
    const Projection at { f.z, f.x, f.y };
    // Pistes wider than the app's route lines, so that their grade shows beside them.
    const double width = std::clamp(4.5 * std::exp2(0.6 * (z - 14.0)), 1.5, 14.0);
    for (const Place* p : f.near) {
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

void DemoMapService::drawNames(cairo_t* cr, const Frame& f) const
{
    const bool satellite = f.satellite;
    const int z = f.z;
    // The settlements' names at the levels a map reader looks for them: cities from afar, towns
    // closer in, villages and a city's quarters at street level.
    for (const auto& s : f.settlements) {
        const bool quarter = s.radius == 0;
        const int from = s.rank == land::Rank::City ? 5 : s.rank == land::Rank::Town ? 9
            : quarter                                                                ? 13
                                                                                     : 12;
        if (z < from)
            continue;
        double size = s.rank == land::Rank::City ? (z >= 12 ? 17 : z >= 9 ? 15
                                                                          : 12)
            : s.rank == land::Rank::Town         ? (z >= 12 ? 14 : 12)
                                                 : 11;
        const double x = f.px(s.at), y = f.py(s.at);
        double nameY = y;
        if (s.rank == land::Rank::City && z < 10) {
            // A city seen from afar: a dot, its name above it.
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 3, 0, 2 * std::numbers::pi);
            source(cr, rgb(255, 255, 255));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.2);
            source(cr, rgb(60, 60, 70));
            cairo_stroke(cr);
            nameY -= size * 0.9;
        }
        const Rgb ink = satellite           ? rgb(255, 255, 255)
            : quarter                       ? rgb(122, 106, 94)
            : s.rank == land::Rank::Village ? rgb(82, 82, 88)
                                            : rgb(44, 44, 52);
        std::lock_guard naming(m_naming);
        label(cr, s.name, x, nameY, size, ink, satellite ? rgb(20, 28, 40) : rgb(255, 255, 255));
    }
    // The resorts' names.
    const Projection at { f.z, f.x, f.y };
    const bool detailed = z >= 11;
    for (const Place* p : f.near) {
        if (z < 6)
            continue;
        double lx = at.px(p->label), ly = at.py(p->label);
        if (!detailed) {
            cairo_new_path(cr);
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
}

namespace {

    void appendPng(png_structp png, png_bytep data, png_size_t length)
    {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
    }

}

std::string DemoMapService::encodeTile(cairo_surface_t* surface)
{
    // The tile's own pixels written as RGB straight from the drawing (blue, green, red and an
    // unused byte each on a little-endian machine), at zlib's fastest level with each row
    // told from the one above it: a map's flat areas and smooth slopes pack small that way.
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    out.reserve(static_cast<size_t>(width) * height);
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int row = 0; row < height; ++row)
        png_write_row(png, data + static_cast<size_t>(row) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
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
        if (!png)
            return noSuchTile();
        // The tiles a map asks for next lie around this one.
        self->drawAround(parts[0], *z, *x, *y);
        return pngReply(std::move(*png));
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
