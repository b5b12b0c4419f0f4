#pragma once

#include "platform/location/Location.h"

#include <optional>
#include <string>
#include <vector>

namespace loc {

// One point of a recorded track.
struct TrackPoint {
    Coordinate coordinate;
    double elevation = 0; // metres; 0 when the point has none
    bool hasElevation = false;
    double time = 0; // seconds since the Unix epoch
};

struct GpxTrack {
    std::string name; // the first track's name, if any
    std::vector<TrackPoint> points; // every track point of every track and segment, in file order
};

// Reads the track points of a GPX 1.1 document (GPX 1.0 reads the same way). Every point needs
// a valid lat and lon and a time; an elevation is optional. Route and way points are not track
// points and are left out. On failure returns nullopt and says why in `error`.
std::optional<GpxTrack> parseGpx(const std::string& text, std::string& error);
std::optional<GpxTrack> readGpxFile(const std::string& path, std::string& error);

}
