#include "tools/devserver/DemoMapService.h"

#include "platform/core/Json.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoMapLand.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include "platform/render/TextDrawing.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/storage/AtomicFile.h"

#include <cairo.h>
#include <nlohmann/json.hpp>
#include <png.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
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
        return std::sqrt(dx * dx + dy * dy);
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
    for (const auto& place : service->m_places) {
        service->m_reach.push_back(metresBetween(place.summit, place.base) * 1.3);
        service->m_summitCosine.push_back(std::cos(place.summit.latitude * std::numbers::pi / 180));
    }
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
    const land::Metres metres = land::groundMetres(c);
    return height(c, metres.east, metres.north, detail, all);
}

namespace {

    // The low rolling land's octaves: wavelength and amplitude in metres, from 200 metres up.
    struct Octave {
        double wavelength, amplitude;
        uint32_t salt;
    };
    constexpr Octave kOctaves[] = { { 6000, 140, 17 }, { 2000, 60, 534 }, { 700, 22, 16561 }, { 240, 8, 513398 }, { 80, 2.5, 15915345 }, { 30, 1.2, 493375702 } };
    constexpr double kLowLand = 200;

    // An octave fades in as the detail asked for grows finer than a third of its wavelength, so
    // that ground drawn at slightly different details (rows of a tile) meets smoothly.
    double octaveWeight(const Octave& octave, double detail) { return std::clamp(octave.wavelength / (detail * 3) - 1, 0.0, 1.0); }

}

double DemoMapService::height(loc::Coordinate c, double east, double north, double detail, const std::vector<const Place*>& near) const
{
    // A low rolling land: a few octaves of noise, none finer than the detail asked for.
    double land = kLowLand;
    for (const Octave& octave : kOctaves)
        if (const double weight = octaveWeight(octave, detail); weight > 0)
            land += weight * octave.amplitude * valueNoise(east, north, octave.wavelength, octave.salt);
    NoiseCell ridges;
    return raised(c, east, north, land, near, &ridges);
}

double DemoMapService::raised(loc::Coordinate c, double east, double north, double land, const std::vector<const Place*>& near, NoiseCell* ridgeCell) const
{
    double ground = land;
    std::optional<std::pair<double, double>> ridgeTurn; // the ridges' noise, the same for every place, as a turn
    for (const Place* p : near) {
        const size_t k = static_cast<size_t>(p - m_places.data());
        const double reach = m_reach[k];
        const double dLon = c.longitude - p->summit.longitude, dLat = c.latitude - p->summit.latitude;
        const double dx = dLon * kMetresPerDegree * m_summitCosine[k], dy = dLat * kMetresPerDegree;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > reach * 1.5)
            continue;
        // The mountain rises from its base to its summit, with ridges running down from the top:
        // nine about it, turned by the ridges' noise (the sine of nine times the direction from
        // the summit, in degrees, plus twice the noise).
        const double t = std::max(0.0, 1.0 - d / reach);
        if (!ridgeTurn) {
            const double turn = 2 * valueNoise(east, north, 900, 5, ridgeCell);
            ridgeTurn = { std::cos(turn), std::sin(turn) };
        }
        const double r = std::sqrt(dLon * dLon + dLat * dLat);
        double re = r > 0 ? dLon / r : 1, im = r > 0 ? dLat / r : 0;
        // (re, im) to the ninth power: the direction nine times over.
        const double re2 = re * re - im * im, im2 = 2 * re * im;
        const double re4 = re2 * re2 - im2 * im2, im4 = 2 * re2 * im2;
        const double re8 = re4 * re4 - im4 * im4, im8 = 2 * re4 * im4;
        const double re9 = re8 * re - im8 * im, im9 = re8 * im + im8 * re;
        const double ridges = 0.5 + 0.5 * (im9 * ridgeTurn->first + re9 * ridgeTurn->second);
        const double rise = t > 0 ? (p->summitHeight - p->baseHeight * 0.85) * std::pow(t, 1.4) : 0;
        // The ridges fade out towards the summit, where they would meet in a point.
        const double near35 = d / (reach * 0.35);
        const double fade = std::min(1.0, near35 * near35);
        const double h = p->baseHeight * 0.85 + rise * (1 - 0.12 * fade + 0.12 * fade * ridges) + (land - 200) * 0.8;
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
    // Drawing ahead gives way while tiles are asked for: it never takes the machine from them.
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
        if (m_drawing.count(key)) {
            // A tile being drawn ahead that is asked for goes on without giving way.
            {
                std::lock_guard aheadLock(m_aheadMutex);
                ++m_awaited[key];
            }
            m_wished.notify_all();
            m_drawnOne.wait(lock, [&] { return !m_drawing.count(key); });
            std::lock_guard aheadLock(m_aheadMutex);
            if (--m_awaited[key] == 0)
                m_awaited.erase(key);
        }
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
        // A tile asked for is drawn in bands side by side; one drawn ahead on its thread alone,
        // giving way to those asked for.
        if (ahead)
            png = draw(type == "satellite", z, x, y, [this, k = std::string(key)] { giveWay(k); });
        else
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
        if (now - m_lastAsked > std::chrono::milliseconds(kViewGapMillis)) {
            // A new view: what was wished for around the ones before is no longer what comes next.
            ++m_view;
            m_wishes.clear();
            m_wishedKeys.clear();
        }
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
            // A few threads of their own, beside the threads that answer requests.
            const size_t threads = std::clamp<size_t>(cores() / 4, 2, 4);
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

void DemoMapService::giveWay(const std::string& key)
{
    std::unique_lock lock(m_aheadMutex);
    bool paused = false;
    for (;;) {
        // A request waits for this very tile: drawing it is answering it.
        if (m_stopping || m_awaited.count(key))
            return;
        const auto now = std::chrono::steady_clock::now();
        const auto quiet = m_lastAnswered + std::chrono::milliseconds(kQuietMillis);
        if (m_asking == 0 && now >= quiet)
            return;
        if (!paused) {
            paused = true;
            ++m_pauses;
        }
        m_wished.wait_until(lock, m_asking > 0 ? now + std::chrono::milliseconds(kQuietMillis) : quiet);
    }
}

size_t DemoMapService::aheadPauses() const
{
    std::lock_guard lock(m_aheadMutex);
    return m_pauses;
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
    // A tile drawn ahead gives way to the tiles asked for between the parts of its drawing: it
    // waits here while any is.
    std::function<void()> giveWay;
    void pause() const
    {
        if (giveWay)
            giveWay();
    }
    // Runs `band(first, last)` over the rows [0, rows) cut in bands.
    void inBands(int rows, const std::function<void(int, int)>& band) const;
};

namespace {

    // A colour as the pixels are worked out.
    struct Shade {
        float r, g, b;
    };
    Shade shadeOf(Rgb c) { return { static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b) }; }
    Shade mix(Shade a, Shade b, float t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }
    uint32_t pixel(Shade c)
    {
        auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
    }

    // The map's colours for each type.
    struct Palette {
        Shade land, wood, park, water, builtUp, street, building, snow;
    };
    Palette paletteOf(bool satellite)
    {
        if (satellite)
            return { shadeOf(rgb(112, 118, 92)), shadeOf(rgb(52, 76, 50)), shadeOf(rgb(82, 110, 62)), shadeOf(rgb(46, 78, 104)), shadeOf(rgb(146, 140, 130)),
                shadeOf(rgb(206, 203, 194)), shadeOf(rgb(104, 100, 96)), shadeOf(rgb(238, 242, 248)) };
        return { shadeOf(rgb(241, 240, 232)), shadeOf(rgb(205, 227, 193)), shadeOf(rgb(186, 224, 168)), shadeOf(rgb(164, 204, 236)), shadeOf(rgb(234, 226, 216)),
            shadeOf(rgb(255, 255, 255)), shadeOf(rgb(220, 208, 194)), shadeOf(rgb(250, 251, 253)) };
    }

    // Where the land's cover is woods.
    constexpr float kWoodCover = 0.38f;

    // The smooth fields of the ground on a grid coarser than a tile's pixels (one point more each
    // way for their slopes): the pixels take them between the grid's points.
    struct Grid {
        int m = 0; // points a row: the tile's and one more each side
        std::vector<float> v;
        explicit Grid(int points = 0)
            : m(points + 3)
            , v(static_cast<size_t>(m) * m)
        {
        }
        size_t at(int ci, int cj) const { return static_cast<size_t>(cj + 1) * m + (ci + 1); }
        float& operator()(int ci, int cj) { return v[at(ci, cj)]; }
        float operator()(int ci, int cj) const { return v[at(ci, cj)]; }
        // The values `fy` of the way from grid row cj to the next, at the tile's points of the row.
        void between(int cj, float fy, std::vector<float>& out) const
        {
            out.resize(static_cast<size_t>(m - 2));
            const float* top = &v[at(0, cj)];
            const float* bottom = &v[at(0, cj + 1)];
            for (size_t k = 0; k < out.size(); ++k)
                out[k] = top[k] + (bottom[k] - top[k]) * fy;
        }
    };

    // How much of a pixel a line of `halfWidth` pixels covers at `distance` pixels from its middle,
    // and an area whose edge lies `distance` pixels away (inside above 0).
    float lineCover(float distance, float halfWidth) { return std::clamp(halfWidth - std::abs(distance) + 0.5f, 0.0f, 1.0f); }
    float within(float distance) { return std::clamp(distance + 0.5f, 0.0f, 1.0f); }

    // A settlement as a row of pixels meets it.
    struct RowBuilt {
        const land::Settlement* s;
        double north; // the row's metres north of its middle
        double cosine; // metres a degree east at its latitude
        double c, sn; // its street grid's turn
        double outer; // metres beyond which none of its ground lies
        int finest; // the finest level of its streets drawn (kStreetLevels: none)
        float fade; // that level's streets' share, as they come in
        float half[land::kStreetLevels]; // each level's streets' half width, in pixels
        float widest;
        float streets; // the streets' share: a settlement drawn small shows none
        float village; // a village's ground is part field
    };

    // The settlement's built-up ground at a pixel: its share, with its streets and buildings.
    struct Built {
        float share = 0;
        float street = 0; // streets' share of the pixel
        float building = 0;
    };

    uint64_t lineHash(int64_t k, uint64_t id, uint64_t salt)
    {
        uint64_t h = static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull ^ id ^ salt * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }

    // The streets along one of the grid's directions at `v` metres across it and `u` along it:
    // the nearest street of the finest level drawn, if it runs this far from the middle (the
    // finer a street's level, the nearer the middle it ends, each street a little sooner or later
    // than the others) and, for the smaller streets, if it runs through the block at `u` (a few
    // blocks' lengths of them are not streets).
    float streetAcross(const RowBuilt& r, double v, double spacing, double u, double crossSpacing, double d, double mpp, float park, uint64_t salt)
    {
        const double k = std::nearbyint(v / spacing);
        const float off = static_cast<float>(std::abs(v - k * spacing) / mpp);
        if (off > r.widest + 0.5f)
            return 0;
        const auto line = static_cast<int64_t>(k);
        const int level = line == 0 ? land::kStreetLevels - 1 : std::min(land::kStreetLevels - 1, r.finest + std::countr_zero(static_cast<uint64_t>(line)));
        const uint64_t h = lineHash(line, r.s->id, salt);
        const double end = r.s->radius * land::kStreetReach[level] * (0.8 + 0.4 * static_cast<double>(h >> 11) / 9007199254740992.0);
        const float along = std::clamp(static_cast<float>((end - d) / mpp) + 0.5f, 0.0f, 1.0f);
        if (along <= 0)
            return 0;
        // The finest streets drawn are lighter, and a few of their blocks' lengths are not there.
        float share = 1;
        if (level == r.finest && level < land::kAvenueLevel) {
            if (lineHash(static_cast<int64_t>(std::floor(u / crossSpacing)), h, salt) % 5 == 0)
                return 0;
            share = 0.7f * r.fade;
        }
        // Only the avenues cross a park.
        return lineCover(off, r.half[level]) * along * share * (level >= land::kAvenueLevel ? 1.0f : 1 - park);
    }

    Built builtAt(const RowBuilt& r, double dx, double d, float edge, double mpp, float park)
    {
        Built built;
        const land::Settlement& s = *r.s;
        const double reach = s.radius * (1 + 0.22 * edge);
        built.share = std::clamp(static_cast<float>((reach - d) / mpp) + 0.5f, 0.0f, 1.0f);
        if (built.share <= 0)
            return built;
        // The streets' grid, turned as the settlement's.
        const double a = dx * r.c + r.north * r.sn, b = -dx * r.sn + r.north * r.c;
        if (r.finest < land::kStreetLevels) {
            const double spacing = land::streetSpacing(s, r.finest);
            const double cross = spacing * land::kCrossSpacing;
            built.street = r.streets * std::max(streetAcross(r, a, spacing, b, cross, d, mpp, park, 1), streetAcross(r, b, cross, a, spacing, d, mpp, park, 2));
        }
        // Buildings where a block's four lots are drawn big enough to be seen; a few lots open.
        const double block = s.block;
        const double buildings = std::clamp((block / mpp - 30) / 20, 0.0, 1.0);
        if (buildings > 0 && park < 1) {
            const double la = a / (block / 2), lb = b / (block * land::kCrossSpacing / 2);
            const double fa = la - std::floor(la), fb = lb - std::floor(lb);
            const uint64_t lot = lineHash(static_cast<int64_t>(std::floor(la)), s.id, static_cast<uint64_t>(static_cast<int64_t>(std::floor(lb))) + 3);
            // Each lot's building of its own size.
            const double ia = 0.1 + 0.25 * static_cast<double>((lot >> 8) & 0xFF) / 255, ib = 0.1 + 0.25 * static_cast<double>((lot >> 16) & 0xFF) / 255;
            const double inside = std::min(std::min(fa - ia, 1 - ia - fa) * (block / 2), std::min(fb - ib, 1 - ib - fb) * (block * land::kCrossSpacing / 2)) / mpp;
            if ((lot >> 40) % 5 != 0)
                built.building = static_cast<float>(buildings * std::clamp(inside + 0.5, 0.0, 1.0)) * (1 - park);
        }
        built.share *= r.village;
        return built;
    }

    // The grids' points worked out beyond a tile's on each side: room for the coarsest step.
    constexpr int kMargin = 16;

    // The step between the points at which a noise of the wavelength is worked out exactly on a
    // grid of points `apart` pixels apart, the others taking it between them: the largest power
    // of two (at most kMargin) that keeps `least` points a wavelength at the level's largest
    // metres a pixel (the equator's), so that tiles beside one another work out the same points
    // on their common edges. The heights keep 24 (their slopes light the relief: between the
    // points they bend by less than a seventh of a wavelength's); the other fields 12 (only
    // where they cross a level matters).
    constexpr double kHeightPoints = 24, kFieldPoints = 12;
    int noiseStep(double wavelength, int z, int apart, double least)
    {
        const double metres = 40075016.686 / (DemoMapService::kTilePixels * std::exp2(z)) * apart;
        int step = 1;
        while (step < kMargin && wavelength / (metres * step * 2) >= least)
            step *= 2;
        return step;
    }

    int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    // Adds `amplitude` × the row's weight (none: 1) × the noise to the rows [first, last) of a
    // grid of `points` (and one more each side), whose point k lies at east[k + kMargin] and
    // north[k + kMargin] of the ground's metres: exact every `step`-th point of the tile's,
    // linearly between them.
    void addNoise(Grid& out, int points, const std::vector<double>& east, const std::vector<double>& north, int step, double wavelength, uint32_t salt,
        float amplitude, const float* rowWeight, int first, int last)
    {
        const int i0 = floorDiv(-1, step) * step, columns = (floorDiv(points + 1 + step - 1, step) * step - i0) / step + 1;
        std::vector<float> top(static_cast<size_t>(columns)), bottom(top.size()), line(top.size());
        int topRow = INT_MIN, bottomRow = INT_MIN;
        NoiseCell cell;
        auto latticeRow = [&](int j, std::vector<float>& row) {
            for (int k = 0; k < columns; ++k)
                row[static_cast<size_t>(k)] = static_cast<float>(valueNoise(east[i0 + k * step + kMargin], north[j + kMargin], wavelength, salt, &cell));
        };
        for (int cj = first; cj < last; ++cj) {
            const float weight = amplitude * (rowWeight ? rowWeight[cj + 1] : 1.0f);
            if (weight == 0)
                continue;
            const int j0 = floorDiv(cj, step) * step;
            const float fy = static_cast<float>(cj - j0) / static_cast<float>(step);
            if (topRow != j0) {
                if (bottomRow == j0) {
                    std::swap(top, bottom);
                    bottomRow = INT_MIN;
                } else {
                    latticeRow(j0, top);
                }
                topRow = j0;
            }
            if (fy > 0 && bottomRow != j0 + step) {
                latticeRow(j0 + step, bottom);
                bottomRow = j0 + step;
            }
            float* row = &out(-1, cj);
            if (step == 1) {
                for (int k = 0; k < columns; ++k)
                    row[k] += weight * top[static_cast<size_t>(k)];
                continue;
            }
            // The row's values at the lattice's columns, then linearly between them.
            for (size_t k = 0; k < top.size(); ++k)
                line[k] = fy > 0 ? top[k] + (bottom[k] - top[k]) * fy : top[k];
            const float each = 1.0f / static_cast<float>(step);
            int ci = -1;
            for (size_t k = 0; ci <= points + 1; ++k) {
                const float a = line[k] * weight, b = line[k + 1] * weight;
                for (int offset = ci - (i0 + static_cast<int>(k) * step); offset < step && ci <= points + 1; ++offset, ++ci)
                    row[ci + 1] += a + (b - a) * (static_cast<float>(offset) * each);
            }
        }
    }

    // The usable processors: those the process may run on.
    unsigned usableCores()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) == 0)
            return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
        return std::max(1u, std::thread::hardware_concurrency());
    }

}

unsigned DemoMapService::cores()
{
    return usableCores();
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

std::string DemoMapService::draw(bool satellite, int z, int x, int y, const std::function<void()>& giveWay) const
{
    Frame f = frame(satellite, z, x, y);
    f.giveWay = giveWay;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTilePixels, kTilePixels);
    drawGround(f, surface);
    f.pause();
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, f.scale, f.scale);
    drawRoads(cr, f);
    drawResorts(cr, f);
    f.pause();
    drawNames(cr, f);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::string png = encodeTile(surface, f);
    cairo_surface_destroy(surface);
    return png;
}

void DemoMapService::Frame::inBands(int rows, const std::function<void(int, int)>& band) const
{
    if (giveWay) {
        // A tile drawn ahead: on its thread alone, a few rows at a time, giving way between them.
        const int each = std::max(1, rows / 8);
        for (int first = 0; first < rows; first += each) {
            giveWay();
            band(first, std::min(rows, first + each));
        }
        return;
    }
    // A tile asked for: in bands side by side on a few threads (the calling one among them); on
    // the calling thread alone when no other can be made.
    const int bands = static_cast<int>(std::clamp<unsigned>(cores() / 2, 1, kDrawThreads));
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

void DemoMapService::drawGround(const Frame& f, cairo_surface_t* surface) const
{
    const int n = kTilePixels, half = n / 2, quarter = n / 4;
    const double T = maps::kTileSize;
    const Palette colours = paletteOf(f.satellite);
    // Closer in, the relief is drawn steeper, so that the snow's surface shows.
    const double relief = std::clamp(std::exp2((f.z - 14) / 3.0), 1.0, 1.6);
    auto latitudeAt = [&](double pixel) { return maps::latitudeAtWorldY(f.y * T + pixel / f.scale, f.z); };
    auto longitudeAt = [&](double pixel) { return maps::longitudeAtWorldX(f.x * T + pixel / f.scale, f.z); };
    // The heights and their light on every second pixel, the land's other fields on every fourth
    // (they change more slowly), each with one point more on every side for the slopes; the
    // pixels take them between the grids' points. The ground's metres of each grid column and
    // row, once (with room for the coarser grids of the slower noises).
    struct Axes {
        std::vector<double> latitude, longitude, east, north; // of point k at k + kMargin
    };
    auto axes = [&](int points, int apart) {
        Axes a;
        for (int k = -kMargin; k <= points + kMargin; ++k) {
            a.latitude.push_back(latitudeAt(k * apart));
            a.longitude.push_back(longitudeAt(k * apart));
            a.north.push_back(land::groundNorth(a.latitude.back()));
            a.east.push_back(land::groundEast(a.longitude.back()));
        }
        return a;
    };
    const Axes heightAxes = axes(half, 2), landAxes = axes(quarter, 4);
    Grid heights(half), lights(half);
    // Each row's own detail, the same for the same row of every tile beside it.
    std::vector<std::vector<float>> octaveWeights(std::size(kOctaves), std::vector<float>(static_cast<size_t>(heights.m)));
    for (int cj = -1; cj <= half + 1; ++cj) {
        const double detail = f.metresPerPixel(heightAxes.latitude[cj + kMargin]) * 2;
        for (size_t k = 0; k < std::size(kOctaves); ++k)
            octaveWeights[k][cj + 1] = static_cast<float>(octaveWeight(kOctaves[k], detail));
    }
    f.inBands(half + 3, [&](int first, int last) {
        for (size_t k = 0; k < std::size(kOctaves); ++k)
            addNoise(heights, half, heightAxes.east, heightAxes.north, noiseStep(kOctaves[k].wavelength, f.z, 2, kHeightPoints), kOctaves[k].wavelength, kOctaves[k].salt,
                static_cast<float>(kOctaves[k].amplitude), octaveWeights[k].data(), first - 1, last - 1);
        NoiseCell ridges;
        for (int cj = first - 1; cj < last - 1; ++cj)
            for (int ci = -1; ci <= half + 1; ++ci) {
                const double low = kLowLand + heights(ci, cj);
                heights(ci, cj) = static_cast<float>(f.near.empty() ? low
                                                                    : raised({ heightAxes.latitude[cj + kMargin], heightAxes.longitude[ci + kMargin] },
                                                                        heightAxes.east[ci + kMargin], heightAxes.north[cj + kMargin], low, f.near, &ridges));
            }
    });
    std::array<Grid, land::kFieldCount> fields;
    for (auto& field : fields)
        field = Grid(quarter);
    f.inBands(quarter + 3, [&](int first, int last) {
        for (const land::FieldTerm& term : land::kFieldTerms)
            addNoise(fields[term.field], quarter, landAxes.east, landAxes.north, noiseStep(term.wavelength, f.z, 4, kFieldPoints), term.wavelength, term.salt,
                static_cast<float>(term.weight), nullptr, first - 1, last - 1);
        for (int field = 0; field < land::kFieldCount; ++field)
            if (land::kFieldBase[field] != 0)
                for (int cj = first - 1; cj < last - 1; ++cj)
                    for (int ci = -1; ci <= quarter + 1; ++ci)
                        fields[field](ci, cj) += static_cast<float>(land::kFieldBase[field]);
    });
    const Grid &cover = fields[land::Cover], &parks = fields[land::Parks], &lakes = fields[land::Lakes], &bigLakes = fields[land::BigLakes],
               &bigRiver = fields[land::BigRiver], &river = fields[land::River], &edge = fields[land::Edge];
    f.pause();
    // The light on each height: flat ground a little under full light, slopes facing the light
    // (from the north-west) brighter, those facing away darker, softly.
    const double lx = -0.5, ly = -0.5, lz = 0.7071;
    for (int cj = 0; cj <= half; ++cj) {
        const double mpp = f.metresPerPixel(heightAxes.latitude[cj + kMargin]);
        for (int ci = 0; ci <= half; ++ci) {
            const double gx = (heights(ci + 1, cj) - heights(ci - 1, cj)) / (4 * mpp) * relief;
            const double gy = (heights(ci, cj + 1) - heights(ci, cj - 1)) / (4 * mpp) * relief;
            const double lambert = (-gx * lx - gy * ly + lz) / std::sqrt(gx * gx + gy * gy + 1);
            lights(ci, cj) = static_cast<float>(f.satellite ? std::clamp(0.93 + 0.55 * (lambert - lz), 0.35, 1.08) : std::clamp(1 + 0.22 * (lambert - lz), 0.84, 1.03));
        }
    }
    // A field's value over its slope: how many pixels a point lies from the field's zero line
    // (its value less `level`). A slope near nothing (at a field's flat tops) is taken as a
    // fraction of the field's usual one (its finest wavelength's), so that a flat top never
    // reads as an edge.
    auto distances = [&](const Grid& v, double wavelength, float level = 0) {
        Grid d(quarter);
        for (int cj = 0; cj <= quarter; ++cj) {
            const double latitude = latitudeAt(cj * 4);
            const double usual = 0.2 * f.metresPerPixel(latitude) / (wavelength * std::cos(latitude * std::numbers::pi / 180));
            for (int ci = 0; ci <= quarter; ++ci) {
                const double gx = (v(ci + 1, cj) - v(ci - 1, cj)) / 8.0, gy = (v(ci, cj + 1) - v(ci, cj - 1)) / 8.0;
                d(ci, cj) = static_cast<float>(std::clamp((v(ci, cj) - level) / std::max(std::sqrt(gx * gx + gy * gy), usual), -1e6, 1e6));
            }
        }
        return d;
    };
    const Grid lake = distances(lakes, 2400), bigLake = distances(bigLakes, 70000 / 3.0), bigRiverLine = distances(bigRiver, 12000),
               riverLine = distances(river, 2500), wood = distances(cover, 800, kWoodCover);
    std::vector<const land::Settlement*> builtUp;
    for (const auto& s : f.settlements)
        if (s.radius > 0)
            builtUp.push_back(&s);
    // The settlements' parks.
    const Grid park = builtUp.empty() ? Grid() : distances(parks, 1000);
    f.pause();

    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const Shade lighter = shadeOf(rgb(132, 136, 104)), darker = shadeOf(rgb(96, 104, 80)); // the satellite's grain
    const float flatLight = f.satellite ? 0.93f : 1.0f; // flat ground's
    f.inBands(n, [&](int first, int last) {
        // A place's snow reaches 1.15 of its radius from its middle: per row, the places whose
        // reach the row crosses, with the cosine of their distances' east part (as metresBetween makes it).
        struct Reach {
            loc::Coordinate middle;
            double radius, cosine;
            double west, east; // the row's longitudes it reaches between
        };
        std::vector<Reach> reaching;
        std::vector<RowBuilt> rowBuilt;
        std::vector<float> rowHeight, rowLight, rowWood, rowPark, rowEdge, rowLake, rowBigLake, rowBigRiver, rowRiver;
        for (int j = first; j < last; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
            const double mpp = f.metresPerPixel(f.lat[j]);
            // Rivers and lakes show once their lines lie far enough apart to be told from one another.
            const float bigRivers = static_cast<float>(std::clamp((48000 / mpp - 80) / 80, 0.0, 1.0)),
                        rivers = static_cast<float>(std::clamp((8000 / mpp - 80) / 80, 0.0, 1.0));
            const float bigHalf = static_cast<float>(std::max(70 / mpp, 0.7)), riverHalf = static_cast<float>(std::max(14 / mpp, 0.55));
            const float woods = static_cast<float>(std::clamp((2600 / mpp - 20) / 20, 0.0, 1.0) * 0.9),
                        smallLakes = static_cast<float>(std::clamp((9000 / mpp - 40) / 40, 0.0, 1.0));
            reaching.clear();
            for (const Place* p : f.near) {
                const loc::Coordinate m = middle(*p);
                const double dy = (f.lat[j] - m.latitude) * kMetresPerDegree;
                if (std::abs(dy) < p->radius * 1.15 * (1 + 1e-9)) {
                    const double cosine = std::cos((m.latitude + f.lat[j]) / 2 * std::numbers::pi / 180);
                    const double across = std::sqrt(std::max(0.0, p->radius * p->radius * 1.15 * 1.15 - dy * dy)) / (kMetresPerDegree * cosine) * (1 + 1e-6);
                    reaching.push_back({ m, p->radius, cosine, m.longitude - across, m.longitude + across });
                }
            }
            rowBuilt.clear();
            for (const auto* s : builtUp) {
                const double dy = (f.lat[j] - s->at.latitude) * kMetresPerDegree;
                const double outer = s->radius * 1.25 + mpp;
                if (std::abs(dy) >= outer)
                    continue;
                RowBuilt r { s, dy, kMetresPerDegree * std::cos(s->at.latitude * std::numbers::pi / 180), std::cos(s->angle), std::sin(s->angle), outer,
                    land::kStreetLevels, 0, {}, 0, static_cast<float>(std::clamp((s->radius / mpp - 10) / 10, 0.0, 1.0)),
                    std::clamp(0.35f + 0.65f * static_cast<float>(s->radius / 1200), 0.35f, 1.0f) };
                // Streets once their blocks are drawn wide enough for them, the finer ones closer in.
                constexpr double kHalfMetres[land::kStreetLevels] = { 5, 5, 7, 13, 18 };
                constexpr double kHalfLeast[land::kStreetLevels] = { 0.45, 0.45, 0.5, 0.6, 0.75 };
                for (int level = land::kStreetLevels - 1; level >= 0 && r.streets > 0; --level) {
                    const double pixels = land::streetSpacing(*s, level) / mpp;
                    if (pixels < 10)
                        break;
                    r.finest = level;
                    r.fade = static_cast<float>(std::clamp((pixels - 10) / 8, 0.0, 1.0));
                }
                for (int level = 0; level < land::kStreetLevels; ++level) {
                    r.half[level] = static_cast<float>(std::max(kHalfMetres[level] / mpp, kHalfLeast[level]));
                    r.widest = std::max(r.widest, r.half[level]);
                }
                rowBuilt.push_back(r);
            }
            const int hj = std::min(j / 2, half - 1), lj = std::min(j / 4, quarter - 1);
            const float hfy = static_cast<float>(j - hj * 2) / 2, lfy = static_cast<float>(j - lj * 4) / 4;
            heights.between(hj, hfy, rowHeight);
            lights.between(hj, hfy, rowLight);
            wood.between(lj, lfy, rowWood);
            lake.between(lj, lfy, rowLake);
            bigLake.between(lj, lfy, rowBigLake);
            bigRiverLine.between(lj, lfy, rowBigRiver);
            riverLine.between(lj, lfy, rowRiver);
            if (!rowBuilt.empty()) {
                park.between(lj, lfy, rowPark);
                edge.between(lj, lfy, rowEdge);
            }
            // Four pixels at a time, between two points of the land's grid: a field that lies
            // wholly outside (or inside) its area at both is left out of them.
            auto spans = [](const std::vector<float>& v, int li, float reach) { return !(v[li] <= -reach && v[li + 1] <= -reach); };
            auto crosses = [](const std::vector<float>& v, int li, float reach) {
                return !((v[li] <= -reach && v[li + 1] <= -reach) || (v[li] >= reach && v[li + 1] >= reach));
            };
            for (int li = 0; li < quarter; ++li) {
                const bool anyWood = woods > 0 && spans(rowWood, li, 0.5f);
                const bool anyLake = smallLakes > 0 && spans(rowLake, li, 0.5f), anyBigLake = spans(rowBigLake, li, 0.5f);
                const bool anyBigRiver = bigRivers > 0 && crosses(rowBigRiver, li, bigHalf + 0.5f), anyRiver = rivers > 0 && crosses(rowRiver, li, riverHalf + 0.5f);
                const bool anyWater = anyLake || anyBigLake || anyBigRiver || anyRiver;
                for (int k = 0; k < 4; ++k) {
                    const int i = li * 4 + k;
                    const float lfx = static_cast<float>(k) / 4;
                    auto at = [&](const std::vector<float>& v) { return v[li] + (v[li + 1] - v[li]) * lfx; };
                    const int hi = i / 2;
                    const float hfx = static_cast<float>(i - hi * 2) / 2;
                    Shade c = colours.land;
                    if (f.satellite) {
                        // The fine grain of fields and scrub, fixed to the ground's own pixels at each level.
                        const uint64_t grain = (static_cast<uint64_t>(f.x) * kTilePixels + i) * 0x9E3779B97F4A7C15ull
                            ^ (static_cast<uint64_t>(f.y) * kTilePixels + j) * 0xC2B2AE3D27D4EB4Full;
                        const float t = static_cast<float>((grain ^ (grain >> 29)) * 0xBF58476D1CE4E5B9ull >> 56) / 255 - 0.5f;
                        c = mix(c, t > 0 ? lighter : darker, std::abs(t) * 0.5f);
                    }
                    if (anyWood)
                        c = mix(c, colours.wood, woods * within(at(rowWood)));
                    // The built-up ground of the settlement that holds the pixel most, with its
                    // parks.
                    float city = 0;
                    if (!rowBuilt.empty()) {
                        Built built;
                        float parkShare = 0;
                        bool parkKnown = false;
                        for (const auto& r : rowBuilt) {
                            const double dx = (f.lon[i] - r.s->at.longitude) * r.cosine;
                            if (std::abs(dx) > r.outer)
                                continue;
                            const double d2 = dx * dx + r.north * r.north;
                            if (d2 > r.outer * r.outer)
                                continue;
                            if (!parkKnown) {
                                parkShare = within(at(rowPark));
                                parkKnown = true;
                            }
                            Built b = builtAt(r, dx, std::sqrt(d2), at(rowEdge), mpp, parkShare);
                            if (b.share > built.share)
                                built = b;
                        }
                        city = built.share;
                        if (built.share > 0) {
                            c = mix(c, colours.builtUp, built.share * (1 - parkShare));
                            c = mix(c, colours.park, built.share * parkShare);
                            c = mix(c, colours.building, built.share * built.building);
                            c = mix(c, colours.street, built.share * built.street);
                        }
                    }
                    // Snow on the resorts' mountains and high ground, winter land below.
                    const float ground = rowHeight[hi] + (rowHeight[hi + 1] - rowHeight[hi]) * hfx;
                    float snow = std::clamp((ground - 700) / 500, 0.0f, 1.0f);
                    for (const Reach& r : reaching) {
                        if (f.lon[i] < r.west || f.lon[i] > r.east)
                            continue;
                        // metresBetween(middle, here), step for step.
                        const double dx = (f.lon[i] - r.middle.longitude) * kMetresPerDegree * r.cosine, dy = (f.lat[j] - r.middle.latitude) * kMetresPerDegree;
                        const double d = std::sqrt(dx * dx + dy * dy) / r.radius;
                        snow = std::max(snow, static_cast<float>(std::clamp((1.15 - d) * 3, 0.0, 1.0)));
                    }
                    if (snow > 0)
                        c = mix(c, colours.snow, snow);
                    float shade = rowLight[hi] + (rowLight[hi + 1] - rowLight[hi]) * hfx;
                    // A town's ground is levelled: only the land's wide slopes light it.
                    if (city > 0)
                        shade = flatLight + (shade - flatLight) * (1 - 0.85f * city);
                    c = { c.r * shade, c.g * shade, c.b * shade };
                    // Water lies flat, and keeps off the snow of the mountains.
                    if (anyWater) {
                        float water = 0;
                        if (anyLake)
                            water = smallLakes * within(at(rowLake));
                        if (anyBigLake)
                            water = std::max(water, within(at(rowBigLake)));
                        if (anyBigRiver)
                            water = std::max(water, bigRivers * lineCover(at(rowBigRiver), bigHalf));
                        if (anyRiver)
                            water = std::max(water, rivers * lineCover(at(rowRiver), riverHalf));
                        c = mix(c, colours.water, water * (1 - snow));
                    }
                    row[i] = pixel(c);
                }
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

std::string DemoMapService::encodeTile(cairo_surface_t* surface, const Frame& frame)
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
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int row = 0; row < height; ++row) {
        if (row % 128 == 0)
            frame.pause();
        png_write_row(png, data + static_cast<size_t>(row) * stride);
    }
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
    server.respond(api_routes::snowResortsGetName, [self](const RecordedRequest& request) {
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
    server.respond(api_routes::snowResortsGetRoute, [self](const RecordedRequest& request) {
        auto body = request.json();
        const Place* place = self->place(fieldText(body, "id"));
        return answer(200, "成功", place ? self->routesOf(*place) : std::string("[]"));
    });
}

}
