/*
 * Does the geometry on coordinates and maps authorisation states to their names and back.
 * Distances and bearings treat the earth as a sphere, work in radians inside and take degrees from
 * the caller. The functions keep no state, and the two geometric ones do not check their input, so
 * callers test isValid() first where the data may be bad.
 */
#include "platform/location/Location.h"

#include <cmath>
#include <numbers>

namespace loc {

namespace {

    constexpr double kEarthRadius = 6371008.8; // mean radius, metres

    double radians(double degrees)
    {
        return degrees * std::numbers::pi / 180.0;
    }

}

bool Coordinate::isValid() const
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

double surfaceDistance(const Coordinate& a, const Coordinate& b)
{
    double phi1 = radians(a.latitude), phi2 = radians(b.latitude);
    double dPhi = phi2 - phi1;
    double dLambda = radians(b.longitude - a.longitude);
    // Haversine form, which stays accurate for points close together. A longitude difference
    // across the 180° line needs no wrapping, because the squared sine is the same for 358° as for
    // 2°. One degree along a meridian comes to about 111195 m.
    double h = std::sin(dPhi / 2) * std::sin(dPhi / 2) + std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // Rounding can lift h just above 1 for opposite points, and asin would then return NaN.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

double bearing(const Coordinate& a, const Coordinate& b)
{
    double phi1 = radians(a.latitude), phi2 = radians(b.latitude);
    double dLambda = radians(b.longitude - a.longitude);
    double y = std::sin(dLambda) * std::cos(phi2);
    double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    double degrees = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180. Adding 360 before the remainder brings that into [0, 360): -90
    // becomes 270, and 90 goes through 450 back to 90.
    return std::fmod(degrees + 360.0, 360.0);
}

double Location::distanceFromLocation(const Location& other) const
{
    return surfaceDistance(coordinate, other.coordinate);
}

std::string authorizationName(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::NotDetermined:
        return "notDetermined";
    case AuthorizationStatus::Restricted:
        return "restricted";
    case AuthorizationStatus::Denied:
        return "denied";
    case AuthorizationStatus::AuthorizedAlways:
        return "always";
    case AuthorizationStatus::AuthorizedWhenInUse:
        return "whenInUse";
    }
    return "notDetermined";
}

std::optional<AuthorizationStatus> authorizationFromName(const std::string& name)
{
    // Searches through authorizationName so that the spellings stand in one place. A new state has
    // to be added to this list as well, or its name will not be read back.
    for (auto status : { AuthorizationStatus::NotDetermined, AuthorizationStatus::Restricted, AuthorizationStatus::Denied,
             AuthorizationStatus::AuthorizedAlways, AuthorizationStatus::AuthorizedWhenInUse })
        if (authorizationName(status) == name)
            return status;
    return std::nullopt;
}

bool isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

}
