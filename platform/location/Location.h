#pragma once

#include <optional>
#include <string>

namespace loc {

// A point on the earth in decimal degrees (WGS 84).
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    // Latitude within ±90 and longitude within ±180, both finite.
    bool isValid() const;
    bool operator==(const Coordinate&) const = default;
};

// One position fix as the phone's location services deliver it.
struct Location {
    Coordinate coordinate;
    double altitude = 0; // metres above sea level
    double horizontalAccuracy = 5; // metres; negative: the coordinate is not valid
    double verticalAccuracy = 5; // metres; negative: the altitude is not valid
    double speed = -1; // metres per second; negative: not known
    double course = -1; // degrees clockwise from north; negative: not known
    double timestamp = 0; // seconds since the Unix epoch: when the fix was taken

    // The surface distance to another fix in metres (great circle, altitude not counted).
    double distanceFromLocation(const Location& other) const;
};

// Great-circle distance in metres between two coordinates (haversine, mean earth radius).
double surfaceDistance(const Coordinate& a, const Coordinate& b);
// Initial bearing from a to b in degrees clockwise from north, in [0, 360).
double bearing(const Coordinate& a, const Coordinate& b);

// The authorisation of the location services for this app.
enum class AuthorizationStatus { NotDetermined,
    Restricted,
    Denied,
    AuthorizedAlways,
    AuthorizedWhenInUse };

std::string authorizationName(AuthorizationStatus status);
// "notDetermined", "restricted", "denied", "always", "whenInUse"; nullopt for anything else.
std::optional<AuthorizationStatus> authorizationFromName(const std::string& name);
bool isAuthorized(AuthorizationStatus status);

}
