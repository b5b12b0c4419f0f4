#pragma once

#include "platform/location/Location.h"

#include <cstdint>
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

    // The fields of the ground that vary smoothly, at a point.
    struct Fields {
        double cover = 0; // woods where high
        double lakes = 0, bigLakes = 0; // lakes where above 0
        double bigRiver = 0, river = 0; // rivers along the zero lines
        double edge = 0; // the built-up areas' ragged edge
    };
    struct FieldMemo {
        NoiseCell cells[10];
    };
    Fields fields(double east, double north, FieldMemo* memo = nullptr);

    // Settlements of at least `least` rank whose area or name may reach into the box: `pad`
    // degrees are added around it.
    std::vector<Settlement> settlements(const Box& box, Rank least, double pad);
    // The roads of the kinds shown at level z that may cross the box.
    std::vector<Road> roads(const Box& box, int z);
    // Whether the position lies in a lake, or in one of the large ones (settlements keep out of
    // every lake; roads out of the large ones and cross the others).
    bool inLake(loc::Coordinate at, bool large = false);

}

}
