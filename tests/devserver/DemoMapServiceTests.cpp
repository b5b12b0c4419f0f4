// The demo's own map: tiles drawn from its description, the resort at a position and its routes.
#include "ServiceClient.h"

#include "platform/location/Gpx.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Image.h"
#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

using nlohmann::json;

std::shared_ptr<devserver::DemoMapService> demoMap()
{
    static std::shared_ptr<devserver::DemoMapService> map = [] {
        auto document = storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json");
        std::string error;
        auto service = document ? devserver::DemoMapService::create(*document, &error) : nullptr;
        EXPECT_TRUE(service) << error;
        // Drawn here, never read back from a store an earlier drawing filled.
        if (service)
            service->setTileStore("");
        return service;
    }();
    return map;
}

// How many pixels of each of the colours the picture has.
std::map<std::string, int> colourCounts(const std::string& png, const std::vector<std::array<int, 3>>& colours)
{
    std::map<std::string, int> counts;
    auto image = ui::Image::fromData(png);
    auto bitmap = image ? image->bitmap() : std::nullopt;
    if (!bitmap)
        return counts;
    for (size_t i = 0; i + 3 < bitmap->rgba.size(); i += 4)
        for (const auto& c : colours)
            if (bitmap->rgba[i] == c[0] && bitmap->rgba[i + 1] == c[1] && bitmap->rgba[i + 2] == c[2])
                ++counts[std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2])];
    return counts;
}

maps::TileKey tileAt(loc::Coordinate c, int z)
{
    return { z, static_cast<int>(maps::worldX(c.longitude, z) / 256), static_cast<int>(maps::worldY(c.latitude, z) / 256) };
}

class DemoMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demoMap());
        ASSERT_TRUE(server.start());
        demoMap()->install(server);
    }
    // GET a path: the status, the content type and the body.
    std::tuple<int, std::string, std::string> get(const std::string& path)
    {
        net::HttpRequest request;
        request.url = server.baseUrl() + path;
        std::optional<net::HttpResult> result;
        http.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        if (!result)
            return { 0, "", "" };
        return { result->response.status, result->response.header("Content-Type"), result->response.body };
    }

    devserver::DevServer server;
    testing_support::ServiceClient client { server };
    net::HttpClient http;
};

TEST_F(DemoMap, TheResortAtAPositionIsTheNearestDemoResort)
{
    struct Case {
        double latitude, longitude;
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        { 43.4340, 126.6237, "1", "北大湖滑雪场" },
        { 47.012034, 10.294744, "41", "阿尔卑斯雪乐园" }, // where the demo descent ends
        { 40.9550, 115.3950, "3", "万龙滑雪场" },
        { 40.9050, 115.4700, "5", "太舞滑雪小镇" },
        { 42.0600, 127.4800, "2", "万达长白山滑雪场" },
        { -33.9, 151.2, nullptr, nullptr }, // far from all of them: still the nearest
    };
    for (const auto& c : cases) {
        char lat[32], lon[32];
        std::snprintf(lat, sizeof lat, "%f", c.latitude);
        std::snprintf(lon, sizeof lon, "%f", c.longitude);
        SCOPED_TRACE(std::string(lat) + "," + lon);
        auto reply = client.post("snowResorts/getName", { { "latitude", lat }, { "longitude", lon } });
        ASSERT_EQ(reply["status"], 200);
        EXPECT_TRUE(reply["data"]["id"].is_string());
        if (!c.id)
            continue;
        EXPECT_EQ(reply["data"]["id"], c.id);
        EXPECT_EQ(reply["data"]["name"], c.name);
        EXPECT_FALSE(reply["data"]["address"].get<std::string>().empty());
    }
    for (const json& body : { json::object(), json { { "latitude", "north" }, { "longitude", "126.6" } }, json { { "latitude", 95 }, { "longitude", 10 } } })
        EXPECT_EQ(client.post("snowResorts/getName", body)["status"], 500) << body.dump();
}

TEST_F(DemoMap, AResortsRoutesAreItsPistesAsLongitudeAndLatitude)
{
    auto reply = client.post("snowResorts/getRoute", { { "id", "1" } });
    ASSERT_EQ(reply["status"], 200);
    ASSERT_TRUE(reply["data"].is_string());
    auto routes = json::parse(reply["data"].get<std::string>());
    const auto* place = demoMap()->place("1");
    ASSERT_TRUE(place);
    ASSERT_EQ(routes.size(), place->pistes.size());
    for (const auto& route : routes) {
        auto gps = json::parse(route["gps"].get<std::string>());
        ASSERT_GE(gps.size(), 2u);
        for (const auto& point : gps) {
            EXPECT_NEAR(point[0].get<double>(), 126.62, 0.05) << "longitude first";
            EXPECT_NEAR(point[1].get<double>(), 43.43, 0.05);
        }
    }
    EXPECT_EQ(client.post("snowResorts/getRoute", { { "id", "999" } })["data"], "[]");
}

TEST_F(DemoMap, TilesShowPistesByGradeLiftsForestAndAreCached)
{
    const auto* place = demoMap()->place("1");
    ASSERT_TRUE(place);
    loc::Coordinate middle { (place->summit.latitude + place->base.latitude) / 2, (place->summit.longitude + place->base.longitude) / 2 };
    auto key = tileAt(middle, 14);
    char path[96];
    std::snprintf(path, sizeof path, "/tiles/standard/%d/%d/%d.png", key.z, key.x, key.y);
    auto [status, type, png] = get(path);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(type, "image/png");
    auto image = ui::Image::fromData(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 512);
    EXPECT_TRUE(maps::acceptableTile(*image));
    const std::vector<std::array<int, 3>> looks = { { 36, 104, 214 }, { 214, 50, 44 }, { 140, 192, 130 }, { 40, 40, 46 }, { 250, 251, 253 } };
    auto counts = colourCounts(png, looks);
    for (const char* look : { "36,104,214", "214,50,44", "140,192,130", "40,40,46", "250,251,253" })
        EXPECT_GT(counts[look], 20) << look << " (blue and red pistes, forest, lifts, snow)";
    // Far from every resort: nothing of a resort, yet the land itself (its relief, woods and
    // fields) as the satellite type shows it, not a bare grid.
    auto far = demoMap()->tile("standard", 14, 2000, 6000);
    ASSERT_TRUE(far);
    counts = colourCounts(*far, looks);
    EXPECT_TRUE(counts.empty());
    auto distinct = [](const std::string& tile) {
        std::set<uint32_t> seen;
        auto bitmap = ui::Image::fromData(tile)->bitmap();
        for (size_t i = 0; bitmap && i + 3 < bitmap->rgba.size(); i += 4)
            seen.insert(static_cast<uint32_t>(bitmap->rgba[i]) << 16 | static_cast<uint32_t>(bitmap->rgba[i + 1]) << 8 | bitmap->rgba[i + 2]);
        return seen.size();
    };
    EXPECT_GT(distinct(*far), 40u);
    // The satellite type: shaded terrain of the same ground, not the piste map.
    auto satellite = demoMap()->tile("satellite", key.z, key.x, key.y);
    ASSERT_TRUE(satellite);
    EXPECT_NE(*satellite, png);
    EXPECT_EQ(ui::Image::fromData(*satellite)->size().width, 512);
    EXPECT_LE(satellite->size(), maps::kMaxTileBytes);
    // Drawn once, then served from what the service keeps.
    const size_t drawn = demoMap()->tilesDrawn();
    EXPECT_EQ(std::get<2>(get(path)), png);
    EXPECT_EQ(demoMap()->tilesDrawn(), drawn);
}

TEST_F(DemoMap, AskingOutsideTheTileSchemeIsNotFound)
{
    for (const char* path : { "/tiles/standard/21/0/0.png", "/tiles/standard/2/4/0.png", "/tiles/standard/2/0/-1.png", "/tiles/terrain/1/0/0.png",
             "/tiles/standard/1/0/0.jpg", "/tiles/standard/1/0/0/0.png", "/tiles/standard/1/0.png", "/tiles/standard/99999999999/0/0.png" })
        EXPECT_EQ(std::get<0>(get(path)), 404) << path;
}

// A folder of its own, removed at the end.
struct TemporaryFolder {
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "demo-tiles-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::shared_ptr<devserver::DemoMapService> freshMap(const std::string& document)
{
    std::string error;
    auto service = devserver::DemoMapService::create(document, &error);
    EXPECT_TRUE(service) << error;
    return service;
}

// A tile is drawn once and kept in the store: another service (the next run) on the same store
// serves it without drawing; a store file that lost its end is drawn again; another map
// description keeps its tiles apart; a tile asked for on several threads at once is drawn once.
TEST(DemoMapStore, TilesAreDrawnOnceAndKeptFromOneRunToTheNext)
{
    TemporaryFolder store;
    ASSERT_FALSE(store.path.empty());
    const std::string document = *storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json");
    const auto key = tileAt({ 43.434, 126.6237 }, 14);
    auto first = freshMap(document);
    first->setTileStore(store.path);
    auto drawn = first->tile("satellite", key.z, key.x, key.y);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(first->tilesDrawn(), 1u);

    auto next = freshMap(document);
    next->setTileStore(store.path);
    EXPECT_EQ(next->tile("satellite", key.z, key.x, key.y), drawn);
    EXPECT_EQ(next->tilesDrawn(), 0u) << "read from the store";
    EXPECT_EQ(next->tile("standard", key.z, key.x, key.y).has_value(), true);
    EXPECT_EQ(next->tilesDrawn(), 1u) << "the other type is a tile of its own";

    // The file that holds it, cut short, is not served.
    std::string file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(store.path))
        if (entry.path().string().find("/satellite/") != std::string::npos && entry.path().extension() == ".png")
            file = entry.path().string();
    ASSERT_FALSE(file.empty());
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    auto third = freshMap(document);
    third->setTileStore(store.path);
    EXPECT_EQ(third->tile("satellite", key.z, key.x, key.y), drawn);
    EXPECT_EQ(third->tilesDrawn(), 1u);
    EXPECT_EQ(std::filesystem::file_size(file), drawn->size()) << "and kept whole again";

    // Another description: its own tiles.
    auto other = freshMap(json::parse(document).dump(1));
    other->setTileStore(store.path);
    ASSERT_TRUE(other->tile("satellite", key.z, key.x, key.y));
    EXPECT_EQ(other->tilesDrawn(), 1u);

    // Several threads ask for a new tile at once: one drawing serves them all.
    auto many = freshMap(document);
    many->setTileStore(store.path);
    std::vector<std::optional<std::string>> answers(4);
    std::vector<std::thread> threads;
    for (auto& answer : answers)
        threads.emplace_back([&, slot = &answer] { *slot = many->tile("standard", key.z, key.x + 1, key.y); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(many->tilesDrawn(), 1u);
    for (const auto& answer : answers)
        EXPECT_EQ(answer, answers.front());

    // Without a store, nothing is written anywhere.
    auto none = freshMap(document);
    none->setTileStore("");
    ASSERT_TRUE(none->tile("standard", key.z, key.x + 2, key.y));
    EXPECT_EQ(none->tileStore(), "");
}

// The names of the places keep clear of where a route's start and end marks stand: the finish
// flag at the end of the demo descent (the base of 阿尔卑斯雪乐园) covers none of its name, at
// every level the trajectory and replay frame it at.
TEST(DemoMapStore, NamesKeepClearOfTheRoutesStartAndEndMarks)
{
    auto map = freshMap(*storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json"));
    map->setTileStore("");
    const auto* place = map->place("41");
    ASSERT_TRUE(place);
    for (int z = 11; z <= 16; ++z) {
        SCOPED_TRACE(z);
        for (const loc::Coordinate mark : { place->base, place->pistes.front().points.front() }) {
            // The 24-point mark about the point, in the tile's pixels (2 a point).
            const double wx = maps::worldX(mark.longitude, z), wy = maps::worldY(mark.latitude, z);
            const int tx = static_cast<int>(wx / 256), ty = static_cast<int>(wy / 256);
            int ink = 0, seen = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    auto png = map->tile("standard", z, tx + dx, ty + dy);
                    ASSERT_TRUE(png);
                    auto bitmap = ui::Image::fromData(*png)->bitmap();
                    ASSERT_TRUE(bitmap);
                    for (int py = 0; py < bitmap->height; ++py)
                        for (int px = 0; px < bitmap->width; ++px) {
                            const double x = (tx + dx) * 256 + px / 2.0, y = (ty + dy) * 256 + py / 2.0;
                            if (std::abs(x - wx) > 12 || std::abs(y - wy) > 12)
                                continue;
                            ++seen;
                            const uint8_t* p = &bitmap->rgba[(static_cast<size_t>(py) * bitmap->width + px) * 4];
                            // The name's ink (its white halo is not looked for: snow is white too).
                            if (p[0] == 30 && p[1] == 40 && p[2] == 60)
                                ++ink;
                        }
                }
            EXPECT_GE(seen, 48 * 48);
            EXPECT_EQ(ink, 0);
        }
    }
}

// Tiles drawn apart meet without a seam at every level, in the city and on the mountain, across
// their left and right and their top and bottom edges: the two pixels either side of an edge
// differ no more than neighbouring pixels inside a tile do.
TEST(DemoMapTiles, NeighbouringTilesMeetWithoutASeam)
{
    auto map = freshMap(*storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json"));
    map->setTileStore("");
    struct Case {
        const char* what;
        loc::Coordinate at;
        int z;
        const char* type;
    };
    const Case cases[] = {
        { "the default region from afar", { 39.909187, 116.397451 }, 5, "standard" },
        { "the default region's cities", { 39.909187, 116.397451 }, 8, "standard" },
        { "the default region's towns", { 39.909187, 116.397451 }, 11, "satellite" },
        { "the default region", { 39.909187, 116.397451 }, 13, "satellite" },
        { "the default region's streets", { 39.909187, 116.397451 }, 16, "standard" },
        { "a resort", { 43.434, 126.6237 }, 14, "satellite" },
        { "a resort's slopes", { 43.434, 126.6237 }, 12, "standard" },
    };
    auto pixels = [&](const char* type, int z, int x, int y) {
        auto png = map->tile(type, z, x, y);
        auto bitmap = png ? ui::Image::fromData(*png)->bitmap() : std::nullopt;
        EXPECT_TRUE(bitmap);
        return bitmap ? *bitmap : ui::Pixels {};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto key = tileAt(c.at, c.z);
        const auto here = pixels(c.type, c.z, key.x, key.y), right = pixels(c.type, c.z, key.x + 1, key.y), below = pixels(c.type, c.z, key.x, key.y + 1);
        ASSERT_EQ(here.width, 512);
        // The mean difference of the pixels across a line, channel by channel.
        auto across = [](const ui::Pixels& a, int ax, int ay, const ui::Pixels& b, int bx, int by, int dx, int dy) {
            double sum = 0;
            for (int k = 0; k < 512; ++k)
                for (int ch = 0; ch < 3; ++ch)
                    sum += std::abs(int(a.rgba[(static_cast<size_t>(ay + k * dy) * 512 + ax + k * dx) * 4 + ch])
                        - int(b.rgba[(static_cast<size_t>(by + k * dy) * 512 + bx + k * dx) * 4 + ch]));
            return sum / (512 * 3);
        };
        const double inside = (across(here, 510, 0, here, 511, 0, 0, 1) + across(here, 0, 510, here, 0, 511, 1, 0)) / 2;
        EXPECT_LE(across(here, 511, 0, right, 0, 0, 0, 1), inside * 2 + 1.5) << "left and right";
        EXPECT_LE(across(here, 0, 511, below, 0, 0, 1, 0), inside * 2 + 1.5) << "top and bottom";
    }
}

// Away from the resorts the map still reads as a map: the default region is a named city with
// its streets; from afar it shows water, roads and the names of its cities.
TEST(DemoMapTiles, TheLandBetweenTheResortsHasCitiesRoadsAndWater)
{
    auto map = freshMap(*storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json"));
    map->setTileStore("");
    const loc::Coordinate beijing { 39.909187, 116.397451 };
    auto share = [&](int z, const std::function<bool(const uint8_t*)>& look) {
        const auto key = tileAt(beijing, z);
        int count = 0, all = 0;
        for (int dx = 0; dx <= 1; ++dx) {
            auto bitmap = ui::Image::fromData(*map->tile("standard", z, key.x + dx, key.y))->bitmap();
            for (size_t i = 0; bitmap && i + 3 < bitmap->rgba.size(); i += 4, ++all)
                count += look(&bitmap->rgba[i]);
        }
        return all ? static_cast<double>(count) / all : 0.0;
    };
    auto near = [](const uint8_t* p, std::array<int, 3> c, int within) {
        return std::abs(p[0] - c[0]) <= within && std::abs(p[1] - c[1]) <= within && std::abs(p[2] - c[2]) <= within;
    };
    // The city at the default region: built-up ground crossed by white streets, and its name.
    EXPECT_GT(share(13, [&](const uint8_t* p) { return near(p, { 234, 226, 216 }, 14); }), 0.3) << "built-up";
    EXPECT_GT(share(13, [&](const uint8_t* p) { return near(p, { 255, 255, 255 }, 3); }), 0.01) << "streets";
    EXPECT_GT(share(13, [&](const uint8_t* p) { return near(p, { 44, 44, 52 }, 10); }), 0.0005) << "a name";
    // From afar: water, motorways, city names.
    EXPECT_GT(share(8, [&](const uint8_t* p) { return near(p, { 164, 204, 236 }, 4); }), 0.002) << "water";
    EXPECT_GT(share(8, [&](const uint8_t* p) { return near(p, { 247, 186, 98 }, 8); }), 0.001) << "motorways";
    EXPECT_GT(share(8, [&](const uint8_t* p) { return near(p, { 44, 44, 52 }, 10); }), 0.0005) << "names";
}

// The default region reads as a city at every level: built-up ground crossed by streets that lie
// closer together towards its middle, its water and its parks; the ground between the streets is
// flat, never a patchwork of cells of their own shade (neighbouring 8-pixel squares of it differ
// by no more than the relief's light makes them).
TEST(DemoMapTiles, TheDefaultRegionReadsAsACityAtEveryLevel)
{
    auto map = freshMap(*storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json"));
    map->setTileStore("");
    const loc::Coordinate beijing { 39.909187, 116.397451 };
    auto bitmap = [&](const char* type, int z, int dx, int dy, loc::Coordinate at) {
        const auto key = tileAt(at, z);
        auto png = map->tile(type, z, key.x + dx, key.y + dy);
        auto image = png ? ui::Image::fromData(*png) : nullptr;
        auto pixels = image ? image->bitmap() : std::nullopt;
        EXPECT_TRUE(pixels);
        return pixels.value_or(ui::Pixels {});
    };
    auto near = [](const uint8_t* p, std::array<int, 3> c, int within) {
        return std::abs(p[0] - c[0]) <= within && std::abs(p[1] - c[1]) <= within && std::abs(p[2] - c[2]) <= within;
    };
    auto share = [](const ui::Pixels& pixels, const std::function<bool(const uint8_t*)>& look) {
        size_t count = 0;
        for (size_t i = 0; i + 3 < pixels.rgba.size(); i += 4)
            count += look(&pixels.rgba[i]);
        return pixels.rgba.empty() ? 0.0 : static_cast<double>(count) / (pixels.rgba.size() / 4);
    };
    const std::array<int, 3> builtUp { 234, 226, 216 }, street { 255, 255, 255 }, park { 186, 224, 168 }, water { 164, 204, 236 };
    for (int z : { 11, 13, 15 }) {
        SCOPED_TRACE("level " + std::to_string(z));
        const auto middle = bitmap("standard", z, 0, 0, beijing);
        EXPECT_GT(share(middle, [&](const uint8_t* p) { return near(p, builtUp, 16); }), 0.4) << "built-up";
        EXPECT_GT(share(middle, [&](const uint8_t* p) { return near(p, street, 3); }), 0.02) << "streets";
    }
    // From the middle outwards the streets thin out: a tile a third of the radius out (5 km)
    // against one at nine tenths of it (13.5 km), at level 11 and at level 13.
    for (int z : { 11, 13 }) {
        SCOPED_TRACE("level " + std::to_string(z));
        auto streets = [&](double kilometresEast) {
            const loc::Coordinate at { beijing.latitude, beijing.longitude + kilometresEast * 1000 / (111320 * std::cos(beijing.latitude * M_PI / 180)) };
            return share(bitmap("standard", z, 0, 0, at), [&](const uint8_t* p) { return near(p, street, 3); });
        };
        EXPECT_GT(streets(5), streets(13.5) * 1.4);
    }
    // Water and parks in the city at level 11 (the four tiles about its middle).
    double parks = 0, wet = 0;
    for (int k = 0; k < 4; ++k) {
        const auto tile = bitmap("standard", 11, k % 2 - 1, k / 2 - 1, beijing);
        parks += share(tile, [&](const uint8_t* p) { return near(p, park, 8); }) / 4;
        wet += share(tile, [&](const uint8_t* p) { return near(p, water, 6); }) / 4;
    }
    EXPECT_GT(parks, 0.01) << "parks";
    EXPECT_GT(wet, 0.002) << "water";
    // The ground between the streets: no cells of its own shade, in either type at any level.
    for (const char* type : { "standard", "satellite" })
        for (int z : { 11, 13, 14, 15 }) {
            SCOPED_TRACE(std::string(type) + " at level " + std::to_string(z));
            const auto pixels = bitmap(type, z, 0, 0, beijing);
            const std::array<int, 3> ground = type[1] == 't' ? builtUp : std::array<int, 3> { 146, 140, 130 };
            // Each 8 × 8 square's middle colour (the median, so that the streets' soft edges
            // count for nothing) where most of it is the built-up ground.
            constexpr int kSquare = 8, kSquares = 512 / kSquare;
            std::vector<std::optional<std::array<double, 3>>> means(kSquares * kSquares);
            for (int sy = 0; sy < kSquares; ++sy)
                for (int sx = 0; sx < kSquares; ++sx) {
                    std::array<std::vector<int>, 3> values;
                    for (int py = sy * kSquare; py < (sy + 1) * kSquare; ++py)
                        for (int px = sx * kSquare; px < (sx + 1) * kSquare; ++px) {
                            const uint8_t* p = &pixels.rgba[(static_cast<size_t>(py) * 512 + px) * 4];
                            if (near(p, ground, 12))
                                for (int ch = 0; ch < 3; ++ch)
                                    values[ch].push_back(p[ch]);
                        }
                    if (values[0].size() < kSquare * kSquare * 3 / 4)
                        continue;
                    std::array<double, 3> middle {};
                    for (int ch = 0; ch < 3; ++ch) {
                        std::nth_element(values[ch].begin(), values[ch].begin() + values[ch].size() / 2, values[ch].end());
                        middle[ch] = values[ch][values[ch].size() / 2];
                    }
                    means[sy * kSquares + sx] = middle;
                }
            std::vector<double> steps;
            for (int sy = 0; sy < kSquares; ++sy)
                for (int sx = 0; sx < kSquares; ++sx)
                    for (auto [nx, ny] : { std::pair { sx + 1, sy }, std::pair { sx, sy + 1 } })
                        if (nx < kSquares && ny < kSquares && means[sy * kSquares + sx] && means[ny * kSquares + nx]) {
                            double step = 0;
                            for (int ch = 0; ch < 3; ++ch)
                                step = std::max(step, std::abs((*means[sy * kSquares + sx])[ch] - (*means[ny * kSquares + nx])[ch]));
                            steps.push_back(step);
                        }
            ASSERT_GT(steps.size(), 100u) << "the built-up ground's squares";
            std::sort(steps.begin(), steps.end());
            EXPECT_LE(steps[steps.size() * 99 / 100], 2.5) << "cells of their own shade";
        }
}

// A map on the store that was asked for the tile and wishes for the tiles around it.
std::shared_ptr<devserver::DemoMapService> wishingAround(const std::string& store, maps::TileKey key)
{
    auto map = freshMap(*storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json"));
    map->setTileStore(store);
    if (!map->tile("standard", key.z, key.x, key.y))
        return nullptr;
    map->drawAround("standard", key.z, key.x, key.y);
    return map;
}

// Around a tile asked for, the tiles asked for next are drawn ahead: its children, its parent
// and its neighbours, kept and in the store, so that asking for them draws nothing more.
TEST(DemoMapTiles, TheTilesAroundOneAskedForAreDrawnAhead)
{
    TemporaryFolder store;
    const auto key = tileAt({ 43.434, 126.6237 }, 13);
    auto map = wishingAround(store.path, key);
    ASSERT_TRUE(map);
    const size_t around = 4 + 1 + 8;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (map->tilesDrawnAhead() < around && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_EQ(map->tilesDrawnAhead(), around);
    EXPECT_EQ(map->tilesDrawn(), 1u);
    for (const auto& [z, x, y] : { std::tuple { key.z + 1, key.x * 2 + 1, key.y * 2 }, std::tuple { key.z - 1, key.x / 2, key.y / 2 },
             std::tuple { key.z, key.x - 1, key.y + 1 } })
        EXPECT_TRUE(map->tile("standard", z, x, y));
    EXPECT_EQ(map->tilesDrawn(), 1u) << "drawn ahead, not again";
    // Asked again: nothing kept is drawn again.
    map->drawAround("standard", key.z, key.x, key.y);
    map->drawAround("terrain", key.z, key.x, key.y);
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle)
        std::this_thread::yield();
    EXPECT_EQ(map->tilesDrawnAhead(), around);
}

// The tiles asked for go first: tiles being drawn ahead pause between the parts of their
// drawing while one is asked for (and finish only those past their last part), and a tile asked
// for while it is being drawn ahead is drawn on without pausing, once. Drawing ahead counts the
// processors the process may run on.
TEST(DemoMapTiles, DrawingAheadGivesWayToTheTilesAskedFor)
{
    TemporaryFolder store;
    const auto key = tileAt({ 43.434, 126.6237 }, 13);
    auto map = wishingAround(store.path, key);
    ASSERT_TRUE(map);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (map->tilesDrawnAhead() < 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_GE(map->tilesDrawnAhead(), 1u) << "drawing ahead began";
    // Tiles asked for one after another, far from those wished for.
    const size_t aheadBefore = map->tilesDrawnAhead();
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(map->tile("standard", key.z, key.x + 40 + k, key.y));
    const size_t threads = std::clamp<size_t>(devserver::DemoMapService::cores() / 4, 2, 4);
    EXPECT_LE(map->tilesDrawnAhead() - aheadBefore, threads) << "only the tiles past their last part went on";
    EXPECT_GT(map->aheadPauses(), 0u);
    // Every tile wished for, asked for at once: each drawn once, ahead or asked.
    std::vector<std::tuple<int, int, int>> wished;
    for (int k = 0; k < 4; ++k)
        wished.push_back({ key.z + 1, key.x * 2 + k % 2, key.y * 2 + k / 2 });
    wished.push_back({ key.z - 1, key.x / 2, key.y / 2 });
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                wished.push_back({ key.z, key.x + dx, key.y + dy });
    for (const auto& [z, x, y] : wished)
        EXPECT_TRUE(map->tile("standard", z, x, y));
    EXPECT_EQ(map->tilesDrawn() + map->tilesDrawnAhead(), 1 + 4 + wished.size());

    // The processors counted are the process's own: one, once it may run on one alone.
    cpu_set_t all, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(devserver::DemoMapService::cores(), 1u);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(devserver::DemoMapService::cores(), static_cast<unsigned>(CPU_COUNT(&all)));
}

TEST(DemoMapDocument, TheDemoTeammatesStandWithinTheMembersMapOfTheDescentsEnd)
{
    // The members' map shows 153 × 272 metres about the phone at zoom 18 at this latitude; the
    // tour's phone stands where the demo descent ends.
    std::string error;
    auto descent = loc::readGpxFile(devserver::DevServer::demoDir() + "/gpx/descent.gpx", error);
    ASSERT_TRUE(descent && !descent->points.empty()) << error;
    const loc::Coordinate end = descent->points.back().coordinate;
    auto teams = json::parse(*storage::readWholeFile(devserver::DevServer::demoDir() + "/teams.json"));
    std::map<std::string, loc::Coordinate> where;
    for (const auto& user : teams["users"])
        where[user["userUid"].get<std::string>()] = { std::stod(user["lat"].get<std::string>()), std::stod(user["lon"].get<std::string>()) };
    int teammates = 0;
    for (const auto& team : teams["teams"])
        for (const auto& member : team["members"]) {
            SCOPED_TRACE(member.get<std::string>());
            ASSERT_TRUE(where.count(member.get<std::string>()));
            const loc::Coordinate at = where[member.get<std::string>()];
            EXPECT_LT(std::abs(at.longitude - end.longitude) * 111320 * std::cos(end.latitude * M_PI / 180), 70);
            EXPECT_LT(std::abs(at.latitude - end.latitude) * 111320, 120);
            ++teammates;
        }
    EXPECT_GE(teammates, 3);
}

TEST(DemoMapDocument, ABadDescriptionIsRefusedWithItsReason)
{
    const std::pair<const char*, const char*> cases[] = {
        { "not json", "not a map description" },
        { R"({"places":[]})", "no places" },
        { R"({"places":[{"id":"1","name":"x","summit":[1,2,3]}]})", "summit or base" },
        { R"({"places":[{"id":"1","name":"x","summit":[1,2,3],"base":[1,2,1]}]})", "radius" },
        { R"({"places":[{"id":"1","name":"x","summit":[1,2,3],"base":[1,2,1],"radius":10,"pistes":[{"points":[[1,2]]}]}]})", "two points" },
    };
    for (const auto& [document, reason] : cases) {
        std::string error;
        EXPECT_FALSE(devserver::DemoMapService::create(document, &error)) << document;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

}
