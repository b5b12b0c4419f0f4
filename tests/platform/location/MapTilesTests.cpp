// The map's tile layer: the tiles a camera needs, their addresses, the memory they are kept in,
// loading through the image cache, and drawing with a parent standing in for a tile on its way.
#include "AppHarness.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Dump.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureBudget.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

using namespace testing_support;

namespace {

// A tile picture of one colour, or of four (its quarters: top-left, top-right, bottom-left,
// bottom-right).
std::string tilePng(std::vector<ui::Color> quarters, int side = 256)
{
    if (quarters.size() == 1)
        quarters.assign(4, quarters[0]);
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const ui::Color& c = quarters[(y >= side / 2 ? 2 : 0) + (x >= side / 2 ? 1 : 0)];
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = static_cast<uint8_t>(c.red * 255);
            p[1] = static_cast<uint8_t>(c.green * 255);
            p[2] = static_cast<uint8_t>(c.blue * 255);
            p[3] = 255;
        }
    return ui::Image::fromPixels(side, side, rgba)->pngData();
}

const ui::Color kRed = ui::Color::rgb255(255, 0, 0), kGreen = ui::Color::rgb255(0, 255, 0), kBlue = ui::Color::rgb255(0, 0, 255),
                kYellow = ui::Color::rgb255(255, 255, 0);

TEST(TileCover, TheTilesOfACamera)
{
    struct Case {
        const char* what;
        loc::Coordinate center;
        double zoom;
        ui::Size size;
        int level;
        double scale;
        std::set<maps::TileKey> inView;
    };
    const Case cases[] = {
        { "the whole world at level 1", { 0, 0 }, 1, { 512, 512 }, 1, 1, { { 1, 0, 0 }, { 1, 1, 0 }, { 1, 0, 1 }, { 1, 1, 1 } } },
        { "a fractional zoom scales the nearest level up", { 0, 0 }, 1.4, { 512, 512 }, 1, std::exp2(0.4), { { 1, 0, 0 }, { 1, 1, 0 }, { 1, 0, 1 }, { 1, 1, 1 } } },
        { "and down", { 0, 0 }, 1.6, { 100, 100 }, 2, std::exp2(-0.4), { { 2, 1, 1 }, { 2, 2, 1 }, { 2, 1, 2 }, { 2, 2, 2 } } },
        { "across the antimeridian the columns wrap", { 0, 180 }, 2, { 200, 100 }, 2, 1, { { 2, 3, 1 }, { 2, 0, 1 }, { 2, 3, 2 }, { 2, 0, 2 } } },
        { "no rows beyond the poles", { 85, 0 }, 2, { 100, 600 }, 2, 1, { { 2, 1, 0 }, { 2, 2, 0 }, { 2, 1, 1 }, { 2, 2, 1 } } },
        { "a level beyond the source's deepest is scaled", { 43.434, 126.6237 }, 20, { 100, 100 }, 18, 4, {} },
        { "an empty view needs none", { 0, 0 }, 5, { 0, 0 }, 0, 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cover = maps::coverView(c.center, c.zoom, c.size, 0, 18);
        if (c.size.width == 0) {
            EXPECT_TRUE(cover.tiles.empty());
            continue;
        }
        EXPECT_EQ(cover.level, c.level);
        EXPECT_NEAR(cover.scale, c.scale, 1e-9);
        if (c.inView.empty())
            continue;
        std::set<maps::TileKey> inView;
        for (const auto& t : cover.tiles)
            if (t.inView)
                inView.insert(t.key);
        EXPECT_EQ(inView, c.inView);
    }
}

TEST(TileCover, NothingBeyondTheViewAndItsMarginTheViewFirst)
{
    const ui::Size size { 375, 667 };
    auto cover = maps::coverView({ 43.434, 126.6237 }, 15.3, size, 64);
    ASSERT_FALSE(cover.tiles.empty());
    bool marginSeen = false;
    std::set<maps::TileKey> keys;
    for (const auto& t : cover.tiles) {
        EXPECT_TRUE(keys.insert(t.key).second) << "each tile once";
        EXPECT_GT(t.rect.maxX(), -64);
        EXPECT_LT(t.rect.minX(), size.width + 64);
        EXPECT_GT(t.rect.maxY(), -64);
        EXPECT_LT(t.rect.minY(), size.height + 64);
        if (!t.inView)
            marginSeen = true;
        else
            EXPECT_FALSE(marginSeen) << "a tile in view after one in the margin";
    }
    // The first tile holds the view's centre.
    EXPECT_TRUE(cover.tiles.front().rect.contains({ size.width / 2, size.height / 2 }));
    // The tiles meet edge to edge: the placement follows the projection.
    auto t = cover.tiles.front();
    EXPECT_NEAR(t.rect.width(), 256 * std::exp2(0.3), 1e-9);
}

TEST(TileAddress, ThePatternsNumbers)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://tiles.example/{z}/{x}/{y}.png", "https://tiles.example/15/27909/11823.png" },
        { "https://t.example/s?x={x}&y={y}&z={z}&again={z}", "https://t.example/s?x=27909&y=11823&z=15&again=15" },
        { "https://tiles.example/{z}/{x}.png", "" },
        { "", "" },
        { "https://tiles.example/{Z}/{x}/{y}", "" },
    };
    for (const auto& [pattern, address] : cases)
        EXPECT_EQ(maps::tileAddress(pattern, { 15, 27909, 11823 }), address) << pattern;
}

TEST(TileMemory, TheLeastRecentlyUsedGoFirst)
{
    maps::TileMemory memory;
    auto tile = ui::Image::fromData(tilePng({ kRed }, 64));
    const size_t one = 64 * 64 * 4;
    memory.setLimit(one * 3);
    for (const char* url : { "a", "b", "c" })
        ASSERT_TRUE(memory.insert(url, *tile));
    EXPECT_TRUE(memory.find("a")); // a is used again: b is now the oldest
    ASSERT_TRUE(memory.insert("d", *tile));
    EXPECT_EQ(memory.count(), 3u);
    EXPECT_EQ(memory.bytes(), one * 3);
    EXPECT_FALSE(memory.contains("b"));
    for (const char* url : { "a", "c", "d" })
        EXPECT_TRUE(memory.contains(url)) << url;
    memory.setLimit(one);
    EXPECT_EQ(memory.count(), 1u);
    EXPECT_TRUE(memory.contains("d"));
}

TEST(TileMemory, ATileTooLargeOrBrokenIsLeftOut)
{
    struct Case {
        const char* what;
        ui::ImagePtr image;
        bool kept;
    };
    std::string cut = tilePng({ kRed });
    cut.resize(cut.size() / 2);
    const Case cases[] = {
        { "a tile", ui::Image::fromData(tilePng({ kRed })), true },
        { "a tile at 2x", ui::Image::fromData(tilePng({ kRed }, 512)), true },
        { "over the tile size", ui::Image::fromData(tilePng({ kRed }, 1100)), false },
        { "over the picture limit", ui::Image::fromPixels(9000, 2, std::vector<uint8_t>(9000 * 2 * 4, 0x80)), false },
        { "a cut-off tile", ui::Image::fromData(cut), false },
        { "a picture with no pixels here", ui::Image::named("logo"), false },
    };
    maps::TileMemory memory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.image) {
            EXPECT_FALSE(c.kept) << "no picture at all: the loader fails it";
            continue;
        }
        EXPECT_EQ(memory.insert(c.what, *c.image), c.kept);
        EXPECT_EQ(memory.contains(c.what), c.kept);
    }
}

// A tile's pixels as its picture has them, in the drawing's form: an opaque tile as it is, a
// translucent one multiplied by its alpha; a JPEG tile too.
TEST(TileMemory, ATilesPixelsAreItsPictures)
{
    auto pixels = [](uint8_t alpha) {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 1] = 100;
            rgba[i + 2] = 50;
            rgba[i + 3] = alpha;
        }
        return rgba;
    };
    struct Case {
        const char* what;
        std::string bytes;
        cairo_format_t format;
        uint32_t pixel; // 0xAARRGGBB, premultiplied
        int slack; // per channel
    };
    const Case cases[] = {
        { "an opaque PNG", ui::Image::fromPixels(16, 16, pixels(255))->pngData(), CAIRO_FORMAT_RGB24, 0xFFC86432u, 0 },
        { "a translucent PNG", ui::Image::fromPixels(16, 16, pixels(128))->pngData(), CAIRO_FORMAT_ARGB32,
            (128u << 24) | ((200u * 128 / 255) << 16) | ((100u * 128 / 255) << 8) | (50u * 128 / 255), 0 },
        { "a JPEG", ui::encodeJpeg(16, 16, pixels(255).data(), 95), CAIRO_FORMAT_RGB24, 0xFFC86432u, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = ui::Image::fromData(c.bytes);
        ASSERT_TRUE(image);
        auto surface = maps::TileMemory::decode(*image);
        ASSERT_TRUE(surface);
        EXPECT_EQ(cairo_image_surface_get_format(surface.get()), c.format);
        ASSERT_EQ(cairo_image_surface_get_width(surface.get()), 16);
        const auto* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int y : { 0, 7, 15 })
            for (int x : { 0, 9, 15 }) {
                const uint32_t got = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                for (int shift : { 24, 16, 8, 0 })
                    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), c.slack)
                        << "at " << x << "," << y << ", bits " << shift;
            }
    }
}

class TileLoading : public ScreenTest {
protected:
    void SetUp() override
    {
        maps::TileMemory::shared().clear();
        // Read at each layout: a test changes the pattern under a map that is up.
        maps::MapView::setTileSources({ [this] { return standard; }, [this] { return satellite; }, {} });
        ui::ImageCache::shared().setFetcher([this](const std::string& url, std::function<void(bool, std::string)> done) {
            asked.push_back(url);
            pending.push_back([url, done] {
                if (url.find("/15/") == std::string::npos)
                    done(true, tilePng({ kRed, kGreen, kBlue, kYellow }));
                else if (url.find("/27910/") != std::string::npos)
                    done(true, "<html>not a tile</html>");
                else
                    done(true, tilePng({ kBlue }));
            });
        });
    }
    void TearDown() override
    {
        maps::TileMemory::shared().clear();
        maps::MapView::setTileSources({});
        loc::LocationManager::setPhoneSettings({});
    }
    std::string standard = "https://tiles.example/std/{z}/{x}/{y}.png";
    std::string satellite = "https://tiles.example/sat/{z}/{x}/{y}.png";
    std::shared_ptr<maps::MapView> showMap(loc::Coordinate center, double zoom)
    {
        auto& screen = app.showRoot<ui::ViewController>();
        auto map = maps::MapView::create(screen.view()->bounds());
        map->setCenterCoordinate(center, false);
        map->setZoomLevel(zoom, false);
        screen.view()->addSubview(map);
        app.settle();
        return map;
    }
    // Answers what was asked, until nothing more is (each round's pictures decoded and kept).
    void deliverAll()
    {
        for (int round = 0; round < 50 && !pending.empty(); ++round) {
            auto list = std::move(pending);
            pending.clear();
            for (auto& p : list)
                p();
            app.settle();
            maps::TileDecoder::shared().waitIdle();
            app.settle();
        }
    }
    std::vector<std::string> asked;
    std::vector<std::function<void()>> pending;
};

TEST_F(TileLoading, TheCoverIsLoadedAFewAtATimeAndFailuresAreNotAskedAgain)
{
    auto map = showMap({ 43.434, 126.6237 }, 15);
    const auto& layer = map->tileLayer();
    EXPECT_EQ(asked.size(), maps::TileLayer::kMaxLoads);
    std::set<std::string> cover;
    for (const auto& t : layer.cover().tiles)
        cover.insert(maps::tileAddress(layer.pattern(), t.key));
    deliverAll();
    std::set<std::string> fetched(asked.begin(), asked.end());
    EXPECT_EQ(fetched.size(), asked.size()) << "each tile fetched once";
    EXPECT_EQ(fetched, cover) << "the cover and nothing else";
    // One column of the tiles is not a picture: it is left out, and not asked for again.
    size_t broken = std::count_if(layer.cover().tiles.begin(), layer.cover().tiles.end(), [](const maps::TilePlacement& t) { return t.inView && t.key.x == 27910; });
    ASSERT_GT(broken, 0u);
    EXPECT_EQ(layer.shownCount(), layer.viewCount() - broken);
    const size_t before = asked.size();
    map->setNeedsLayout();
    app.settle();
    EXPECT_EQ(asked.size(), before);
    // The dump names the source and how many of the tiles in view show.
    EXPECT_NE(app.dump().find("tiles=https://tiles.example/std/{z}/{x}/{y}.png " + std::to_string(layer.shownCount()) + "/" + std::to_string(layer.viewCount())),
        std::string::npos)
        << app.dump();
    // The other map type has a source of its own.
    map->setMapType(maps::MapType::Satellite);
    app.settle();
    EXPECT_EQ(asked.back().rfind("https://tiles.example/sat/", 0), 0u);
}

TEST_F(TileLoading, ARefusedAddressOrNoSourceFetchesNothingAndTheGroundShows)
{
    ui::ImageCache::shared().setAddressPolicy([](const std::string& url) { return url.rfind("https://", 0) == 0; });
    standard = "http://elsewhere.example/{z}/{x}/{y}.png";
    auto map = showMap({ 43.434, 126.6237 }, 15);
    deliverAll();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(map->tileLayer().shownCount(), 0u);
    ui::ImageCache::shared().setAddressPolicy(nullptr);
    auto picture = render::draw(*map, 1);
    EXPECT_EQ(picture.colorAt({ 100, 100 }).hexText(), "#ECF0E8");

    standard = "";
    map->setCenterCoordinate({ 43.5, 126.7 }, false);
    app.settle();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(app.dump().find("tiles="), std::string::npos);
    EXPECT_EQ(render::draw(*map, 1).colorAt({ 100, 100 }).hexText(), "#ECF0E8");
}

TEST_F(TileLoading, AParentStandsInForATileOnItsWayThenTheTileShows)
{
    // Level 14 and 13 tiles arrive (four colours a quarter); the level 15 tiles are held back.
    loc::Coordinate center { 43.434, 126.6237 };
    auto map = showMap(center, 14);
    deliverAll();
    map->setZoomLevel(15, false);
    app.settle();
    ASSERT_FALSE(pending.empty());
    const ui::Point middle { map->bounds().width() / 2, map->bounds().height() / 2 };
    // Which quarter of its level 14 parent the middle's level 15 tile is.
    const double wx = maps::worldX(center.longitude, 15), wy = maps::worldY(center.latitude, 15);
    const int col = static_cast<int>(wx / 256) % 2, row = static_cast<int>(wy / 256) % 2;
    const ui::Color expected[] = { kRed, kGreen, kBlue, kYellow };
    auto picture = render::draw(*map, 2);
    EXPECT_EQ(picture.colorAt(middle).hexText(), expected[row * 2 + col].hexText());
    // Every point of the view is covered, by a parent at least.
    for (ui::Point p : { ui::Point { 2, 2 }, ui::Point { 373, 665 }, ui::Point { 2, 665 } })
        EXPECT_NE(picture.colorAt(p).hexText(), "#ECF0E8") << p.x << "," << p.y;
    deliverAll();
    ASSERT_EQ(static_cast<int>(wx / 256), 27909) << "the middle's tile is not of the broken column";
    EXPECT_EQ(render::draw(*map, 2).colorAt(middle).hexText(), kBlue.hexText());
}

// The map asks for tiles where it settles: at once where a camera call placed it; around the
// first position after a short wait in which the screen may still frame something (unless it
// follows the user); its default region at once when nothing places it and no position is on
// its way.
TEST_F(TileLoading, TilesAreAskedForOnlyWhereTheMapSettles)
{
    const loc::Coordinate here { 43.434, 126.6237 }, framed { 43.5, 126.7 }, beijing { 39.909187, 116.397451 };
    struct Case {
        const char* what;
        bool showsUser;
        bool follows;
        bool fix; // a position comes at once
        bool frame; // the screen frames `framed` at level 15 in its next turn
        double wait; // then this long passes
        std::optional<loc::Coordinate> asked; // where the tiles asked for lie (nothing: none asked)
        int level;
    };
    const Case cases[] = {
        { "framed in the next turn: its tiles after the default region's", false, false, false, true, 0, framed, 15 },
        { "centred on the position, then framed at once: never the default region", true, false, true, true, 0, framed, 15 },
        { "centred on the position, before the wait", true, false, true, false, maps::MapView::kFixSettleSeconds / 2, std::nullopt, 0 },
        { "centred on the position, after the wait", true, false, true, false, maps::MapView::kFixSettleSeconds, here, 13 },
        { "following the user: the position at once", true, true, true, false, 0, here, 13 },
        { "no position to come (the positions off): the default region at once", true, false, false, false, 0, beijing, 13 },
        { "nothing placed it: the default region at once", false, false, false, false, 0, beijing, 13 },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loc::PositionSource::reset();
        loc::LocationManager::resetAuthorization();
        loc::LocationManager::setPhoneSettings({ {}, core::fixedText("always"), {} });
        // Tiles of an address of their own each time: none is found kept from before.
        standard = "https://tiles.example/std/{z}/{x}/{y}.png?round=" + std::to_string(++round);
        asked.clear();
        pending.clear();
        if (c.fix)
            loc::PositionSource::shared().setFixed(here);
        auto& screen = app.showRoot<ui::ViewController>();
        auto map = maps::MapView::create(screen.view()->bounds());
        if (c.follows)
            map->setUserTrackingMode(maps::UserTrackingMode::Follow, false);
        map->setShowsUserLocation(c.showsUser);
        screen.view()->addSubview(map);
        app.settle();
        if (c.frame) {
            // The default region's tiles (when they were asked for) come; then the screen frames.
            if (!c.fix) {
                ASSERT_FALSE(asked.empty());
                EXPECT_NE(asked.front().find("/std/13/"), std::string::npos) << asked.front();
            } else {
                EXPECT_TRUE(asked.empty()) << asked.front();
            }
            deliverAll();
            maps::TileDecoder::shared().waitIdle();
            app.settle();
            asked.clear();
            map->setZoomLevel(15, false);
            map->setCenterCoordinate(framed, false);
        }
        app.settle();
        app.time.advance(c.wait);
        app.settle();
        if (!c.asked) {
            EXPECT_TRUE(asked.empty()) << asked.front();
        } else {
            ASSERT_FALSE(asked.empty());
            const maps::TileKey where { c.level, static_cast<int>(maps::worldX(c.asked->longitude, c.level) / 256),
                static_cast<int>(maps::worldY(c.asked->latitude, c.level) / 256) };
            EXPECT_EQ(asked.front(), maps::tileAddress(map->tileLayer().pattern(), where));
            for (const auto& url : asked)
                EXPECT_NE(url.find("/std/" + std::to_string(c.level) + "/"), std::string::npos) << "asked at another level: " << url;
            deliverAll();
            maps::TileDecoder::shared().waitIdle();
            app.settle();
            EXPECT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
        }
        map->setShowsUserLocation(false);
        map->removeFromSuperview();
    }
    loc::PositionSource::reset();
    loc::LocationManager::resetAuthorization();
}

// A screen that frames its map when the map has loaded (its delegate told so) never has the
// default region asked for: the first tiles asked for are those it frames.
TEST_F(TileLoading, AMapFramedWhenItLoadsAsksOnlyForWhatItFrames)
{
    struct Framing : maps::MapViewDelegate {
        void mapViewDidFinishLoadingMap(maps::MapView& map) override
        {
            map.setZoomLevel(15, false);
            map.setCenterCoordinate({ 43.5, 126.7 }, false);
        }
    };
    auto framing = std::make_shared<Framing>();
    standard = "https://tiles.example/std/{z}/{x}/{y}.png?framed";
    asked.clear();
    pending.clear();
    auto& screen = app.showRoot<ui::ViewController>();
    auto map = maps::MapView::create(screen.view()->bounds());
    map->setDelegate(framing);
    screen.view()->addSubview(map);
    app.settle();
    ASSERT_FALSE(asked.empty());
    for (const auto& url : asked)
        EXPECT_NE(url.find("/std/15/"), std::string::npos) << "not what it frames: " << url;
    deliverAll();
    maps::TileDecoder::shared().waitIdle();
    app.settle();
    EXPECT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    map->removeFromSuperview();
}

// A map with no area, kept for the positions it follows, asks for no tile, and does once it has
// a size.
TEST_F(TileLoading, AMapWithNoAreaAsksForNoTile)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto map = maps::MapView::create(ui::Rect {});
    screen.view()->addSubview(map);
    map->setCenterCoordinate({ 43.434, 126.6237 }, false);
    app.settle();
    map->layoutIfNeeded();
    EXPECT_TRUE(asked.empty()) << asked.front();
    map->setFrame(screen.view()->bounds());
    map->layoutIfNeeded();
    EXPECT_FALSE(asked.empty());
}

// The pictures are decoded on the decoder's threads and kept and shown back on the main loop: a
// busy decoder leaves the main loop free, and the tile comes when its decoding is done.
TEST_F(TileLoading, TilesAreDecodedOffTheMainLoopAndShownBackOnIt)
{
    auto map = showMap({ 43.434, 126.6237 }, 14);
    ASSERT_FALSE(pending.empty());
    // Every decoder thread held, and let go whatever happens in the test.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool release = false;
        int holding = 0;
    };
    auto hold = std::make_shared<Hold>();
    auto letGo = [hold] {
        {
            std::lock_guard lock(hold->mutex);
            hold->release = true;
        }
        hold->changed.notify_all();
    };
    struct Release {
        std::function<void()> letGo;
        ~Release() { letGo(); }
    } releaseAtEnd { letGo };
    auto& decoder = maps::TileDecoder::shared();
    // A view's tiles arriving together are decoded side by side.
    const int threads = static_cast<int>(decoder.threadCount());
    EXPECT_GE(threads, 2);
    for (int i = 0; i < threads; ++i)
        decoder.async([hold] {
            std::unique_lock lock(hold->mutex);
            ++hold->holding;
            hold->changed.notify_all();
            hold->changed.wait(lock, [&] { return hold->release; });
        });
    {
        std::unique_lock lock(hold->mutex);
        ASSERT_TRUE(hold->changed.wait_for(lock, std::chrono::seconds(10), [&] { return hold->holding == threads; }));
    }
    const auto& layer = map->tileLayer();
    const std::string first = maps::tileAddress(layer.pattern(), layer.cover().tiles.front().key);
    const uint64_t generation = layer.generation();
    auto list = std::move(pending);
    pending.clear();
    for (auto& p : list)
        p();
    app.settle();
    EXPECT_EQ(layer.shownCount(), 0u) << "decoded on the main loop";
    EXPECT_EQ(layer.generation(), generation);
    EXPECT_EQ(layer.loadingCount(), list.size()) << "still loading while they are decoded";
    letGo();
    decoder.waitIdle();
    EXPECT_FALSE(maps::TileMemory::shared().contains(first)) << "kept off the main loop";
    app.settle();
    EXPECT_TRUE(maps::TileMemory::shared().contains(first));
    EXPECT_GT(layer.shownCount(), 0u);
    EXPECT_GT(layer.generation(), generation);
    deliverAll();
    decoder.waitIdle();
    app.settle();
    EXPECT_EQ(layer.shownCount(), layer.viewCount());
}

// A map's first drawing goes straight onto the screen; drawn again unchanged, it is copied from a
// drawing kept of it: all look alike, wherever the map stands on the screen.
TEST_F(TileLoading, AMapDrawnAgainUnchangedLooksTheSame)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto map = maps::MapView::create(ui::Rect(10, 30, 300, 400));
    map->setCenterCoordinate({ 43.434, 126.6237 }, false);
    map->setZoomLevel(14.3, false);
    struct Lines : maps::MapViewDelegate {
        std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& o) override
        {
            auto r = std::make_shared<maps::PolylineRenderer>(std::dynamic_pointer_cast<maps::Polyline>(o));
            r->strokeColor = kYellow;
            r->lineWidth = 3;
            return r;
        }
    };
    auto lines = std::make_shared<Lines>();
    map->setDelegate(lines);
    screen.view()->addSubview(map);
    app.settle();
    map->addOverlay(maps::Polyline::create({ map->convertPointToCoordinate({ 20, 20 }), map->convertPointToCoordinate({ 280, 380 }) }));
    deliverAll();
    ASSERT_GT(map->tileLayer().viewCount(), 0u);
    ASSERT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    const auto first = render::draw(*screen.view(), 2);
    for (int again = 0; again < 2; ++again)
        EXPECT_TRUE(render::draw(*screen.view(), 2).rgba() == first.rgba()) << "drawing " << again + 2;
}

// Tiles that arrive for a camera between two levels come scaled, off the main loop, to the size
// that camera draws them at: the map shows them as it shows tiles it scales as it draws.
TEST_F(TileLoading, TilesScaledAsTheyArriveLookLikeTilesScaledWhenDrawn)
{
    auto map = showMap({ 43.434, 126.6237 }, 14.3);
    deliverAll();
    ASSERT_GT(map->tileLayer().viewCount(), 0u);
    ASSERT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    const auto arrived = render::draw(*map, 2);
    // Drawn at the next level (its tiles on their way) and back: scaled as it draws this time.
    map->setZoomLevel(14.6, false);
    app.settle();
    EXPECT_FALSE(render::draw(*map, 2).isNull());
    map->setZoomLevel(14.3, false);
    app.settle();
    const auto drawn = render::draw(*map, 2);
    ASSERT_EQ(drawn.width(), arrived.width());
    EXPECT_TRUE(drawn.rgba() == arrived.rgba());
    // The tiles' colours, not the ground: the quarters of a level 14 tile.
    EXPECT_NE(drawn.colorAt({ 10, 10 }).hexText(), "#ECF0E8");
}

class CameraWatcher : public maps::MapViewDelegate {
public:
    void mapViewRegionWillChange(maps::MapView&, bool) override { ++will; }
    void mapViewRegionDidChange(maps::MapView&, bool) override { ++did; }
    int will = 0, did = 0;
};

TEST_F(TileLoading, ADragPansAPinchOrDoubleTapZoomsAboutItsPoint)
{
    auto map = showMap({ 43.434, 126.6237 }, 15);
    map->setIdentifier("map");
    auto watcher = std::make_shared<CameraWatcher>();
    map->setDelegate(watcher);
    map->userTrackingMode = maps::UserTrackingMode::Follow;
    ui::Driver& finger = driver.raw();
    const ui::Point middle { map->bounds().width() / 2, map->bounds().height() / 2 };

    // The ground under the finger goes with it.
    const loc::Coordinate under = map->convertPointToCoordinate(middle);
    ASSERT_TRUE(finger.drag("#map", ui::Point { 120, -80 }));
    app.settle();
    ui::Point now = map->convertCoordinateToPoint(under);
    EXPECT_NEAR(now.x, middle.x + 120, 1e-6);
    EXPECT_NEAR(now.y, middle.y - 80, 1e-6);
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 15);
    EXPECT_EQ(map->userTrackingMode, maps::UserTrackingMode::None) << "the finger took the camera";
    EXPECT_EQ(watcher->will, 1);
    EXPECT_EQ(watcher->did, 1);
    // The tiles follow the camera.
    deliverAll();
    const auto& cover = map->tileLayer().cover();
    EXPECT_EQ(cover.tiles.front().key.x, static_cast<int>(maps::worldX(map->centerCoordinate().longitude, 15) / 256));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), maps::tileAddress(map->tileLayer().pattern(), cover.tiles.front().key)), 1);

    struct Case {
        const char* what;
        std::function<ui::DriverResult()> act;
        double zoom;
        ui::Point anchor;
    };
    const ui::Point off { 100, 200 };
    const Case cases[] = {
        { "spread", [&] { return finger.pinch("#map", 2); }, 16, middle },
        { "close", [&] { return finger.pinch("#map", 0.25); }, 14, middle },
        { "double tap", [&] {
             auto first = finger.tapAt(off);
             return first ? finger.tapAt(off) : first;
         },
            15, off },
        { "past the closest level", [&] { return finger.pinch("#map", 1e6); }, maps::MapView::MaxZoomLevel, middle },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const loc::Coordinate anchor = map->convertPointToCoordinate(c.anchor);
        auto result = c.act();
        ASSERT_TRUE(result.ok) << result.message;
        app.settle();
        EXPECT_NEAR(map->zoomLevel(), c.zoom, 1e-9);
        ui::Point p = map->convertCoordinateToPoint(anchor);
        EXPECT_NEAR(p.x, c.anchor.x, 1e-6);
        EXPECT_NEAR(p.y, c.anchor.y, 1e-6);
    }
    EXPECT_EQ(watcher->did, watcher->will);
    // Two taps far apart in time are two taps.
    const double zoom = map->zoomLevel();
    map->setZoomLevel(12, false);
    ASSERT_TRUE(finger.tapAt(off));
    app.time.advance(1);
    ASSERT_TRUE(finger.tapAt(off));
    EXPECT_DOUBLE_EQ(map->zoomLevel(), 12) << zoom;
    EXPECT_FALSE(finger.pinch("#map", 0)) << "no scale";
}

// A tile over the tile bound is not read past it and not kept; one refused for its pixels is
// not kept either, so the next start does not load it again.
TEST_F(TileLoading, ATileRefusedIsKeptNowhere)
{
    auto& cache = ui::ImageCache::shared();
    std::vector<size_t> bounds;
    cache.setBoundedFetcher([&](const std::string& url, size_t maxBytes, std::function<void(bool, std::string)> done) {
        bounds.push_back(maxBytes);
        done(true, url.find("/27909/") != std::string::npos ? tilePng({ kRed }, 1100) : tilePng({ kBlue }));
    });
    auto map = showMap({ 43.434, 126.6237 }, 15);
    deliverAll();
    for (int round = 0; round < 20 && map->tileLayer().loadingCount() > 0; ++round) {
        app.settle();
        maps::TileDecoder::shared().waitIdle();
        app.settle();
    }
    ASSERT_FALSE(bounds.empty());
    EXPECT_EQ(bounds.front(), maps::kMaxTileBytes);
    size_t refused = 0;
    for (const auto& t : map->tileLayer().cover().tiles) {
        const std::string url = maps::tileAddress(map->tileLayer().pattern(), t.key);
        if (t.key.x != 27909 || !map->tileLayer().failed(t.key))
            continue;
        ++refused;
        EXPECT_EQ(cache.imageFromMemory(url), nullptr);
    }
    ASSERT_GT(refused, 0u);
    cache.waitForDisk(); // the refused tiles' removal from the disk store, after their decoding
    cache.clearMemory();
    for (const auto& t : map->tileLayer().cover().tiles) {
        if (t.key.x == 27909) {
            EXPECT_EQ(cache.imageFromCache(maps::tileAddress(map->tileLayer().pattern(), t.key)), nullptr) << "not on disk";
        }
    }
    EXPECT_GT(cache.diskCount(), 0u) << "the good tiles are kept";
}

// The image cache, the tiles and the drawn pictures share one budget: past it the least
// recently used picture goes, whichever store holds it.
TEST_F(TileLoading, AllDecodedPicturesShareOneBudget)
{
    auto& budget = ui::PictureBudget::shared();
    const uint64_t saved = budget.limit();
    auto& tiles = maps::TileMemory::shared();
    ASSERT_TRUE(tiles.insert("https://tiles.example/oldest.png", *ui::Image::fromData(tilePng({ kRed }))));
    const uint64_t tile = tiles.bytes();
    EXPECT_EQ(tile, 256u * 256 * 4);
    budget.setLimit(budget.bytes() + tile * 2);

    // A drawn picture counts at its pixels.
    auto& screen = app.showRoot<ui::ViewController>();
    auto view = ui::ImageView::create(ui::Rect(0, 0, 200, 100));
    auto drawn = ui::Image::fromData(tilePng({ kGreen }, 400));
    view->setImage(drawn);
    screen.view()->addSubview(view);
    const uint64_t before = budget.bytes();
    render::draw(*view, 1);
    EXPECT_EQ(budget.bytes(), before + 400u * 400 * 4 - tile) << "the oldest tile made room";
    EXPECT_FALSE(tiles.contains("https://tiles.example/oldest.png"));
    EXPECT_LE(budget.bytes(), budget.limit());

    // Pictures kept by the cache (300 KB as sent) push out the drawn one and the tiles.
    const std::string sent = tilePng({ kBlue }, 16) + std::string(300000, '\0');
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ui::ImageCache::shared().store("https://img.example/" + std::to_string(i) + ".png", sent));
    EXPECT_LE(budget.bytes(), budget.limit());
    EXPECT_TRUE(ui::ImageCache::shared().imageFromMemory("https://img.example/2.png")) << "the newest stays";
    EXPECT_EQ(tiles.count(), 0u);
    budget.setLimit(saved);
}

}
namespace {

// What the maps' tiles hold: scaled copies only of the tiles in view (bounded however many arrive
// while nothing draws the map), pixels from the pool, and nothing once the last map has closed.
TEST_F(TileLoading, WhatTheTilesHoldIsBoundedAndGivenBackWhenTheLastMapCloses)
{
    const size_t pooledBefore = maps::pooledPixelBytes();
    auto map = showMap({ 43.434, 126.6237 }, 14.3);
    deliverAll();
    ASSERT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    const size_t inView = map->tileLayer().scaledBytes();
    EXPECT_GT(inView, 0u) << "tiles drawn at another size are scaled as they arrive";
    EXPECT_GT(maps::pooledPixelBytes(), pooledBefore);
    // Pans headless (nothing draws the map): the copies of tiles that left the view go.
    for (int pan = 1; pan <= 8; ++pan) {
        map->setCenterCoordinate({ 43.434, 126.6237 + pan * 0.05 }, false);
        app.settle();
        deliverAll();
        EXPECT_LE(map->tileLayer().scaledBytes(), inView * 3 / 2) << pan;
        EXPECT_LE(map->tileLayer().scaledBytes(), maps::TileLayer::kMaxScaledBytes);
    }
    auto& memory = maps::TileMemory::shared();
    const size_t held = memory.count();
    const auto lastView = map->tileLayer().shownViews();
    // The last map closes: the tiles of the view it opened on and of the one it showed last
    // stay decoded, within their bound; the other tiles and the pool's idle pixels go back.
    map->removeFromSuperview();
    map.reset();
    app.settle();
    EXPECT_GT(memory.count(), 0u);
    EXPECT_LT(memory.count(), held);
    EXPECT_LE(memory.bytes(), maps::kKeptAfterClose);
    for (const auto& url : lastView)
        EXPECT_TRUE(memory.contains(url)) << url;
    EXPECT_EQ(maps::idlePixelBytes(), 0u);
    EXPECT_EQ(maps::pooledPixelBytes(), pooledBefore + memory.bytes()) << "nothing else of the map's pixels is held";
    // Opened again where it opened: every tile drawn from memory, none asked for or decoded.
    const size_t askedBefore = asked.size();
    map = showMap({ 43.434, 126.6237 }, 14.3);
    EXPECT_EQ(map->tileLayer().loadingCount(), 0u);
    EXPECT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    EXPECT_EQ(asked.size(), askedBefore);
    deliverAll();
    EXPECT_EQ(asked.size(), askedBefore) << "its margin's tiles are kept too";
    // Kept within the bound however many tiles the last views had: the newest views' first.
    ASSERT_EQ(memory.count(), lastView.size());
    memory.keepOnly(lastView, memory.bytes() / 2);
    EXPECT_EQ(memory.count(), lastView.size() / 2);
    EXPECT_TRUE(memory.contains(lastView.front()));
    EXPECT_FALSE(memory.contains(lastView.back()));
    map->removeFromSuperview();
    map.reset();
    app.settle();
    maps::TileDecoder::shared().waitIdle(); // copies scaled for the closed map, say
    app.settle();
    EXPECT_EQ(maps::idlePixelBytes(), 0u);
}

// A map drawn between two levels, closed and opened again on the same camera: its tiles in view
// are held at the size it drew them, and it draws them again as they are, scaling nothing.
TEST_F(TileLoading, AMapOpenedAgainOnTheSameCameraDrawsItsTilesAsItDrewThem)
{
    auto open = [&] {
        auto& screen = app.showRoot<ui::ViewController>();
        auto map = maps::MapView::create(ui::Rect(0, 0, 200, 200));
        map->setCenterCoordinate({ 43.434, 126.6237 }, false);
        map->setZoomLevel(14.3, false);
        screen.view()->addSubview(map);
        app.settle();
        return map;
    };
    auto map = open();
    deliverAll();
    ASSERT_EQ(map->tileLayer().shownCount(), map->tileLayer().viewCount());
    const auto drawn = render::draw(*map, 2);
    const auto copies = map->tileLayer().drawnInView();
    ASSERT_EQ(copies.size(), map->tileLayer().viewCount()) << "each tile in view drawn from a copy scaled for the camera";
    map->removeFromSuperview();
    map.reset();
    app.settle();
    auto& memory = maps::TileMemory::shared();
    for (const auto& tile : copies)
        EXPECT_EQ(memory.find(tile.url), tile.drawn) << tile.url;
    map = open();
    EXPECT_EQ(maps::TileDecoder::busyCount(), 0u) << "nothing to decode or scale";
    EXPECT_TRUE(render::draw(*map, 2).rgba() == drawn.rgba());
    EXPECT_EQ(map->tileLayer().scaledBytes(), 0u) << "drawn from the tiles as they are held";
    map->removeFromSuperview();
    map.reset();
    app.settle();
}

TEST(TilePixels, APooledSurfaceGivesItsPixelsBackAndAFewAreKeptIdle)
{
    maps::mapOpened(); // nothing gives the idle pixels back while this runs
    const size_t live = maps::pooledPixelBytes(), idle = maps::idlePixelBytes();
    std::vector<cairo_surface_t*> surfaces;
    for (int k = 0; k < 12; ++k) {
        surfaces.push_back(maps::pooledSurface(CAIRO_FORMAT_RGB24, 512, 512));
        ASSERT_EQ(cairo_surface_status(surfaces.back()), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(surfaces.back()), 512);
    }
    EXPECT_EQ(maps::pooledPixelBytes(), live + 12u * 512 * 512 * 4);
    for (auto* surface : surfaces)
        cairo_surface_destroy(surface);
    EXPECT_EQ(maps::pooledPixelBytes(), live);
    EXPECT_LE(maps::idlePixelBytes(), maps::kIdlePixelBytes);
    EXPECT_GT(maps::idlePixelBytes(), idle);
    // The next tile of that size takes an idle block.
    const size_t kept = maps::idlePixelBytes();
    cairo_surface_t* again = maps::pooledSurface(CAIRO_FORMAT_RGB24, 512, 512);
    EXPECT_EQ(maps::idlePixelBytes(), kept - 512u * 512 * 4);
    cairo_surface_destroy(again);
    // No size is not a surface.
    cairo_surface_t* none = maps::pooledSurface(CAIRO_FORMAT_RGB24, 0, 10);
    EXPECT_NE(cairo_surface_status(none), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(none);
    maps::mapClosed();
}

}
