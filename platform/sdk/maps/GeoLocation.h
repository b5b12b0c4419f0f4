#pragma once

#include "platform/core/Json.h"
#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maps {

// An address for a position.
struct ReGeocode {
    std::string formattedAddress;
    std::string country;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
    std::string POIName;
};

// One area of the reverse geocoder's table: positions within `radius` metres of `center` get
// its address (the nearest area wins).
struct Place {
    loc::Coordinate center;
    double radius = 0;
    ReGeocode address;
};

// The search service's reverse geocoding. There is no service here: it answers from a table of
// places (the demo data has one, tests set their own), on the main loop a moment later. A
// position in no area has no address.
class GeoSearch {
public:
    static GeoSearch& shared();
    static constexpr double AnswerDelay = 0.05;

    void setPlaces(std::vector<Place> places) { m_places = std::move(places); }
    // A table as JSON: [{"lat", "lon", "radius", "province", "city", "district", "street",
    // "name"}]; false (changing nothing) when the text is not such a table.
    bool loadPlaces(const std::string& jsonText);
    const std::vector<Place>& places() const { return m_places; }

    std::optional<ReGeocode> lookUp(loc::Coordinate coordinate) const;
    void reverseGeocode(loc::Coordinate coordinate, std::function<void(std::optional<ReGeocode>)> done) const;

private:
    std::vector<Place> m_places;
};

struct GeoLocationError {
    // 2: the position could not be determined (no position within the time-out, or not allowed);
    // 4: the address did not come within its time-out.
    long code = 0;
    std::string message;
};

class GeoLocationManager;

class GeoLocationManagerDelegate {
public:
    virtual ~GeoLocationManagerDelegate() = default;
    // A position and, when asked for and found, its address.
    virtual void geoLocationManagerDidUpdateLocation(GeoLocationManager&, const loc::Location&, const std::optional<ReGeocode>&) { }
    virtual void geoLocationManagerDidFailWithError(GeoLocationManager&, const GeoLocationError&) { }
};

// The location service's manager: continuous positions (with their addresses when
// `locatingWithReGeocode`) to its delegate, and one-shot requests that call back once with
// (position, address, error). Positions come from the phone's position source through a
// location manager, so they need the app's location authorisation.
class GeoLocationManager : public std::enable_shared_from_this<GeoLocationManager> {
public:
    using Completion = std::function<void(std::optional<loc::Location>, std::optional<ReGeocode>, std::optional<GeoLocationError>)>;

    static std::shared_ptr<GeoLocationManager> create();
    ~GeoLocationManager();

    void setDelegate(std::weak_ptr<GeoLocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    double distanceFilter = 0; // metres
    double desiredAccuracy = 10; // metres; informational here
    double locationTimeout = 10; // seconds
    double reGeocodeTimeout = 5; // seconds
    bool locatingWithReGeocode = false;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }
    void requestLocation(bool withReGeocode, Completion completion);

    loc::LocationManager& locationManager() { return *m_manager; }

private:
    class Listener;
    GeoLocationManager() = default;
    void heard(const loc::Location& fix);
    void attach();

    std::weak_ptr<GeoLocationManagerDelegate> m_delegate;
    std::shared_ptr<loc::LocationManager> m_manager;
    std::shared_ptr<Listener> m_listener;
    bool m_updating = false;
    std::optional<loc::Location> m_lastDelivered;
    struct Request;
    std::vector<std::shared_ptr<Request>> m_requests;
};

}
