#pragma once

#include "platform/location/Location.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace devserver {

// The land the demo map draws around its resorts, anywhere on the earth: settlements (a few real
// cities, towns and villages made up where there are none) with their names, built-up areas and
// street grids, the roads between them, rivers, lakes and woods. Everything here is a function of
// the position alone (cells of the web-map scheme at fixed levels, noise on the ground's metres),
// never of the tile being drawn, so that tiles drawn apart meet without a seam at every level.
namespace land {

    constexpr double kMetresPerDegree = 111320.0;

    // A grid cell's corner values, kept while points fall in the same cell.
    struct NoiseCell {
        bool known = false;
        int64_t i = 0, j = 0;
        double c00 = 0, c10 = 0, c01 = 0, c11 = 0;
    };
    // Where a position lies on the web map's world as metres at the equator (its scale shrinks
    // with the cosine of the latitude, as the map's does): the same shapes in every direction, so
    // noise laid on it is not drawn out anywhere.
    struct Metres {
        double east, north;
    };
    Metres groundMetres(loc::Coordinate at);
    double groundEast(double longitude);
    double groundNorth(double latitude);
    // Smooth noise between -1 and 1 on a grid `wavelength` metres apart (of groundMetres), the
    // same everywhere for the same place.
    double valueNoise(double east, double north, double wavelength, uint32_t salt, NoiseCell* cell = nullptr);

    // A box of the earth in degrees.
    struct Box {
        double south, west, north, east;
    };

    enum class Rank { Village,
        Town,
        City };

    struct Settlement {
        uint64_t id = 0; // its cell's, or a real city's
        loc::Coordinate at;
        Rank rank = Rank::Village;
        double radius = 0; // metres of its built-up area; 0: a quarter of a larger one
        double angle = 0; // of its street grid, radians from east
        double block = 100; // metres between its streets
        std::string name;
    };

    struct Road {
        enum class Kind { Motorway,
            Main,
            Local };
        Kind kind = Kind::Local;
        std::vector<loc::Coordinate> points;
    };

    // The fields of the ground that vary smoothly, at a point: each a sum of noises (kFieldTerms)
    // and a constant (kFieldBase).
    enum Field { Cover, // woods where high
        Lakes, // lakes where above 0
        BigLakes, // the large lakes where above 0
        BigRiver, // the large rivers along its zero lines
        River, // the rivers along its zero lines
        Edge, // the built-up areas' ragged edge
        Parks, // a settlement's parks where above 0
        kFieldCount };
    struct FieldTerm {
        Field field;
        double wavelength;
        uint32_t salt;
        double weight;
    };
    constexpr FieldTerm kFieldTerms[] = {
        { Cover, 2600, 91, 1 },
        { Cover, 800, 97, 0.5 },
        // Small lakes here and there, and a few large ones.
        { Lakes, 9000, 211, 1 },
        { Lakes, 2400, 223, 0.3 },
        { BigLakes, 70000, 227, 3 },
        { BigRiver, 48000, 229, 1 },
        { BigRiver, 12000, 233, 0.25 },
        { River, 8000, 239, 1 },
        { River, 2500, 241, 0.3 },
        { Edge, 1300, 251, 1 },
        // A few parks a town, from a hundred metres to a few kilometres across.
        { Parks, 3200, 257, 1 },
        { Parks, 1000, 263, 0.3 },
    };
    constexpr double kFieldBase[kFieldCount] = { 0, -0.8, -2.4, 0, 0, 0, -0.62 };
    struct Fields {
        double of[kFieldCount] {};
        double operator[](Field f) const { return of[f]; }
    };
    struct FieldMemo {
        NoiseCell cells[std::size(kFieldTerms)];
    };
    Fields fields(double east, double north, FieldMemo* memo = nullptr);

    // Settlements of at least `least` rank whose area or name may reach into the box: `pad`
    // degrees are added around it.
    std::vector<Settlement> settlements(const Box& box, Rank least, double pad);
    // The roads of the kinds shown at level z that may cross the box: between the settlements,
    // and from level kRingLevel the ring roads of the large cities, on their street grids.
    std::vector<Road> roads(const Box& box, int z);
    constexpr int kRingLevel = 9;
    // A city's rings, as fractions of its radius (none for a smaller settlement).
    std::vector<double> ringsOf(const Settlement& s);
    // The spacing of a settlement's streets of a level (0, every street, to kStreetLevels - 1,
    // the widest avenues) along its grid's two directions, in metres; and how far from its middle
    // a street of the level runs, as a fraction of its radius: the finer streets only nearer the
    // middle, so that its streets are denser the closer one comes to its middle.
    constexpr int kStreetLevels = 5;
    constexpr double kStreetReach[kStreetLevels] = { 0.25, 0.4, 0.6, 0.85, 1.3 };
    constexpr int kAvenueLevel = 3; // the avenues: from this level up
    constexpr double kCrossSpacing = 1.4; // the grid's second direction, to its first
    inline double streetSpacing(const Settlement& s, int level) { return s.block * static_cast<double>(1 << level); }
    // Whether the position lies in a lake, or in one of the large ones (settlements keep out of
    // every lake; roads out of the large ones and cross the others).
    bool inLake(loc::Coordinate at, bool large = false);

}

}
