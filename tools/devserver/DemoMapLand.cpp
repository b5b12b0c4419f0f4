#include "tools/devserver/DemoMapLand.h"

#include "platform/sdk/maps/TileLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>

namespace devserver::land {

namespace {

    uint64_t mixBits(uint64_t h)
    {
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
        return h;
    }

    uint64_t hashOf(uint64_t a, uint64_t b, uint64_t c) { return mixBits(mixBits(mixBits(a + 0x9E3779B97F4A7C15ull) ^ b) ^ c); }

    // A number in [0, 1) from a hash, the k-th of several.
    double unit(uint64_t h, int k) { return static_cast<double>(mixBits(h + static_cast<uint64_t>(k) * 0x632BE59BD9B4E019ull) >> 11) / 9007199254740992.0; }

    constexpr double kEquator = 40075016.686; // metres

    double metresBetween(loc::Coordinate a, loc::Coordinate b)
    {
        const double dx = (b.longitude - a.longitude) * kMetresPerDegree * std::cos((a.latitude + b.latitude) / 2 * std::numbers::pi / 180);
        return std::hypot(dx, (b.latitude - a.latitude) * kMetresPerDegree);
    }

    // The cells of each rank: the level of the web-map scheme whose tiles they are, how likely a
    // cell holds a settlement, and the largest built-up area of the rank in metres.
    struct RankCells {
        int level;
        double chance;
        double smallest, largest;
        double block;
    };
    constexpr RankCells kRanks[] = {
        { 13, 0.62, 220, 480, 70 }, // villages, about 3 km apart at these latitudes
        { 10, 0.7, 1200, 2400, 90 }, // towns, about 25 km apart
        { 8, 0.55, 3500, 7500, 110 }, // cities, about 100 km apart
    };
    const RankCells& cellsOf(Rank rank) { return kRanks[static_cast<int>(rank)]; }

    // The real cities near the demo's resorts, where a map reader looks for them.
    struct RealCity {
        const char* name;
        double latitude, longitude, radius;
    };
    constexpr RealCity kCities[] = {
        { "北京", 39.9042, 116.4074, 15000 },
        { "天津", 39.1256, 117.1902, 9000 },
        { "张家口", 40.7676, 114.8863, 5000 },
        { "承德", 40.9510, 117.9633, 4000 },
        { "石家庄", 38.0428, 114.5149, 8000 },
        { "吉林", 43.8378, 126.5494, 7000 },
        { "长春", 43.8171, 125.3235, 10000 },
        { "沈阳", 41.8057, 123.4315, 10000 },
        { "哈尔滨", 45.8038, 126.5350, 10000 },
        { "白山", 41.9425, 126.4236, 4000 },
        { "延吉", 42.9048, 129.5133, 4000 },
        { "乌鲁木齐", 43.8256, 87.6168, 9000 },
        { "因斯布鲁克", 47.2692, 11.4041, 4000 },
        { "博尔米奥", 46.4667, 10.3706, 1200 },
    };
    constexpr uint64_t kRealId = 1ull << 62;

    const char* const kFirst[] = { "东", "西", "南", "北", "上", "下", "大", "小", "新", "老", "青", "白", "黑", "红", "金", "石", "马", "杨", "柳", "松", "梅",
        "桃", "李", "张", "王", "刘", "高", "长", "平", "安", "永", "兴", "宁", "和", "福", "丰", "清", "明", "阳", "双", "三", "五", "龙", "凤", "黄", "苏",
        "太", "顺" };
    const char* const kSecond[] = { "山", "河", "湖", "泉", "林", "沟", "坡", "岭", "湾", "营", "堡", "台", "庄", "园", "头", "关", "寨", "峪", "桥", "口",
        "家", "溪", "田", "峰", "城", "原", "塘", "洼" };
    const char* const kVillage[] = { "村", "庄", "屯", "堡" };
    const char* const kQuarter[] = { "里", "街道", "新村", "小区" };

    std::string nameFor(uint64_t h, Rank rank, bool quarter)
    {
        std::string name = kFirst[static_cast<size_t>(unit(h, 10) * std::size(kFirst))];
        name += kSecond[static_cast<size_t>(unit(h, 11) * std::size(kSecond))];
        if (quarter)
            return name + kQuarter[static_cast<size_t>(unit(h, 12) * std::size(kQuarter))];
        switch (rank) {
        case Rank::Village:
            return name + kVillage[static_cast<size_t>(unit(h, 12) * std::size(kVillage))];
        case Rank::Town:
            return name + "镇";
        case Rank::City:
            return name + "市";
        }
        return name;
    }

    Settlement realCity(size_t index)
    {
        const RealCity& c = kCities[index];
        Settlement s;
        s.id = kRealId + index;
        s.at = { c.latitude, c.longitude };
        s.rank = Rank::City;
        s.radius = c.radius;
        s.block = cellsOf(Rank::City).block;
        s.name = c.name;
        return s;
    }

    int64_t cellX(double longitude, int level) { return static_cast<int64_t>(std::floor(maps::worldX(longitude, level) / maps::kTileSize)); }
    int64_t cellY(double latitude, int level) { return static_cast<int64_t>(std::floor(maps::worldY(latitude, level) / maps::kTileSize)); }

    std::optional<Settlement> cellSettlement(Rank rank, int64_t i, int64_t j);

    // A settlement of a larger rank whose built-up area holds the position.
    bool insideLarger(Rank rank, loc::Coordinate at)
    {
        for (size_t k = 0; k < std::size(kCities); ++k)
            if (metresBetween(at, { kCities[k].latitude, kCities[k].longitude }) < kCities[k].radius * 1.15)
                return true;
        for (Rank larger : { Rank::Town, Rank::City }) {
            if (larger <= rank)
                continue;
            const int level = cellsOf(larger).level;
            const int64_t ci = cellX(at.longitude, level), cj = cellY(at.latitude, level);
            for (int64_t dj = -1; dj <= 1; ++dj)
                for (int64_t di = -1; di <= 1; ++di)
                    if (auto s = cellSettlement(larger, ci + di, cj + dj); s && s->radius > 0 && metresBetween(at, s->at) < s->radius * 1.1)
                        return true;
        }
        return false;
    }

    std::optional<Settlement> makeSettlement(Rank rank, int64_t i, int64_t j);

    // The settlement of a cell of its rank's level, if it holds one (a real city takes the place
    // of the made-up one of its cell). A tile asks for the same cells again and again (each one's
    // neighbours, the larger ones around each): the last ones are kept on each thread.
    std::optional<Settlement> cellSettlement(Rank rank, int64_t i, int64_t j)
    {
        const int64_t count = int64_t(1) << cellsOf(rank).level;
        if (j < 0 || j >= count)
            return std::nullopt;
        i = ((i % count) + count) % count;
        struct Key {
            int rank;
            int64_t i, j;
            auto operator<=>(const Key&) const = default;
        };
        thread_local std::map<Key, std::optional<Settlement>> kept;
        const Key key { static_cast<int>(rank), i, j };
        if (auto it = kept.find(key); it != kept.end())
            return it->second;
        if (kept.size() >= 4096)
            kept.clear();
        auto made = makeSettlement(rank, i, j);
        kept.emplace(key, made);
        return made;
    }

    std::optional<Settlement> makeSettlement(Rank rank, int64_t i, int64_t j)
    {
        const RankCells& cells = cellsOf(rank);
        if (rank == Rank::City)
            for (size_t k = 0; k < std::size(kCities); ++k)
                if (cellX(kCities[k].longitude, cells.level) == i && cellY(kCities[k].latitude, cells.level) == j)
                    return realCity(k);
        const uint64_t h = hashOf(static_cast<uint64_t>(cells.level), static_cast<uint64_t>(i), static_cast<uint64_t>(j));
        if (unit(h, 0) > cells.chance)
            return std::nullopt;
        Settlement s;
        s.id = h;
        s.rank = rank;
        s.at = { maps::latitudeAtWorldY((static_cast<double>(j) + 0.2 + 0.6 * unit(h, 2)) * maps::kTileSize, cells.level),
            maps::longitudeAtWorldX((static_cast<double>(i) + 0.2 + 0.6 * unit(h, 1)) * maps::kTileSize, cells.level) };
        if (std::abs(s.at.latitude) > 72 || inLake(s.at))
            return std::nullopt;
        const bool quarter = insideLarger(rank, s.at);
        // A town inside a city is not one; a village inside a town or city is one of its quarters.
        if (quarter && rank != Rank::Village)
            return std::nullopt;
        s.radius = quarter ? 0 : cells.smallest + (cells.largest - cells.smallest) * unit(h, 3);
        s.angle = (unit(h, 4) - 0.5) * 0.9;
        s.block = cells.block * (0.85 + 0.3 * unit(h, 5));
        s.name = nameFor(h, rank, quarter);
        return s;
    }

    bool overlaps(const Box& box, loc::Coordinate at, double metres, double pad)
    {
        const double dLat = metres / kMetresPerDegree + pad;
        const double dLon = metres / (kMetresPerDegree * std::max(0.05, std::cos(at.latitude * std::numbers::pi / 180))) + pad;
        return at.latitude + dLat >= box.south && at.latitude - dLat <= box.north && at.longitude + dLon >= box.west && at.longitude - dLon <= box.east;
    }

    // The cells of a level that touch the box widened by `spare` cells each way.
    template <typename Visit>
    void eachCell(const Box& box, int level, int64_t spare, Visit visit)
    {
        const int64_t i0 = cellX(box.west, level) - spare, i1 = cellX(box.east, level) + spare;
        const int64_t j0 = cellY(std::min(box.north, maps::kMaxMercatorLatitude), level) - spare, j1 = cellY(std::max(box.south, -maps::kMaxMercatorLatitude), level) + spare;
        // A box is never wider than a few cells of the levels it is asked at; the bound only
        // keeps a wrong call from looping for long.
        for (int64_t j = j0; j <= std::min(j1, j0 + 64); ++j)
            for (int64_t i = i0; i <= std::min(i1, i0 + 64); ++i)
                visit(i, j);
    }

    // The settlement a road of the rank's level starts from in a cell: the largest one whose
    // middle lies in it.
    std::optional<Settlement> roadNode(Rank rank, int64_t i, int64_t j)
    {
        const int level = cellsOf(rank).level;
        for (Rank larger : { Rank::City, Rank::Town }) {
            if (larger <= rank)
                continue;
            const int up = level - cellsOf(larger).level;
            if (auto s = cellSettlement(larger, i >> up, j >> up); s && cellX(s->at.longitude, level) == (i & ((int64_t(1) << level) - 1)) && cellY(s->at.latitude, level) == j)
                return s;
        }
        auto s = cellSettlement(rank, i, j);
        if (s && s->radius == 0)
            return std::nullopt; // a quarter: its streets are its roads
        return s;
    }

    // A road from a to b that sways sideways, the same for the same two ends whoever asks.
    Road roadBetween(const Settlement& a, const Settlement& b, Road::Kind kind)
    {
        Road road;
        road.kind = kind;
        const uint64_t h = hashOf(std::min(a.id, b.id), std::max(a.id, b.id), static_cast<uint64_t>(kind));
        // Along the web map's world (it keeps angles: a road sways the same way on every level).
        const double ax = maps::worldX(a.at.longitude, 0), ay = maps::worldY(a.at.latitude, 0), bx = maps::worldX(b.at.longitude, 0),
                     by = maps::worldY(b.at.latitude, 0);
        const double dx = bx - ax, dy = by - ay;
        const double sway1 = (unit(h, 1) - 0.5) * 0.22, sway2 = (unit(h, 2) - 0.5) * 0.12, sway3 = (unit(h, 3) - 0.5) * 0.05;
        constexpr int kSteps = 16;
        for (int k = 0; k <= kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps;
            const double side = sway1 * std::sin(std::numbers::pi * t) + sway2 * std::sin(2 * std::numbers::pi * t) + sway3 * std::sin(5 * std::numbers::pi * t);
            const double x = ax + dx * t - dy * side, y = ay + dy * t + dx * side;
            road.points.push_back({ maps::latitudeAtWorldY(y, 0), maps::longitudeAtWorldX(x, 0) });
        }
        return road;
    }

    // Whether a road's bounds, widened by `pad` of their size (where it sways), meet the box.
    bool mayCross(const Road& road, const Box& box, double pad)
    {
        double south = 90, north = -90, west = 180, east = -180;
        for (const auto& p : road.points) {
            south = std::min(south, p.latitude);
            north = std::max(north, p.latitude);
            west = std::min(west, p.longitude);
            east = std::max(east, p.longitude);
        }
        const double margin = (north - south + east - west) * pad + 1e-4;
        return north + margin >= box.south && south - margin <= box.north && east + margin >= box.west && west - margin <= box.east;
    }

    void addRoads(const Box& box, Rank rank, Road::Kind kind, std::vector<Road>& out)
    {
        const int level = cellsOf(rank).level;
        eachCell(box, level, 2, [&](int64_t i, int64_t j) {
            auto from = roadNode(rank, i, j);
            if (!from)
                return;
            auto east = roadNode(rank, i + 1, j), south = roadNode(rank, i, j + 1);
            std::vector<Settlement> to;
            if (east)
                to.push_back(*east);
            if (south)
                to.push_back(*south);
            if (!east && !south)
                if (auto corner = roadNode(rank, i + 1, j + 1))
                    to.push_back(*corner);
            for (const auto& t : to) {
                // Not along a line that wraps round the world, nor across a lake.
                if (std::abs(from->at.longitude - t.at.longitude) > 90)
                    continue;
                Road road = roadBetween(*from, t, kind);
                bool wet = false;
                for (size_t k = 2; k + 2 < road.points.size() && !wet; k += 2)
                    wet = inLake(road.points[k], true);
                if (wet)
                    continue;
                if (mayCross(road, box, 0.02))
                    out.push_back(std::move(road));
            }
        });
    }

}

double groundEast(double longitude) { return maps::worldX(longitude, 0) / maps::kTileSize * kEquator; }
double groundNorth(double latitude) { return maps::worldY(latitude, 0) / maps::kTileSize * kEquator; }
Metres groundMetres(loc::Coordinate at) { return { groundEast(at.longitude), groundNorth(at.latitude) }; }

double valueNoise(double east, double north, double wavelength, uint32_t salt, NoiseCell* cell)
{
    auto lattice = [salt](int64_t i, int64_t j) {
        uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(j) * 0xC2B2AE3D27D4EB4Full ^ salt;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<double>(h & 0xFFFFFF) / 0x7FFFFF - 1.0;
    };
    // Each noise's grid turned by an angle of its own, so that no two line up and their sum
    // shows no square cells.
    static const auto turns = [] {
        std::array<std::pair<double, double>, 64> t {};
        for (size_t k = 0; k < t.size(); ++k)
            t[k] = { std::cos(static_cast<double>(k) * 0.4363), std::sin(static_cast<double>(k) * 0.4363) };
        return t;
    }();
    const auto [c, s] = turns[salt % 64];
    double x = (east * c - north * s) / wavelength, y = (east * s + north * c) / wavelength;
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

Fields fields(double east, double north, FieldMemo* memo)
{
    Fields f;
    for (size_t k = 0; k < kFieldCount; ++k)
        f.of[k] = kFieldBase[k];
    for (size_t k = 0; k < std::size(kFieldTerms); ++k) {
        const FieldTerm& term = kFieldTerms[k];
        f.of[term.field] += term.weight * valueNoise(east, north, term.wavelength, term.salt, memo ? &memo->cells[k] : nullptr);
    }
    return f;
}

bool inLake(loc::Coordinate at, bool large)
{
    const Metres m = groundMetres(at);
    const Fields f = fields(m.east, m.north);
    return (!large && f[Lakes] > 0) || f[BigLakes] > 0;
}

std::vector<Settlement> settlements(const Box& box, Rank least, double pad)
{
    std::vector<Settlement> out;
    for (Rank rank : { Rank::City, Rank::Town, Rank::Village }) {
        if (rank < least)
            continue;
        const int level = cellsOf(rank).level;
        // Wide enough for the largest area of the rank (a cell is wider than any of its areas).
        eachCell(box, level, 1, [&](int64_t i, int64_t j) {
            if (auto s = cellSettlement(rank, i, j); s && overlaps(box, s->at, s->radius * 1.3, pad))
                out.push_back(std::move(*s));
        });
    }
    // A real city reaches beyond its cell.
    if (least <= Rank::City)
        for (size_t k = 0; k < std::size(kCities); ++k) {
            Settlement s = realCity(k);
            const bool listed = std::any_of(out.begin(), out.end(), [&](const Settlement& o) { return o.id == s.id; });
            if (!listed && overlaps(box, s.at, s.radius * 1.3, pad))
                out.push_back(std::move(s));
        }
    return out;
}

std::vector<double> ringsOf(const Settlement& s)
{
    if (s.rank != Rank::City || s.radius < 3500)
        return {};
    if (s.radius < 7000)
        return { 0.5, 0.88 };
    return { 0.3, 0.55, 0.88 };
}

namespace {

    // A city's ring roads: squares with rounded corners along avenues of its grid (the widest
    // ones), one for each of its rings.
    void addRings(const Box& box, std::vector<Road>& out)
    {
        for (const Settlement& s : settlements(box, Rank::City, 0)) {
            const double c = std::cos(s.angle), sn = std::sin(s.angle);
            const double metresEast = kMetresPerDegree * std::cos(s.at.latitude * std::numbers::pi / 180);
            const double step = streetSpacing(s, kStreetLevels - 2);
            for (double ring : ringsOf(s)) {
                // Half its sides along the grid's two directions, on its avenues.
                const double ha = std::max(1.0, std::round(ring * s.radius / step)) * step;
                const double hb = std::max(1.0, std::round(ring * s.radius / (step * kCrossSpacing))) * step * kCrossSpacing;
                const double corner = 0.3 * std::min(ha, hb);
                Road road;
                road.kind = Road::Kind::Main;
                constexpr int kArc = 6;
                // The four corners' arcs, from the east side's north end anticlockwise.
                const std::array<std::pair<double, double>, 4> corners { { { ha - corner, hb - corner }, { -ha + corner, hb - corner },
                    { -ha + corner, -hb + corner }, { ha - corner, -hb + corner } } };
                for (size_t k = 0; k <= corners.size(); ++k) {
                    const auto [ca, cb] = corners[k % corners.size()];
                    for (int step = 0; step <= kArc; ++step) {
                        if (k == corners.size() && step > 0)
                            break; // back at the start: the ring is closed
                        const double t = (static_cast<double>(k % corners.size()) + static_cast<double>(step) / kArc) * std::numbers::pi / 2;
                        const double a = ca + corner * std::cos(t), b = cb + corner * std::sin(t);
                        // From the grid's directions to east and north.
                        const double east = a * c - b * sn, north = a * sn + b * c;
                        road.points.push_back({ s.at.latitude + north / kMetresPerDegree, s.at.longitude + east / metresEast });
                    }
                }
                if (mayCross(road, box, 0))
                    out.push_back(std::move(road));
            }
        }
    }

}

std::vector<Road> roads(const Box& box, int z)
{
    std::vector<Road> out;
    if (z >= kRingLevel)
        addRings(box, out);
    if (z >= 11)
        addRoads(box, Rank::Village, Road::Kind::Local, out);
    if (z >= 7)
        addRoads(box, Rank::Town, Road::Kind::Main, out);
    if (z >= 5)
        addRoads(box, Rank::City, Road::Kind::Motorway, out);
    return out;
}

}
