#pragma once

#include "platform/location/Location.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace devserver {

class DevServer;
namespace land {
    struct NoiseCell;
}

// The demo's own map (tools/devserver/demo/maps/demo-map.json, made by make_map.py beside it):
// its places with their pistes, lifts, forest and rock. The service serves map tiles as a tile
// server does, for the standard type (a piste map) and the satellite type (shaded terrain) of any
// place of the world at any level: a tile is drawn once, on the server's threads, and kept, in
// memory (the last ones served) and in a tile store on disk that outlives the process (a folder of
// its own for each map description and look of the drawing, so a changed map never shows old
// tiles). It answers the app's "resort at a position" with the place nearest the position and a
// resort's routes with that place's pistes.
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
    // The tiles kept in memory (the last ones served): this many bytes without a tile store,
    // fewer with one (it keeps them all).
    static constexpr size_t kCacheBytes = 64u << 20;
    static constexpr size_t kStoreCacheBytes = 8u << 20;
    // The look of the drawing: raised whenever draw() draws a tile otherwise, so that the tiles
    // kept on disk by an earlier drawing are not served again.
    static constexpr int kLook = 4;

    // Null with `error` set when the document is not a map description.
    static std::shared_ptr<DemoMapService> create(const std::string& document, std::string* error = nullptr);
    // Serves the tiles at GET /tiles/... (with the default tile store unless one was set) and
    // answers the resort requests.
    void install(DevServer& server);

    // Where drawn tiles are kept from one run to the next: FOLDER/LOOK/TYPE/Z/X/Y.png, LOOK
    // naming this map description and kLook. Empty: tiles are kept in memory only.
    void setTileStore(const std::string& folder);
    std::string tileStore() const;
    // FIRNA_DEMO_TILE_STORE when set (empty: none), else the user's cache folder
    // ($XDG_CACHE_HOME or ~/.cache) /firna/demo-tiles; empty when there is no home either.
    static std::string defaultTileStore();

    const std::vector<Place>& places() const { return m_places; }
    // The place nearest the position (null when there is none).
    const Place* nearest(loc::Coordinate position) const;
    const Place* place(const std::string& id) const;
    // The route list of a place: a JSON text of [{"name", "gps": JSON text of [[lon, lat] ...]}].
    std::string routesOf(const Place& place) const;

    // The PNG of a tile; nothing for a type, level or tile number outside the scheme. A tile
    // asked for again while it is being drawn waits for that drawing.
    std::optional<std::string> tile(const std::string& type, int z, int x, int y);
    // Tiles drawn by this service when they were asked for (not those read back from memory or
    // the store, nor those drawn ahead).
    size_t tilesDrawn() const;
    // Draws the tiles a map showing this one asks for next, ahead of their requests, on threads
    // of its own: the tile's four children, its parent and its neighbours. The tiles asked for
    // always go first: drawing ahead starts only once no tile has been asked for in
    // kQuietMillis, and a tile being drawn ahead pauses between the parts of its drawing while
    // any tile asked for is being drawn or waits to be (unless that is the one it draws). Calls
    // less than kViewGapMillis apart are one view's, drawn around in the order of its calls (a
    // map asks for its view's middle first); a new view forgets what was wished around the
    // views before. At most kMaxWishes wait. Each is kept as an asked tile is (in memory and in
    // the store); one kept already is not drawn again.
    void drawAround(const std::string& type, int z, int x, int y);
    size_t tilesDrawnAhead() const;
    // Times a tile being drawn ahead gave way to the tiles asked for.
    size_t aheadPauses() const;
    static constexpr size_t kMaxWishes = 256;
    static constexpr int kViewGapMillis = 300;
    static constexpr int kQuietMillis = 100;
    // A tile asked for has its ground drawn in bands side by side on at most this many threads
    // (half the processors the process may run on); the tiles ahead on a quarter of them (at
    // least two, at most four).
    static constexpr unsigned kDrawThreads = 4;
    // The processors the process may run on (its affinity), at least 1.
    static unsigned cores();
    ~DemoMapService();

    // The ground's height at a position: the nearby places' mountains over a low rolling land,
    // its detail no finer than `detail` metres.
    double height(loc::Coordinate position, double detail = 1) const;

private:
    struct Frame;
    // A tile's drawing, layer by layer: the ground pixel by pixel (relief, woods, built-up areas
    // with their streets, snow, water), the roads, the resorts' pistes and lifts, the names.
    // A tile drawn ahead is drawn on its thread alone, calling `giveWay` between its parts.
    std::string draw(bool satellite, int z, int x, int y, const std::function<void()>& giveWay = {}) const;
    std::optional<std::string> fetch(const std::string& type, int z, int x, int y, bool ahead);
    void drawAhead();
    void giveWay(const std::string& key);
    Frame frame(bool satellite, int z, int x, int y) const;
    void drawGround(const Frame& frame, cairo_surface_t* surface) const;
    void drawRoads(cairo_t* cr, const Frame& frame) const;
    void drawResorts(cairo_t* cr, const Frame& frame) const;
    void drawNames(cairo_t* cr, const Frame& frame) const;
    static std::string encodeTile(cairo_surface_t* surface, const Frame& frame);
    // With the ground's metres east and north of the position given (land::groundMetres).
    double height(loc::Coordinate position, double east, double north, double detail, const std::vector<const Place*>& near) const;
    // The ground at a position of the low land's height `land`: the mountains of the places
    // near it raised over it. `ridges` keeps the ridges' noise cell from one position to the next.
    double raised(loc::Coordinate position, double east, double north, double land, const std::vector<const Place*>& near, land::NoiseCell* ridges) const;
    void keep(const std::string& key, const std::string& png);
    std::vector<Place> m_places;
    std::vector<double> m_reach; // each place's mountain reach in metres, beside m_places
    std::vector<double> m_summitCosine; // and the cosine of its summit's latitude
    std::string m_fingerprint; // of the description and the look: the store's subfolder
    mutable std::mutex m_mutex;
    std::condition_variable m_drawnOne; // a tile being drawn was kept
    std::set<std::string> m_drawing; // tiles being drawn now
    std::optional<std::string> m_store; // set: chosen (empty: none)
    mutable std::mutex m_naming; // the names' text layout
    std::map<std::string, std::string> m_cache;
    std::deque<std::string> m_order; // oldest first
    size_t m_cacheBytes = 0;
    size_t m_drawn = 0, m_drawnAhead = 0;
    // The tiles wished for ahead, newest first, with their keys.
    struct Wish {
        std::string type;
        int z, x, y;
    };
    mutable std::mutex m_aheadMutex;
    std::condition_variable m_wished;
    using WishOrder = std::pair<int64_t, uint64_t>; // minus the view, then the order of the wishes
    std::map<WishOrder, std::pair<Wish, std::string>> m_wishes;
    std::map<std::string, WishOrder> m_wishedKeys;
    uint64_t m_view = 0, m_wishCount = 0;
    int m_asking = 0; // requests being answered
    std::map<std::string, int> m_awaited; // tiles being drawn ahead that requests wait for
    size_t m_pauses = 0;
    std::chrono::steady_clock::time_point m_lastAnswered;
    std::chrono::steady_clock::time_point m_lastAsked;
    bool m_stopping = false;
    std::vector<std::thread> m_aheadThreads;
};

}
