#pragma once

#include "platform/location/Location.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

// The demo's own map (tools/devserver/demo/maps/demo-map.json, made by make_map.py beside it):
// its places with their pistes, lifts, forest and rock. The service draws map tiles from it on
// request, for the standard type (a piste map) and the satellite type (shaded terrain), several at
// once, and keeps the last ones drawn; and it answers the app's "resort at a position" with the place nearest
// the position and a resort's routes with that place's pistes.
//
//   GET  /tiles/{standard|satellite}/{z}/{x}/{y}.png   512 × 512 pixels (256-point tiles at 2×)
//   POST /app/snowResorts/getName   {latitude, longitude}   the nearest place as a resort
//   POST /app/snowResorts/getRoute  {id}                    its pistes as a route list
class DemoMapService : public std::enable_shared_from_this<DemoMapService> {
public:
    struct Line {
        std::string name;
        std::string grade; // pistes: "blue", "red" or "black"
        std::vector<loc::Coordinate> points;
    };
    struct Place {
        std::string id;
        std::string name;
        std::string address;
        loc::Coordinate summit, base, label;
        double summitHeight = 0, baseHeight = 0; // metres
        double radius = 0; // metres around the middle of summit and base that the resort covers
        std::vector<Line> pistes, lifts;
        std::vector<std::vector<loc::Coordinate>> forest, rock;
    };

    static constexpr int kTilePixels = 512;
    static constexpr int kMaxLevel = 20;
    static constexpr size_t kCacheBytes = 64u << 20;

    // Null with `error` set when the document is not a map description.
    static std::shared_ptr<DemoMapService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    const std::vector<Place>& places() const { return m_places; }
    // The place nearest the position (null when there is none).
    const Place* nearest(loc::Coordinate position) const;
    const Place* place(const std::string& id) const;
    // The route list of a place: a JSON text of [{"name", "gps": JSON text of [[lon, lat] ...]}].
    std::string routesOf(const Place& place) const;

    // The PNG of a tile; nothing for a type, level or tile number outside the scheme.
    std::optional<std::string> tile(const std::string& type, int z, int x, int y);
    size_t tilesDrawn() const;

    // The ground's height at a position: the nearby places' mountains over a low rolling land,
    // its detail no finer than `detail` metres.
    double height(loc::Coordinate position, double detail = 1) const;

private:
    struct NoiseMemo;
    std::string draw(bool satellite, int z, int x, int y) const;
    double height(loc::Coordinate position, double detail, const std::vector<const Place*>& near, NoiseMemo* memo = nullptr) const;
    std::vector<Place> m_places;
    std::vector<double> m_reach; // each place's mountain reach in metres, beside m_places
    mutable std::mutex m_mutex;
    mutable std::mutex m_naming; // the names' text layout
    std::map<std::string, std::string> m_cache;
    std::deque<std::string> m_order; // oldest first
    size_t m_cacheBytes = 0;
    size_t m_drawn = 0;
};

}
