/*
 * Lays out, loads, keeps and draws the tiles of spherical Mercator maps. coverView turns a camera
 * into a list of tiles; TileLayer::update asks for those TileMemory lacks, and their bytes are
 * decoded and scaled on TileDecoder's threads before the main loop stores the picture and calls
 * arrived(). draw works out its own cover and uses what the memory holds, or part of a coarser
 * tile where the tile itself is missing. A layer's own state has no lock and belongs to the main
 * loop, while TileMemory and PixelPool are shared between threads and lock themselves. Calls of
 * mapOpened and mapClosed must pair up: their count decides whether freed pixels wait for reuse or
 * go back to the system.
 */
#include "platform/sdk/maps/TileLayer.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Threads.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Screen.h"

#include <cairo.h>
#include <malloc.h>
#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <deque>
#include <map>
#include <numbers>
#include <thread>

namespace maps {

namespace {

    // The side of the whole world in points: one tile at zoom 0, doubled by each level. Zoom may
    // be fractional, so this also serves cameras between two levels.
    double worldSize(double zoom) { return kTileSize * std::exp2(zoom); }

    // Upper bounds for a cover's loops: a level's tiles, or a view's worth at most.
    constexpr long kMaxSpan = 64;

}

// Longitude runs linearly from 0 at -180 degrees to worldSize at 180. Longitude 0 at zoom 1 gives
// half of two tiles, the border between columns 0 and 1.
double worldX(double longitude, double zoom) { return (longitude + 180.0) / 360.0 * worldSize(zoom); }

// The Mercator projection with y growing southwards: the equator gives log(1) = 0 and so half the
// world's size, and the northern limit gives about 0.
double worldY(double latitude, double zoom)
{
    // At the poles the tangent and 1 / cos grow without bound, so the latitude is held within the
    // square world before it is projected.
    double phi = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude) * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * worldSize(zoom);
}

double longitudeAtWorldX(double x, double zoom) { return x / worldSize(zoom) * 360.0 - 180.0; }

// The inverse of worldY. For y = 0 the angle n is pi, and atan(sinh(pi)) is about 85.05 degrees,
// the northern edge of the square world.
double latitudeAtWorldY(double y, double zoom)
{
    double n = std::numbers::pi * (1.0 - 2.0 * y / worldSize(zoom));
    return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

// Each level up halves the column and the row, which the shifts do. Tile z 5, x 19, y 10 taken two
// levels up is z 3, x 4, y 2. Asking for more levels than there are ends at the single tile of
// level 0.
TileKey TileKey::ancestor(int levels) const
{
    levels = std::clamp(levels, 0, z);
    return TileKey { z - levels, x >> levels, y >> levels };
}

// Lists the tiles of one whole level that cover the view and its margin, placed in the view's
// points. Tiles in view come first, each group from the centre outwards; update loads in this
// order, and the cut at kMaxCoverTiles takes the tiles that matter least.
TileCover coverView(loc::Coordinate center, double zoom, ui::Size size, double margin, int maxLevel)
{
    TileCover cover;
    // The negated comparisons also turn away a size that is not a number. The cover returned then
    // has no tiles, so the callers' loops have nothing to do.
    if (!std::isfinite(zoom) || !center.isValid() || !(size.width > 0) || !(size.height > 0))
        return cover;
    // With at most 2^30 columns a level, every column and row number fits the int fields of a
    // TileKey.
    maxLevel = std::clamp(maxLevel, 0, 30);
    // The nearest whole level keeps the stretching small: zoom 13.4 uses level 13 at scale 2^0.4,
    // about 1.32, and zoom 13.5 uses level 14 at about 0.71. Only a zoom beyond maxLevel is
    // stretched further.
    cover.level = static_cast<int>(std::clamp(std::lround(zoom), 0L, static_cast<long>(maxLevel)));
    cover.scale = std::exp2(zoom - cover.level);
    // World positions are taken at the whole level, where a tile is exactly kTileSize wide; the
    // scale comes in only when view points are converted.
    const double cx = worldX(center.longitude, cover.level), cy = worldY(center.latitude, cover.level);
    const double tile = kTileSize * cover.scale; // points a tile
    margin = std::max(0.0, margin);
    // The world's tile columns and rows that touch the view and its margin.
    auto first = [&](double offset) { return static_cast<long>(std::floor(offset / kTileSize)); };
    const double halfW = size.width / 2 + margin, halfH = size.height / 2 + margin;
    // Half the view is divided by the scale to get points of the whole level. The tiny amount
    // taken off the far edge keeps out a column that would only touch the view: an edge exactly at
    // two tiles gives column 1, not 2.
    long x0 = first(cx - halfW / cover.scale), x1 = first(cx + halfW / cover.scale - 1e-9);
    long y0 = first(cy - halfH / cover.scale), y1 = first(cy + halfH / cover.scale - 1e-9);
    const long count = 1L << cover.level;
    // Rows end at the top and bottom of the world, so they are clipped. Columns are not, since the
    // world repeats sideways and the loop below wraps them.
    y0 = std::max(y0, 0L);
    y1 = std::min(y1, count - 1);
    x1 = std::min(x1, x0 + kMaxSpan);
    y1 = std::min(y1, y0 + kMaxSpan);
    const ui::Rect view(0, 0, size.width, size.height);
    struct Found {
        TilePlacement placement;
        double distance;
    };
    std::vector<Found> found;
    for (long ty = y0; ty <= y1; ++ty)
        for (long tx = x0; tx <= x1; ++tx) {
            // The rectangle uses the unwrapped column, so a tile past the date line lies beside
            // its neighbour and not at the other end of the world.
            ui::Rect rect(size.width / 2 + (tx * kTileSize - cx) * cover.scale, size.height / 2 + (ty * kTileSize - cy) * cover.scale, tile, tile);
            TilePlacement placement;
            // Wraps the column into the world, with the second remainder putting right C++'s
            // negative one: at level 2, column -1 becomes (-1 + 4) % 4 = 3. In a view wider than
            // the world the same key can therefore occur more than once in a cover.
            placement.key = TileKey { cover.level, static_cast<int>(((tx % count) + count) % count), static_cast<int>(ty) };
            placement.rect = rect;
            // The comparisons are strict, so a tile that only touches the view's edge counts as
            // part of the margin.
            placement.inView = rect.maxX() > view.minX() && rect.minX() < view.maxX() && rect.maxY() > view.minY() && rect.minY() < view.maxY();
            double dx = rect.midX() - size.width / 2, dy = rect.midY() - size.height / 2;
            found.push_back(Found { placement, dx * dx + dy * dy });
        }
    // The distance is left squared, which orders the tiles the same way. The sort is stable, so
    // tiles equally far from the centre keep their row and column order and the same camera gives
    // the same list.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.placement.inView != b.placement.inView)
            return a.placement.inView;
        return a.distance < b.distance;
    });
    for (auto& f : found) {
        if (cover.tiles.size() >= kMaxCoverTiles)
            break;
        cover.tiles.push_back(f.placement);
    }
    return cover;
}

// Fills the pattern in one pass: "{z}/{x}/{y}.png" with z 3, x 4, y 2 becomes "3/4/2.png". A
// pattern without all three placeholders gives an empty address, which update takes as nothing to
// load and TileMemory refuses to store. The result is also the tile's key in the memory and in the
// layer's sets.
std::string tileAddress(const std::string& pattern, const TileKey& key)
{
    if (pattern.find("{z}") == std::string::npos || pattern.find("{x}") == std::string::npos || pattern.find("{y}") == std::string::npos)
        return "";
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{z}") == 0 || pattern.compare(i, 3, "{x}") == 0 || pattern.compare(i, 3, "{y}") == 0) {
            char which = pattern[i + 1];
            out += std::to_string(which == 'z' ? key.z : which == 'x' ? key.x
                                                                      : key.y);
            i += 3;
        } else
            out += pattern[i++];
    }
    return out;
}

// Turns away unsuitable pictures before decode reserves pixels for them.
bool acceptableTile(const ui::Image& image)
{
    if (image.kind() != ui::Image::Kind::Data || image.exceedsPictureLimit() || image.data().size() > kMaxTileBytes)
        return false;
    ui::Size size = image.size();
    // The size is in points, so the scale turns it into pixels: 128 points at scale 2 count as
    // 256.
    double pixels = std::max(size.width, size.height) * image.scale();
    return size.width > 0 && size.height > 0 && pixels <= kMaxTilePixels;
}

// --- The tiles' pixels

namespace {

    // Live maps; when the last one closes, what their tiles' drawing freed is given back.
    std::atomic<int> gLiveMaps { 0 };

    // Blocks of pixels straight from the system (never from the allocator's arenas, which keep
    // what threads free), a few kept idle for the next tiles of the same size.
    class PixelPool {
    public:
        static PixelPool& shared()
        {
            static PixelPool* pool = new PixelPool; // used by surfaces freed at any time, to the end
            return *pool;
        }
        // Hands out a block of exactly `bytes`, or null when the system has none. A reused block
        // still holds the pixels of its last owner, unlike a fresh one, which is zeroed, so
        // whoever takes it must write every pixel.
        void* take(size_t bytes)
        {
            {
                std::lock_guard lock(m_mutex);
                if (auto it = m_idle.find(bytes); it != m_idle.end()) {
                    void* block = it->second;
                    m_idle.erase(it);
                    m_idleBytes -= bytes;
                    m_live += bytes;
                    return block;
                }
            }
            // Called without the lock, so that other threads can take and give blocks while the
            // system maps this one.
            void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                return nullptr;
            std::lock_guard lock(m_mutex);
            m_live += bytes;
            return block;
        }
        // `bytes` must be the size the block was taken with, as it is both the key for reuse and
        // the length to unmap. The live count goes down even when the block is kept idle:
        // liveBytes counts only blocks in use.
        void give(void* block, size_t bytes)
        {
            {
                std::lock_guard lock(m_mutex);
                m_live -= bytes;
                // Idle blocks wait for a map's next tiles: none is kept while no map is open (a
                // copy scaled for a map that has closed comes back after it).
                if (gLiveMaps.load() > 0 && m_idleBytes + bytes <= kIdlePixelBytes) {
                    m_idle.emplace(bytes, block);
                    m_idleBytes += bytes;
                    return;
                }
            }
            ::munmap(block, bytes);
        }
        void dropIdle()
        {
            // The blocks are moved out under the lock and unmapped after it, so the system calls
            // hold up no other thread.
            std::multimap<size_t, void*> idle;
            {
                std::lock_guard lock(m_mutex);
                idle.swap(m_idle);
                m_idleBytes = 0;
            }
            for (auto& [bytes, block] : idle)
                ::munmap(block, bytes);
        }
        size_t liveBytes()
        {
            std::lock_guard lock(m_mutex);
            return m_live;
        }
        size_t idleBytes()
        {
            std::lock_guard lock(m_mutex);
            return m_idleBytes;
        }

    private:
        std::mutex m_mutex;
        std::multimap<size_t, void*> m_idle;
        size_t m_idleBytes = 0, m_live = 0;
    };

    // What a surface carries with it so that its pixels can go back to the pool at their full,
    // page-rounded size.
    struct PixelBlock {
        void* data;
        size_t bytes;
    };
    // cairo tells user data apart by the address of the key, not its contents, so there must be
    // just this one object.
    const cairo_user_data_key_t kPixelBlockKey {};

    // cairo calls this when the last reference to a pooled surface goes, on whichever thread that
    // happens.
    void returnBlock(void* block)
    {
        auto* pixels = static_cast<PixelBlock*>(block);
        PixelPool::shared().give(pixels->data, pixels->bytes);
        delete pixels;
    }

}

// An image surface over a block of the pool, which goes back by itself when the surface is
// destroyed. Failure gives an error surface and not null, so callers must look at the status and
// still destroy what they got. The pixels may be left over from an earlier tile: the users here
// overwrite all of them.
cairo_surface_t* pooledSurface(int format, int width, int height)
{
    const auto cairoFormat = static_cast<cairo_format_t>(format);
    const int stride = cairo_format_stride_for_width(cairoFormat, width);
    if (width <= 0 || height <= 0 || stride <= 0)
        return cairo_image_surface_create(cairoFormat, -1, -1); // an error surface (of no size)
    const size_t page = 4096;
    // Rounded up to whole pages: 257 by 257 pixels at 4 bytes take 264196 bytes and so 65 pages,
    // 266240 bytes. Tiles of one size and format always ask for the same number, which lets the
    // pool match them exactly.
    const size_t bytes = (static_cast<size_t>(stride) * height + page - 1) / page * page;
    void* data = PixelPool::shared().take(bytes);
    if (!data)
        return cairo_image_surface_create(cairoFormat, -1, -1);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), cairoFormat, width, height, stride);
    auto* block = new PixelBlock { data, bytes };
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_set_user_data(surface, &kPixelBlockKey, block, returnBlock) != CAIRO_STATUS_SUCCESS) {
        // The surface goes first because it points into the block. The block was not attached to
        // it in either case, so nothing else would give it back.
        cairo_surface_destroy(surface);
        returnBlock(block);
        return cairo_image_surface_create(cairoFormat, -1, -1);
    }
    return surface;
}

size_t pooledPixelBytes() { return PixelPool::shared().liveBytes(); }
size_t idlePixelBytes() { return PixelPool::shared().idleBytes(); }

// To be called once for each map, before its tiles are drawn, since the pool keeps idle blocks
// only while the count is above zero.
void mapOpened() { ++gLiveMaps; }

namespace {
    // The tiles the maps closed last showed, the newest first (main loop).
    std::vector<std::string>& lastShown()
    {
        static std::vector<std::string> shown;
        return shown;
    }
}

// Puts this map's addresses ahead of those of maps closed before, without repeats, and cuts the
// list to kMaxCoverTiles from its old end. `drawn` is used only when this was the last open map.
// Main loop only, as the list has no lock.
void mapClosed(const std::vector<std::string>& shown, std::vector<DrawnTile> drawn)
{
    auto& kept = lastShown();
    std::vector<std::string> newest = shown;
    for (auto& url : kept)
        if (std::find(shown.begin(), shown.end(), url) == shown.end())
            newest.push_back(std::move(url));
    newest.resize(std::min(newest.size(), kMaxCoverTiles));
    kept = std::move(newest);
    if (--gLiveMaps > 0)
        return;
    // After the screen that closed it has gone too: the decoded tiles but those of the last
    // views (the others' pictures stay in the image cache), the pixels kept idle and what the
    // allocator holds freed (the decoder's threads' arenas among it) go back to the system.
    // The last map's tiles in view are kept as it drew them: opened again on the same camera,
    // it copies them as they are.
    core::RunLoop::main().post([drawn = std::move(drawn)] {
        if (gLiveMaps.load() > 0)
            return;
        // Only while they leave room for the rest of the views' tiles.
        size_t bytes = 0;
        // Measures the scaled copies as TileMemory would charge them, stride times height.
        for (const auto& tile : drawn)
            bytes += static_cast<size_t>(cairo_image_surface_get_stride(tile.drawn.get())) * cairo_image_surface_get_height(tile.drawn.get());
        if (bytes <= kKeptAfterClose / 2)
            for (const auto& tile : drawn)
                TileMemory::shared().holdAsDrawn(tile);
        // Comes after holdAsDrawn, so that the entries are weighed at the size of the copies they
        // now hold, and before the idle pixels are dropped and the allocator trimmed, so that what
        // it frees goes too.
        TileMemory::shared().keepOnly(lastShown(), kKeptAfterClose);
        PixelPool::shared().dropIdle();
        ::malloc_trim(0);
    });
}

// --- Memory

TileMemory& TileMemory::shared()
{
    static TileMemory memory;
    return memory;
}

TileMemory::TileMemory() { ui::PictureBudget::shared().attach(this); }

// Detached first, so the budget no longer turns to this memory while its entries go; clear() then
// takes their bytes off the budget's account.
TileMemory::~TileMemory()
{
    ui::PictureBudget::shared().detach(this);
    clear();
}

// The stamp of the entry that dropOldest would remove, or nothing when the memory is empty. The
// next to go is at the back: insert and find put entries at the front, while keepOnly leaves them
// in the order of its list.
std::optional<uint64_t> TileMemory::oldestUse() const
{
    std::lock_guard lock(m_mutex);
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.back().stamp;
}

bool TileMemory::dropOldest()
{
    std::lock_guard lock(m_mutex);
    if (m_entries.empty())
        return false;
    dropBackLocked();
    return true;
}

// The caller holds the lock and has made sure there is an entry. The index is cleaned before the
// pop because the address is read from the entry itself. Surfaces someone still holds live on;
// only the memory's own reference goes.
void TileMemory::dropBackLocked()
{
    m_bytes -= m_entries.back().bytes;
    ui::PictureBudget::shared().release(m_entries.back().bytes);
    m_index.erase(m_entries.back().url);
    m_entries.pop_back();
}

// Counts as a use: the entry moves to the front with a new stamp. Splicing leaves list iterators
// valid, so the index needs no change. Null when the tile is not held.
TileMemory::Surface TileMemory::find(const std::string& url)
{
    std::lock_guard lock(m_mutex);
    auto it = m_index.find(url);
    if (it == m_index.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    it->second->stamp = ui::PictureBudget::shared().nextUse();
    return it->second->surface;
}

// Unlike find, this leaves the order and the stamps alone, so checking what is there does not keep
// a tile from being dropped.
bool TileMemory::contains(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    return m_index.count(url) > 0;
}

// An empty address is turned away before the costly decoding.
bool TileMemory::insert(const std::string& url, const ui::Image& image) { return !url.empty() && insert(url, decode(image)); }

namespace {

    // A PNG tile read straight into the surface it is drawn from: libpng gives each pixel as
    // blue, green, red and alpha bytes, which on a little-endian machine is the drawing's own
    // pixel (an opaque tile's pixels are then the surface's as they come).
    struct PngBytes {
        // A reference only: the picture's bytes must outlive the reading.
        const std::string& bytes;
        size_t at = 0;
    };

    void readPngBytes(png_structp png, png_bytep out, png_size_t count)
    {
        auto* source = static_cast<PngBytes*>(png_get_io_ptr(png));
        // `at` never passes the size, so the subtraction cannot wrap round. png_error does not
        // return, so the copy below runs only with enough bytes left.
        if (count > source->bytes.size() - source->at)
            png_error(png, "cut short");
        std::memcpy(out, source->bytes.data() + source->at, count);
        source->at += count;
    }

    // libpng requires that an error handler does not return. The jump lands in the latest setjmp,
    // which is why each reading step below sets its own: a jump into a frame that has returned
    // would be undefined.
    void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    void pngWarned(png_structp, png_const_charp) { }

    // The header and the transforms to 8-bit blue, green, red, alpha; no C++ object lives in a
    // frame that libpng may jump out of.
    bool readPngHeader(png_structp png, png_infop info, PngBytes* source, png_uint_32* width, png_uint_32* height)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, source, readPngBytes);
        png_read_info(png, info);
        *width = png_get_image_width(png, info);
        *height = png_get_image_height(png, info);
        // Palettes, grey below 8 bits and a transparent colour are expanded first, 16-bit channels
        // are cut to 8 and grey becomes three channels. Pictures without alpha then get 0xFF as
        // their fourth byte, so every kind ends as four bytes a pixel.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // Set before the info is updated, so that png_read_image makes all the passes of an
        // interlaced picture.
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // Rows are written straight into the surface, so a layout other than four bytes a pixel is
        // refused here: 256 pixels must give exactly 1024 bytes.
        return png_get_rowbytes(png, info) == size_t(*width) * 4 && png_get_channels(png, info) == 4 && png_get_bit_depth(png, info) == 8;
    }

    bool readPngRows(png_structp png, png_bytep* rows)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        // The chunks after the pixels are not read, as for every picture of the program.
        png_read_image(png, rows);
        return true;
    }

    // Null when the bytes are not a PNG of a tile's size read whole; `png` false when they are
    // not a PNG at all.
    TileMemory::Surface decodePngTile(const std::string& bytes, bool& png)
    {
        // Only the 8-byte signature decides. It lets the caller tell a broken PNG, which is given
        // up, from another format, which gets the general decoder.
        png = bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
        if (!png)
            return nullptr;
        png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
        png_infop info = reader ? png_create_info_struct(reader) : nullptr;
        PngBytes source { bytes };
        png_uint_32 width = 0, height = 0;
        TileMemory::Surface surface;
        // The dimensions are checked before any pixels are reserved, so a header that claims a
        // huge picture costs no memory.
        if (info && readPngHeader(reader, info, &source, &width, &height) && width > 0 && height > 0 && width <= kMaxTilePixels
            && height <= kMaxTilePixels) {
            // RGB24 also takes four bytes a pixel and ignores the top one, so libpng's alpha can
            // lie there until it is known whether the tile needs it.
            cairo_surface_t* raw = pooledSurface(CAIRO_FORMAT_RGB24, int(width), int(height));
            if (cairo_surface_status(raw) == CAIRO_STATUS_SUCCESS) {
                surface = TileMemory::Surface(raw, cairo_surface_destroy);
                cairo_surface_flush(raw);
                unsigned char* data = cairo_image_surface_get_data(raw);
                const size_t stride = size_t(cairo_image_surface_get_stride(raw));
                // One pointer a row, since the surface's stride may be longer than the pixels of a
                // row. A tile that breaks off halfway is dropped whole.
                std::vector<png_bytep> rows(height);
                for (size_t y = 0; y < height; ++y)
                    rows[y] = data + y * stride;
                if (readPngRows(reader, rows.data()))
                    cairo_surface_mark_dirty(raw);
                else
                    surface = nullptr;
            } else
                cairo_surface_destroy(raw);
        }
        png_destroy_read_struct(&reader, info ? &info : nullptr, nullptr);
        if (!surface)
            return nullptr;
        cairo_surface_t* read = surface.get();
        const unsigned char* data = cairo_image_surface_get_data(read);
        const size_t stride = size_t(cairo_image_surface_get_stride(read));
        // Every alpha byte is looked at until one is not 255; a single such pixel sends the tile
        // to the blended copy below.
        bool opaque = true;
        for (size_t y = 0; y < height && opaque; ++y)
            for (size_t x = 0; x < width && opaque; ++x)
                opaque = data[y * stride + x * 4 + 3] == 255;
        // An opaque tile is drawn over what lies under it without blending.
        if (opaque)
            return surface;
        // A surface's format cannot be changed afterwards, and cairo wants the colours of ARGB32
        // already multiplied by alpha, so the pixels go into a second surface.
        cairo_surface_t* raw = pooledSurface(CAIRO_FORMAT_ARGB32, int(width), int(height));
        if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(raw);
            return nullptr;
        }
        TileMemory::Surface blended(raw, cairo_surface_destroy);
        cairo_surface_flush(raw);
        unsigned char* out = cairo_image_surface_get_data(raw);
        const size_t outStride = size_t(cairo_image_surface_get_stride(raw));
        for (size_t y = 0; y < height; ++y) {
            const unsigned char* p = data + y * stride;
            auto* row = reinterpret_cast<uint32_t*>(out + y * outStride);
            for (size_t x = 0; x < width; ++x, p += 4) {
                uint32_t a = p[3];
                // Red is byte 2 here, as libpng wrote blue first. Red 200 at alpha 128 becomes 200
                // * 128 / 255 = 100.
                row[x] = (a << 24) | ((p[2] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[0] * a / 255);
            }
        }
        cairo_surface_mark_dirty(raw);
        return blended;
    }

}

// Turns a tile's bytes into a surface ready to draw, or null. It touches no entry and takes no
// lock of the memory, so the decoder's threads can run it side by side.
TileMemory::Surface TileMemory::decode(const ui::Image& image)
{
    if (!acceptableTile(image))
        return nullptr;
    if constexpr (std::endian::native == std::endian::little) {
        bool png = false;
        // A PNG that could not be read stays null: it is not tried again with the general decoder.
        // Only other formats go on below.
        if (auto surface = decodePngTile(image.data(), png); surface || png)
            return surface;
    }
    auto bitmap = image.bitmap();
    // Checks the decoded dimensions themselves, as the earlier check went by the size the image
    // gave.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 || bitmap->width > kMaxTilePixels || bitmap->height > kMaxTilePixels)
        return nullptr;
    bool opaque = true;
    for (size_t i = 3; i < bitmap->rgba.size() && opaque; i += 4)
        opaque = bitmap->rgba[i] == 255;
    // An opaque tile is drawn over what lies under it without blending.
    cairo_surface_t* raw = pooledSurface(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height);
    if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(raw);
        return nullptr;
    }
    Surface surface(raw, cairo_surface_destroy);
    cairo_surface_flush(raw);
    unsigned char* data = cairo_image_surface_get_data(raw);
    const int stride = cairo_image_surface_get_stride(raw);
    for (int y = 0; y < bitmap->height; ++y) {
        // Pixels are written as whole 32-bit numbers, which is how cairo defines them, so the
        // shifts are right whatever the byte order. The bitmap's channels come as red, green,
        // blue, alpha.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* p = &bitmap->rgba[static_cast<size_t>(y) * bitmap->width * 4];
        if (opaque) {
            // Nothing to multiply by its alpha: the channels as they are.
            for (int x = 0; x < bitmap->width; ++x, p += 4)
                row[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            continue;
        }
        for (int x = 0; x < bitmap->width; ++x, p += 4) {
            uint32_t a = p[3];
            row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(raw);
    return surface;
}

// Stores the picture as the newest entry and returns false for an empty address or a null surface,
// which is how a failed decoding reaches arrived(). Both the memory's own limit and the budget
// shared with other pictures are applied.
bool TileMemory::insert(const std::string& url, Surface surface)
{
    if (url.empty() || !surface)
        return false;
    {
        std::lock_guard lock(m_mutex);
        // An address has one entry at most. The old one is taken off both accounts first, or its
        // bytes would stay counted for good.
        if (auto it = m_index.find(url); it != m_index.end()) {
            m_bytes -= it->second->bytes;
            ui::PictureBudget::shared().release(it->second->bytes);
            m_entries.erase(it->second);
            m_index.erase(it);
        }
        // Measured before the surface is moved into the entry. A 256 by 256 tile at 4 bytes a
        // pixel counts as 262144 bytes.
        const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface.get())) * cairo_image_surface_get_height(surface.get());
        m_entries.push_front(Entry { url, std::move(surface), bytes, ui::PictureBudget::shared().nextUse() });
        m_index[url] = m_entries.begin();
        m_bytes += bytes;
        ui::PictureBudget::shared().charge(bytes);
        trimLocked();
    }
    // Outside the lock: oldestUse and dropOldest, through which the budget can make room here,
    // take the same mutex and would otherwise block for ever.
    ui::PictureBudget::shared().trim();
    return true;
}

void TileMemory::trimLocked()
{
    // The newest tile stays even when it alone passes the limit.
    while (m_bytes > m_limit && m_entries.size() > 1)
        dropBackLocked();
}

void TileMemory::setLimit(size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_limit = bytes;
    trimLocked();
}

size_t TileMemory::limit() const
{
    std::lock_guard lock(m_mutex);
    return m_limit;
}

size_t TileMemory::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

size_t TileMemory::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void TileMemory::clear()
{
    std::lock_guard lock(m_mutex);
    ui::PictureBudget::shared().release(m_bytes);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

// Keeps the tiles of `urls` within `bytes`, the earlier addresses having first call, and drops all
// others. One that does not fit is passed over, not the end: with room for 10 and sizes 6, 5 and
// 3, the first and the third stay.
void TileMemory::keepOnly(const std::vector<std::string>& urls, size_t bytes)
{
    // Declared outside the locked block, so that the surfaces are destroyed only after the mutex
    // is free.
    std::list<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        std::list<Entry> kept;
        size_t keptBytes = 0;
        for (const auto& url : urls) {
            auto it = m_index.find(url);
            if (it == m_index.end() || keptBytes + it->second->bytes > bytes)
                continue;
            keptBytes += it->second->bytes;
            kept.splice(kept.end(), m_entries, it->second);
            m_index.erase(it); // an address named twice is kept once
        }
        // The budget is relieved of just the difference, since the kept tiles remain charged.
        ui::PictureBudget::shared().release(m_bytes - keptBytes);
        dropped.swap(m_entries);
        m_entries.swap(kept);
        m_bytes = keptBytes;
        // The index still names the dropped entries, so it is rebuilt from the list that stays.
        m_index.clear();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            m_index[it->url] = it;
    }
    // The tiles let go of here, outside the lock.
}

// Replaces a tile's decoded picture by the copy the map drew, so that the same camera can later
// copy it without scaling. Its place in the order and its stamp do not change.
void TileMemory::holdAsDrawn(const DrawnTile& tile)
{
    if (!tile.drawn)
        return;
    std::lock_guard lock(m_mutex);
    auto it = m_index.find(tile.url);
    // The copy belongs to one particular picture. When the memory has dropped that or holds a
    // newer one under the address, the copy is ignored.
    if (it == m_index.end() || it->second->surface != tile.decoded)
        return;
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(tile.drawn.get())) * cairo_image_surface_get_height(tile.drawn.get());
    ui::PictureBudget::shared().release(it->second->bytes);
    ui::PictureBudget::shared().charge(bytes);
    // The copy may be larger or smaller than the picture, so both accounts are moved to its size.
    m_bytes = m_bytes - it->second->bytes + bytes;
    it->second->bytes = bytes;
    it->second->surface = tile.drawn;
}

// --- The decoder's threads

namespace {
    std::atomic<size_t> gDecoderBusy { 0 }; // jobs queued or running
}

TileDecoder& TileDecoder::shared()
{
    static TileDecoder decoder;
    return decoder;
}

// hardware_concurrency may give 0 when the number is unknown, which the lower bound turns into 2.
// More threads than kMaxLoads would find little to do, as a layer loads no more tiles than that at
// once.
TileDecoder::TileDecoder()
    : m_queue(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, TileLayer::kMaxLoads), "the map tiles' decoder")
{
}

TileDecoder::~TileDecoder() = default;

void TileDecoder::async(std::function<void()> job)
{
    // Counted before it is queued, so a job waiting for a thread already shows as busy.
    ++gDecoderBusy;
    m_queue.async([job = std::move(job)] {
        // Counted down however the job ends (the queue logs and drops one that throws).
        struct Done {
            ~Done() { --gDecoderBusy; }
        } done;
        job();
    });
}

// Zero means that no job is queued or running; what the jobs posted to the main loop may still be
// waiting there.
size_t TileDecoder::busyCount() { return gDecoderBusy.load(); }

void TileDecoder::waitIdle() { m_queue.waitIdle(); }

size_t TileDecoder::threadCount() const { return m_queue.threadCount(); }

// --- One map's layer

namespace {

    // The whole picture at another pixel size, in the same format, so that an opaque tile stays
    // opaque. Null when there is no surface to be had; callers then let the drawing scale the
    // tile.
    TileMemory::Surface scaledCopy(cairo_surface_t* source, int width, int height)
    {
        cairo_surface_t* raw = pooledSurface(cairo_image_surface_get_format(source), width, height);
        if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(raw);
            return nullptr;
        }
        cairo_t* cr = cairo_create(raw);
        cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(source), static_cast<double>(height) / cairo_image_surface_get_height(source));
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Padding repeats the border pixels, so the filter does not mix transparency into the
        // tile's edges, which would show as seams between neighbours.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // SOURCE replaces the pixels and their alpha instead of blending, which matters because
        // the block may hold an earlier tile.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(raw);
        return TileMemory::Surface(raw, cairo_surface_destroy);
    }

}

// A new source makes everything noted by address useless, the failures included. Loads under way
// are not stopped: their tiles still go to the shared memory and they still end in arrived().
void TileLayer::setPattern(const std::string& pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    m_cover = {};
    m_failed.clear();
    m_scaled.clear();
    m_firstView.clear();
    ++m_generation;
}

// Lays out the tiles for the camera and, when `load` is set, starts what is missing. Without it
// only the cover and the notes change, so a map can follow its camera and put off its requests.
void TileLayer::update(loc::Coordinate center, double zoom, ui::Size size, bool load)
{
    if (m_pattern.empty()) {
        m_cover = {};
        return;
    }
    m_cover = coverView(center, zoom, size, kMargin);
    // Scaled copies are kept only for the tiles in view (the camera moved: others left it).
    if (!m_scaled.empty()) {
        std::set<std::string> inView;
        for (const auto& tile : m_cover.tiles)
            if (tile.inView)
                inView.insert(tileAddress(m_pattern, tile.key));
        std::erase_if(m_scaled, [&](const auto& kept) { return !inView.count(kept.first); });
    }
    noteFirstView();
    if (!load)
        return;
    // Tiles already in memory get their copies for this camera before new ones are asked for.
    scaleKept();
    auto& memory = TileMemory::shared();
    for (const auto& tile : m_cover.tiles) {
        // The cover's order means that the free places go to tiles in view near the centre. The
        // remaining ones wait for a later update.
        if (m_loading.size() >= kMaxLoads)
            break;
        std::string url = tileAddress(m_pattern, tile.key);
        // An empty address comes from the pattern and not from the tile, so no other tile would
        // have one either.
        if (url.empty())
            return;
        if (m_loading.count(url) || m_failed.count(url) || memory.contains(url))
            continue;
        start(tile.key, url);
    }
}

// Follows one tile from request to arrived(). The layer must be owned by a shared_ptr, as the
// callbacks hold it weakly: a closed map is not kept alive by its downloads.
void TileLayer::start(const TileKey& key, const std::string& url)
{
    // Noted before the request, so that update does not ask twice; arrived() takes it out again.
    m_loading.insert(url);
    std::weak_ptr<TileLayer> weak = weak_from_this();
    // A tile longer than a tile can be is not read past that bound.
    ui::ImageCache::shared().loadImage(
        url, [weak, key, url](ui::ImagePtr image, bool ok) {
            auto self = weak.lock();
            if (!self)
                return;
            // Whether an image came at all is passed on, as arrived() treats a picture it cannot
            // use differently from a load that brought nothing.
            if (!ok || !image)
                return self->arrived(url, false, image != nullptr);
            // The picture is decoded off the main loop, and scaled there for the camera that
            // waits for it; the tile is kept and shown back on the main loop.
            struct Decoded {
                TileMemory::Surface surface;
                Scaled scaled;
            };
            auto decoded = std::make_shared<Decoded>();
            // Read here and not in the job, because it looks at the cover, which belongs to the
            // main loop. It is empty when the tile has left the view meanwhile, and then no copy
            // is made.
            const auto pixels = self->drawnPixels(key);
            TileDecoder::shared().async([image, url, key, pixels, decoded, weak] {
                try {
                    decoded->surface = TileMemory::decode(*image);
                    if (auto* raw = decoded->surface.get();
                        raw && pixels && (pixels->first != cairo_image_surface_get_width(raw) || pixels->second != cairo_image_surface_get_height(raw)))
                        if (auto copy = scaledCopy(raw, pixels->first, pixels->second))
                            decoded->scaled = Scaled { decoded->surface, pixels->first, pixels->second, copy };
                } catch (const std::exception&) {
                    // Out of memory, say: the tile is left out as one that is not a picture.
                    *decoded = Decoded {};
                }
                core::RunLoop::main().post([url, key, decoded, weak] {
                    // Kept for every map even when this one has gone meanwhile.
                    const bool kept = TileMemory::shared().insert(url, decoded->surface);
                    auto self = weak.lock();
                    if (!self)
                        return;
                    // Picture and copy are in place before arrived() runs, so a drawing set off by
                    // its onChange finds both.
                    if (kept && decoded->scaled.surface)
                        self->keepScaled(key, url, decoded->scaled);
                    self->arrived(url, kept, true);
                });
            });
        },
        kMaxTileBytes);
}

namespace {
    size_t surfaceBytes(cairo_surface_t* surface) { return static_cast<size_t>(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface); }
}

// Has copies made for tiles in view that are in memory at another size than the camera needs.
// Until a copy is there, draw scales the tile itself, so this only saves time on the main loop.
void TileLayer::scaleKept()
{
    auto& memory = TileMemory::shared();
    for (const auto& tile : m_cover.tiles) {
        if (!tile.inView)
            continue;
        const std::string url = tileAddress(m_pattern, tile.key);
        const auto pixels = drawnPixels(tile.key);
        // A tile still loading is scaled by its own job, and one in m_scaling has a job already.
        if (!pixels || m_scaling.count(url) || m_loading.count(url))
            continue;
        TileMemory::Surface surface = memory.find(url);
        if (!surface || (cairo_image_surface_get_width(surface.get()) == pixels->first && cairo_image_surface_get_height(surface.get()) == pixels->second))
            continue;
        // A copy fits only if it was made from this very picture at this very size; a reloaded
        // tile has another surface and needs a new one.
        if (auto kept = m_scaled.find(url); kept != m_scaled.end() && kept->second.source == surface && kept->second.width == pixels->first && kept->second.height == pixels->second)
            continue;
        m_scaling.insert(url);
        std::weak_ptr<TileLayer> weak = weak_from_this();
        const TileKey key = tile.key;
        TileDecoder::shared().async([surface, pixels, url, key, weak] {
            Scaled scaled { surface, pixels->first, pixels->second, nullptr };
            try {
                scaled.surface = scaledCopy(surface.get(), pixels->first, pixels->second);
            } catch (const std::exception&) {
                // Out of memory, say: the tile is scaled as it is drawn.
            }
            core::RunLoop::main().post([scaled, url, key, weak] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Taken out even when the scaling failed, so that a later update can try again.
                self->m_scaling.erase(url);
                // The same picture as drawing scales it: nothing to draw again.
                if (scaled.surface)
                    self->keepScaled(key, url, scaled);
            });
        });
    }
}

// Stores a copy made in the background, after checking that it is still wanted: the camera may
// have moved while the job ran.
void TileLayer::keepScaled(const TileKey& key, const std::string& url, const Scaled& scaled)
{
    // Only while the tile is in view at that size, as long as the copies stay within their bound:
    // tiles that arrive while nothing draws the map do not pile up.
    const auto pixels = drawnPixels(key);
    if (!pixels || pixels->first != scaled.width || pixels->second != scaled.height)
        return;
    // The copy this one replaces is left out of the sum, as its memory is about to be freed.
    size_t bytes = surfaceBytes(scaled.surface.get());
    for (const auto& [address, kept] : m_scaled)
        if (address != url)
            bytes += surfaceBytes(kept.surface.get());
    if (bytes <= kMaxScaledBytes)
        m_scaled[url] = scaled;
}

size_t TileLayer::scaledBytes() const
{
    size_t bytes = 0;
    for (const auto& [address, kept] : m_scaled)
        bytes += surfaceBytes(kept.surface.get());
    return bytes;
}

// The size in device pixels at which the current cover shows a tile, or nothing when it is not in
// view or the size is unusable.
std::optional<std::pair<int, int>> TileLayer::drawnPixels(const TileKey& key) const
{
    const double scale = ui::Screen::main().scale;
    if (!(scale > 0))
        return std::nullopt;
    for (const auto& tile : m_cover.tiles)
        if (tile.inView && tile.key == key) {
            // As draw() places it: each edge on the nearest whole device pixel.
            const int width = static_cast<int>(std::round(tile.rect.maxX() * scale) - std::round(tile.rect.minX() * scale));
            const int height = static_cast<int>(std::round(tile.rect.maxY() * scale) - std::round(tile.rect.minY() * scale));
            if (width <= 0 || height <= 0 || width > 4 * kMaxTilePixels || height > 4 * kMaxTilePixels)
                return std::nullopt;
            return std::make_pair(width, height);
        }
    return std::nullopt;
}

// The end of every load while the layer lives. `kept` says that the memory took the tile,
// `picture` that something came which may have been unusable.
void TileLayer::arrived(const std::string& url, bool kept, bool picture)
{
    m_loading.erase(url);
    // Raised for failures too, so that anyone comparing generations sees each arrival.
    ++m_generation;
    if (kept)
        noteFirstView();
    if (!kept) {
        if (picture) {
            core::log("map tile left out (too large or not a picture)");
            ui::ImageCache::shared().remove(url); // not kept for next time either
        }
        // A layer asks once for a tile that failed; the set stays small.
        if (m_failed.size() >= 4096)
            m_failed.clear();
        // update skips these addresses until the set is emptied, here or by setPattern, so a
        // missing tile is not asked for over and over.
        m_failed.insert(url);
    }
    // Last, when the sets are up to date, because the callback may come back into this layer.
    if (onChange)
        onChange();
}

// Remembers the first cover whose tiles in view were all there, once for each pattern. It is tried
// after a new layout and after an arrival, as either can complete the view. The check for zero
// keeps a cover with nothing in view from passing as complete.
void TileLayer::noteFirstView()
{
    if (!m_firstView.empty() || viewCount() == 0 || shownCount() != viewCount())
        return;
    for (const auto& tile : m_cover.tiles)
        m_firstView.push_back({ tileAddress(m_pattern, tile.key), tile.inView });
}

// The addresses of the present view and of the first complete one, each named once. The order
// matters to whoever cuts the list short, as mapClosed does: in view now, in view at first, then
// the two margins.
std::vector<std::string> TileLayer::shownViews() const
{
    using Tiles = std::vector<std::pair<std::string, bool>>;
    Tiles now;
    for (const auto& tile : m_cover.tiles)
        now.push_back({ tileAddress(m_pattern, tile.key), tile.inView });
    // The views' tiles in view first, then those of their margins.
    std::vector<std::string> urls;
    const Tiles* views[] = { &now, &m_firstView };
    for (const bool inView : { true, false })
        for (const Tiles* view : views)
            for (const auto& [url, in] : *view)
                if (in == inView && std::find(urls.begin(), urls.end(), url) == urls.end())
                    urls.push_back(url);
    return urls;
}

// Pairs each scaled copy with the picture it was made from, which holdAsDrawn needs for its check.
// Tiles drawn at their own size have no copy and are left out: the memory already holds them as
// drawn.
std::vector<DrawnTile> TileLayer::drawnInView() const
{
    std::vector<DrawnTile> drawn;
    for (const auto& tile : m_cover.tiles) {
        if (!tile.inView)
            continue;
        const std::string url = tileAddress(m_pattern, tile.key);
        if (auto kept = m_scaled.find(url); kept != m_scaled.end() && kept->second.surface)
            drawn.push_back({ url, kept->second.source, kept->second.surface });
    }
    return drawn;
}

bool TileLayer::failed(const TileKey& key) const { return m_failed.count(tileAddress(m_pattern, key)) > 0; }

size_t TileLayer::viewCount() const
{
    return std::count_if(m_cover.tiles.begin(), m_cover.tiles.end(), [](const TilePlacement& t) { return t.inView; });
}

// Uses contains, so counting does not refresh the tiles. The view is complete when this equals
// viewCount.
size_t TileLayer::shownCount() const
{
    auto& memory = TileMemory::shared();
    size_t shown = 0;
    for (const auto& t : m_cover.tiles)
        if (t.inView && memory.contains(tileAddress(m_pattern, t.key)))
            ++shown;
    return shown;
}

// Paints the tiles the memory has at this moment and starts no loads. It first finds a picture for
// each tile and only then paints, as it must know whether the ground will show before the first
// tile goes down.
void TileLayer::draw(cairo_t* cr, const ui::Rect& bounds, loc::Coordinate center, double zoom, const ui::Color& ground) const
{
    if (m_pattern.empty())
        return;
    // No margin here: only what is seen is drawn. The rectangles depend on camera and size alone,
    // so they agree with those update laid out for the same view.
    TileCover cover = coverView(center, zoom, bounds.size, 0);
    auto& memory = TileMemory::shared();
    struct Drawn {
        ui::Rect rect;
        TileMemory::Surface surface;
        ui::Rect source; // the part of the surface that covers the tile, in its pixels
        std::string url; // set when the surface is the tile's own
    };
    std::vector<Drawn> drawn;
    drawn.reserve(cover.tiles.size());
    bool gaps = false;
    for (const auto& tile : cover.tiles) {
        ui::Rect rect = tile.rect.offsetBy(bounds.x(), bounds.y());
        TileMemory::Surface surface;
        int up = 0;
        // Tries the tile itself and then ever coarser ones, so that a zoomed map shows a blurred
        // picture instead of a hole while it loads.
        for (; up <= std::min(kMaxParentLevels, tile.key.z) && !surface; ++up)
            surface = memory.find(tileAddress(m_pattern, tile.key.ancestor(up)));
        if (!surface) {
            gaps = true;
            continue;
        }
        // A tile that is not opaque shows the ground through it, never what lies under the map.
        gaps = gaps || cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_RGB24;
        // The loop counts once more after it has found a surface; this gives back the number of
        // levels gone up.
        --up;
        const double w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
        const double parts = std::exp2(up);
        const TileKey parent = tile.key.ancestor(up);
        // Which part of the coarser tile lies under this one. Tile x 19, y 10 taken two levels up
        // is x 4, y 2 with 4 parts a side, so column 3 and row 2: the quarter-size piece starting
        // at 3/4 of the width and half the height.
        const double col = tile.key.x - parent.x * parts, row = tile.key.y - parent.y * parts;
        drawn.push_back(Drawn { rect, surface, ui::Rect(col * w / parts, row * h / parts, w / parts, h / parts), up == 0 ? tileAddress(m_pattern, tile.key) : std::string() });
    }
    cairo_save(cr);
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    // Painting the ground costs a full fill, so it is left out when each tile found an opaque
    // picture.
    if (gaps || drawn.empty()) {
        cairo_set_source_rgba(cr, ground.red, ground.green, ground.blue, ground.alpha);
        cairo_paint(cr);
    }
    // Each tile lands on whole device pixels, so neighbours meet without a seam; a tile whose
    // pixels match the device's is copied as it is.
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // Collects the copies this drawing uses, old and new. It takes the place of m_scaled at the
    // end, which drops those of other sizes or places.
    std::map<std::string, Scaled> scaled;
    for (const auto& d : drawn) {
        double x0 = d.rect.minX(), y0 = d.rect.minY(), x1 = d.rect.maxX(), y1 = d.rect.maxY();
        cairo_matrix_transform_point(&user, &x0, &y0);
        cairo_matrix_transform_point(&user, &x1, &y1);
        // Neighbours share an edge, so both round it to the same pixel: an edge at 337.6 ends one
        // tile and begins the next at 338.
        x0 = std::round(x0);
        y0 = std::round(y0);
        x1 = std::round(x1);
        y1 = std::round(y1);
        if (x1 <= x0 || y1 <= y0)
            continue;
        // The corners are device pixels already, so the caller's matrix must not apply again; it
        // is put back after each tile.
        cairo_identity_matrix(cr);
        TileMemory::Surface surface = d.surface;
        ui::Rect source = d.source;
        const int width = static_cast<int>(x1 - x0), height = static_cast<int>(y1 - y0);
        // Parts of coarser tiles have no address here and are never stored as copies: they are
        // stretched by the pattern below, since they usually stand in only until the real tile
        // comes.
        if (!d.url.empty() && (width != source.width() || height != source.height())) {
            // The tile's own picture at another size: scaled once, then copied.
            auto kept = m_scaled.find(d.url);
            if (kept != m_scaled.end() && kept->second.source == d.surface && kept->second.width == width && kept->second.height == height)
                scaled[d.url] = kept->second;
            else if (auto copy = scaledCopy(d.surface.get(), width, height))
                scaled[d.url] = Scaled { d.surface, width, height, copy };
            if (auto it = scaled.find(d.url); it != scaled.end()) {
                surface = it->second.surface;
                source = ui::Rect(0, 0, width, height);
            }
        }
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
        cairo_matrix_t toSource;
        // Source pixels for each device pixel, with the offset that puts the tile's corner on the
        // source's. A picture 256 wide drawn from 100 to 612 gives 0.5 and an offset of -50, so
        // 100 reads 0 and 612 reads 256.
        const double sx = source.width() / (x1 - x0), sy = source.height() / (y1 - y0);
        cairo_matrix_init(&toSource, sx, 0, 0, sy, source.minX() - x0 * sx, source.minY() - y0 * sy);
        cairo_pattern_set_matrix(pattern, &toSource);
        // At one source pixel for each device pixel nothing needs smoothing, so the nearest filter
        // copies the picture unchanged and faster.
        const bool exact = std::abs(sx - 1) < 1e-9 && std::abs(sy - 1) < 1e-9;
        cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
        cairo_set_matrix(cr, &user);
    }
    cairo_restore(cr);
    // Only what this drawing used stays.
    m_scaled = std::move(scaled);
}

}
