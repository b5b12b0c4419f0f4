#pragma once

#include "platform/core/RunLoop.h"
#include "platform/location/Location.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/PictureBudget.h"

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The base layer of a map: raster tiles of the web-map scheme (256-point square tiles named
// z/x/y, spherical Mercator, y growing southwards), loaded through the image cache from a tile
// source's address pattern and drawn under the map's lines and markers.
namespace maps {

constexpr double kTileSize = 256;
// Latitudes beyond this have no place on a Mercator tile.
constexpr double kMaxMercatorLatitude = 85.05112878;

// Points from the antimeridian (x) and from the north edge (y) of the world drawn at `zoom`
// (256 × 2^zoom points wide and tall); and back.
double worldX(double longitude, double zoom);
double worldY(double latitude, double zoom);
double longitudeAtWorldX(double x, double zoom);
double latitudeAtWorldY(double y, double zoom);

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileKey&) const = default;
    auto operator<=>(const TileKey&) const = default;
    // The tile `levels` above this one that holds it (itself for 0).
    TileKey ancestor(int levels) const;
};

// One tile of a cover and where it lands in the view, in points.
struct TilePlacement {
    TileKey key;
    ui::Rect rect;
    bool inView = false; // false: in the margin around the view only
};

// The tiles a view needs: those of the level nearest the camera's zoom (drawn scaled by
// `scale`, 2^(zoom − level)) that touch the view widened by `margin` points on each side, the
// ones in the view first, nearest the centre first.
struct TileCover {
    int level = 0;
    double scale = 1;
    std::vector<TilePlacement> tiles;
};
constexpr int kMaxTileLevel = 20;
// No view needs more tiles than this, whatever its size.
constexpr size_t kMaxCoverTiles = 400;
TileCover coverView(loc::Coordinate center, double zoom, ui::Size size, double margin, int maxLevel = kMaxTileLevel);

// The address of a tile: the pattern with {z}, {x} and {y} replaced by the tile's numbers; ""
// when the pattern lacks one of the three.
std::string tileAddress(const std::string& pattern, const TileKey& key);

// Whether a loaded picture may serve as a tile: decodable, at most this many pixels on a side
// (a 2× tile is 512) and at most this many bytes as sent.
constexpr int kMaxTilePixels = 1024;
constexpr size_t kMaxTileBytes = 1u << 20;
bool acceptableTile(const ui::Image& image);

// A surface of `format` (a cairo_format_t) whose pixels come from the maps' pool: blocks taken
// from the system and given back to it (a few of them kept idle for the next tiles), never from
// the allocator's arenas, so that what the decoder's threads free is not kept by the allocator.
// Destroyed as any surface is. An error surface when there is no room.
cairo_surface_t* pooledSurface(int format, int width, int height);
constexpr size_t kIdlePixelBytes = 8u << 20; // the pool's idle blocks at most
size_t pooledPixelBytes(); // in surfaces alive
size_t idlePixelBytes();
// A tile's picture as decoded, and the copy of it a map drew, scaled for its camera.
struct DrawnTile {
    std::string url;
    std::shared_ptr<cairo_surface_t> decoded, drawn;
};
// Every map view counts itself in and out, a closing one with the addresses of the tiles it
// showed (TileLayer::shownViews) and the copies it drew its tiles in view from
// (TileLayer::drawnInView). When the last one closes, the decoded tiles of the views the maps
// closed last showed stay, at most kKeptAfterClose bytes of them (a map opened again draws them
// from memory), those the last map drew scaled held at the size it drew them (when they take at
// most half the bound); the other decoded
// tiles are let go, and the idle pixels and what the allocator holds freed go back to the
// system (on the main loop, once the closing is done, unless another map opened meanwhile).
constexpr size_t kKeptAfterClose = 16u << 20; // a phone's view at 2×: its tiles in view as drawn and its margin's
void mapOpened();
void mapClosed(const std::vector<std::string>& shown = {}, std::vector<DrawnTile> drawn = {});

// Decoded tiles ready to draw, shared by every map, by address. Beyond the byte limit the least
// recently used go first; what it holds counts in the pictures' one budget (PictureBudget).
class TileMemory : private ui::PictureBudget::Pool {
public:
    static constexpr size_t kDefaultLimit = 48u << 20;
    static TileMemory& shared();
    TileMemory();
    ~TileMemory() override;

    using Surface = std::shared_ptr<cairo_surface_t>;
    // The tile at the address, marked as just used; null when it is not kept.
    Surface find(const std::string& url);
    bool contains(const std::string& url) const;
    // Decodes the picture and keeps it; false when it is not acceptable as a tile.
    bool insert(const std::string& url, const ui::Image& image);
    // The picture decoded as a tile's surface, on any thread; null when it is not acceptable.
    static Surface decode(const ui::Image& image);
    // Keeps a decoded tile (nothing for a null one or an empty address).
    bool insert(const std::string& url, Surface surface);

    void setLimit(size_t bytes);
    size_t limit() const;
    size_t bytes() const;
    size_t count() const;
    void clear();
    // Keeps of the addresses `urls` those it holds, in that order while they fit in `bytes`,
    // and lets every other tile go.
    void keepOnly(const std::vector<std::string>& urls, size_t bytes);
    // Holds the tile's drawn copy in place of its decoded picture, when that is what it holds.
    void holdAsDrawn(const DrawnTile& tile);

private:
    std::optional<uint64_t> oldestUse() const override;
    bool dropOldest() override;
    void trimLocked();
    void dropBackLocked();
    struct Entry {
        std::string url;
        Surface surface;
        size_t bytes = 0;
        uint64_t stamp = 0;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    size_t m_bytes = 0;
    size_t m_limit = kDefaultLimit;
};

// The threads that decode arrived tiles for every map: as many side by side as a map has loads
// under way (no more than the machine's cores, at least two), so that a view's tiles arriving
// together are decoded together. Started at the first job.
class TileDecoder {
public:
    static TileDecoder& shared();
    ~TileDecoder();
    TileDecoder(const TileDecoder&) = delete;
    TileDecoder& operator=(const TileDecoder&) = delete;

    void async(std::function<void()> job);
    // Jobs queued or running now (none when the decoder was never used; it is not started).
    static size_t busyCount();
    // Blocks until every queued job has finished (tests).
    void waitIdle();
    size_t threadCount() const;

private:
    TileDecoder();
    core::BackgroundExecutor m_queue;
};

// One map's tiles: what the camera needs, the loads under way and the tiles that failed. It
// loads only what its cover holds, a few at a time, and decodes each arrived picture on the tile
// decoder's threads (scaled there too, to the size the camera draws it at on the screen, when
// that is not its own), keeping and showing it back on the main loop; a tile that failed is not
// asked for again by this layer.
class TileLayer : public std::enable_shared_from_this<TileLayer> {
public:
    static constexpr double kMargin = 64; // points around the view loaded ahead
    static constexpr size_t kMaxLoads = 6; // loads under way at once
    static constexpr int kMaxParentLevels = 6; // how far up a loading tile's stand-in is looked for

    void setPattern(const std::string& pattern);
    const std::string& pattern() const { return m_pattern; }

    // Takes the camera's cover and starts the loads it lacks (none without a pattern).
    void update(loc::Coordinate center, double zoom, ui::Size size, bool load);
    // Called on the main loop after a tile arrived (or failed).
    std::function<void()> onChange;

    const TileCover& cover() const { return m_cover; }
    // Counts what changed the tiles drawn: arrivals, failures, a new pattern.
    uint64_t generation() const { return m_generation; }
    // Tiles in the view drawn from their own picture, and tiles in the view.
    size_t shownCount() const;
    size_t viewCount() const;
    size_t loadingCount() const { return m_loading.size(); }
    // The copies of tiles scaled to the size they are drawn at: kept only for tiles in view, at
    // most this many bytes.
    static constexpr size_t kMaxScaledBytes = 24u << 20;
    size_t scaledBytes() const;
    bool failed(const TileKey& key) const;
    // The addresses of the tiles of the view now and of the first view whose tiles all showed
    // (where the map opened, which a map opened again shows first), each once: those in view,
    // then those of the margins loaded ahead.
    std::vector<std::string> shownViews() const;
    // The copies scaled for the camera that the tiles in view were drawn from.
    std::vector<DrawnTile> drawnInView() const;

    // Draws the tiles of the camera into `bounds` (the map's own coordinates): each kept tile, or
    // the part of its nearest kept ancestor that covers it, over `ground`.
    void draw(cairo_t* cr, const ui::Rect& bounds, loc::Coordinate center, double zoom, const ui::Color& ground) const;

private:
    void start(const TileKey& key, const std::string& url);
    // The device pixels (width, height) a tile in view covers when the camera of now draws it at
    // the screen's scale; nothing for a tile out of view.
    std::optional<std::pair<int, int>> drawnPixels(const TileKey& key) const;
    // A load ended: the tile kept (decoded), or left out (`picture`: a picture came but was refused).
    void arrived(const std::string& url, bool kept, bool picture);
    // Takes the view as the first whose tiles all showed, when it is.
    void noteFirstView();
    // Tiles drawn at a size other than their own, scaled once for that size and kept while they
    // are drawn at it: a map drawn again and again copies its tiles instead of scaling them.
    struct Scaled {
        TileMemory::Surface source;
        int width = 0, height = 0;
        TileMemory::Surface surface;
    };
    void keepScaled(const TileKey& key, const std::string& url, const Scaled& scaled);
    // The tiles in view held decoded but at another size than the camera draws them (a map
    // opened again, a camera that settled at a new zoom): scaled on the decoder's threads, side
    // by side, not one after another while the map draws.
    void scaleKept();
    std::set<std::string> m_scaling; // tiles whose copy for the camera is being made
    mutable std::map<std::string, Scaled> m_scaled;
    uint64_t m_generation = 0;
    std::string m_pattern;
    TileCover m_cover;
    std::set<std::string> m_loading;
    std::set<std::string> m_failed;
    std::vector<std::pair<std::string, bool>> m_firstView; // each tile's address, and whether in view
};

}
