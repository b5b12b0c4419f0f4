/*
 * Turns coordinates into addresses from an in-memory table, and passes position fixes to a
 * delegate and to one-shot requests. Fixes reach the manager through a private listener set as the
 * location manager's delegate; each one first settles the waiting requests, then goes through the
 * distance filter to the delegate. Where an address is wanted, the fix takes a detour through the
 * geocoder and arrives a moment later on the main loop. The location service runs only while
 * continuous updating is on or a request waits, which is re-evaluated after each change to either.
 */
#include "platform/sdk/maps/GeoLocation.h"

#include "platform/core/RunLoop.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace maps {

// --- Reverse geocoding

GeoSearch& GeoSearch::shared()
{
    // Created on first use and never deleted, so it outlives static destruction at exit.
    static GeoSearch* search = new GeoSearch;
    return *search;
}

bool GeoSearch::loadPlaces(const std::string& jsonText)
{
    auto json = core::parseJson(jsonText);
    if (!json || !json->is_array())
        return false;
    // Entries collect in a local table, so a bad one halfway through leaves the current places
    // untouched.
    std::vector<Place> places;
    for (auto& item : *json) {
        if (!item.is_object() || !item.contains("lat") || !item["lat"].is_number() || !item.contains("lon") || !item["lon"].is_number()
            || !item.contains("radius") || !item["radius"].is_number())
            return false;
        Place place;
        place.center = { item["lat"].get<double>(), item["lon"].get<double>() };
        place.radius = item["radius"].get<double>();
        if (!place.center.isValid() || !(place.radius > 0))
            return false;
        auto& a = place.address;
        a.country = core::textAt(item, "country").empty() ? "中国" : core::textAt(item, "country");
        a.province = core::textAt(item, "province");
        a.city = core::textAt(item, "city");
        a.district = core::textAt(item, "district");
        a.street = core::textAt(item, "street");
        a.POIName = core::textAt(item, "name");
        // A city named like its province is written once: province and city "北京市" with district
        // "海淀区" give "北京市海淀区". The country is left out.
        a.formattedAddress = a.province + (a.city == a.province ? "" : a.city) + a.district + a.street + a.POIName;
        places.push_back(place);
    }
    m_places = std::move(places);
    return true;
}

std::optional<ReGeocode> GeoSearch::lookUp(loc::Coordinate coordinate) const
{
    const Place* best = nullptr;
    double bestDistance = 0;
    for (auto& place : m_places) {
        double d = loc::surfaceDistance(coordinate, place.center);
        // Among areas that contain the point, the nearest centre wins, whatever the radius: 100 m
        // from a centre with radius 150 beats 300 m from one with radius 500. On a tie the earlier
        // entry stays.
        if (d <= place.radius && (!best || d < bestDistance)) {
            best = &place;
            bestDistance = d;
        }
    }
    if (!best)
        return std::nullopt;
    return best->address;
}

void GeoSearch::reverseGeocode(loc::Coordinate coordinate, std::function<void(std::optional<ReGeocode>)> done) const
{
    // Looked up at the call, so replacing the table during the delay does not change this answer.
    auto answer = lookUp(coordinate);
    core::RunLoop::main().postAfter(AnswerDelay, [done = std::move(done), answer] { done(answer); });
}

// --- The location service

class GeoLocationManager::Listener : public loc::LocationManagerDelegate {
public:
    explicit Listener(GeoLocationManager* owner)
        : m_owner(owner)
    {
    }
    void locationManagerDidUpdateLocations(loc::LocationManager&, const std::vector<loc::Location>& fixes) override
    {
        if (m_owner && !fixes.empty())
            m_owner->heard(fixes.back());
    }
    void locationManagerDidFailWithError(loc::LocationManager&, const std::string& error) override
    {
        if (!m_owner)
            return;
        // Waiting one-shot requests are not told of the error; they still end with a fix or their
        // time-out.
        if (auto d = m_owner->m_delegate.lock())
            d->geoLocationManagerDidFailWithError(*m_owner, GeoLocationError { 2, error });
    }
    // Not owning; the manager's destructor clears it, so a late callback finds null.
    GeoLocationManager* m_owner;
};

struct GeoLocationManager::Request {
    bool withReGeocode = false;
    Completion completion;
    core::RunLoop::TaskId timeout = 0;
    bool answered = false;
};

std::shared_ptr<GeoLocationManager> GeoLocationManager::create()
{
    auto manager = std::shared_ptr<GeoLocationManager>(new GeoLocationManager);
    manager->m_listener = std::make_shared<Listener>(manager.get());
    manager->m_manager = loc::LocationManager::create();
    manager->m_manager->setDelegate(manager->m_listener);
    return manager;
}

GeoLocationManager::~GeoLocationManager()
{
    m_listener->m_owner = nullptr;
    // Requests still waiting are dropped without their completion being called.
    for (auto& r : m_requests)
        if (r->timeout)
            core::RunLoop::main().cancel(r->timeout);
}

void GeoLocationManager::attach()
{
    if (m_updating || !m_requests.empty()) {
        // The service asks for the authorisation itself when nobody has yet.
        if (loc::LocationManager::authorizationStatus() == loc::AuthorizationStatus::NotDetermined)
            m_manager->requestWhenInUseAuthorization();
        m_manager->startUpdatingLocation();
    } else
        m_manager->stopUpdatingLocation();
}

void GeoLocationManager::startUpdatingLocation()
{
    m_updating = true;
    attach();
}

void GeoLocationManager::stopUpdatingLocation()
{
    m_updating = false;
    attach();
}

void GeoLocationManager::requestLocation(bool withReGeocode, Completion completion)
{
    auto request = std::make_shared<Request>();
    request->withReGeocode = withReGeocode;
    request->completion = std::move(completion);
    // Weak references keep the timer from prolonging the life of the manager or an answered
    // request.
    std::weak_ptr<GeoLocationManager> weak = weak_from_this();
    std::weak_ptr<Request> weakRequest = request;
    request->timeout = core::RunLoop::main().postAfter(locationTimeout, [weak, weakRequest] {
        auto self = weak.lock();
        auto r = weakRequest.lock();
        if (!self || !r || r->answered)
            return;
        r->answered = true;
        // Removed before the completion runs, so the service can stop and the completion may start
        // a new request.
        std::erase(self->m_requests, r);
        self->attach();
        r->completion(std::nullopt, std::nullopt, GeoLocationError { 2, "the position could not be determined in time" });
    });
    m_requests.push_back(request);
    attach();
}

void GeoLocationManager::heard(const loc::Location& fix)
{
    // Keeps the manager alive if a completion releases the last outside reference to it.
    auto self = shared_from_this();
    // One-shot requests take the first position that comes.
    auto requests = std::move(m_requests);
    // The list is emptied before any completion runs, so a request made inside one waits for the
    // next fix.
    m_requests.clear();
    for (auto& r : requests) {
        if (r->timeout)
            core::RunLoop::main().cancel(r->timeout);
        r->timeout = 0;
        if (!r->withReGeocode) {
            r->answered = true;
            r->completion(fix, std::nullopt, std::nullopt);
            continue;
        }
        // The closure now holds the request, so the completion runs even if the manager is gone by
        // then. A position without an address is reported without an error.
        GeoSearch::shared().reverseGeocode(fix.coordinate, [r, fix](std::optional<ReGeocode> address) {
            if (r->answered)
                return;
            r->answered = true;
            r->completion(fix, address, std::nullopt);
        });
    }
    attach();

    if (!m_updating)
        return;
    // Measured from the last delivered fix, not the last heard: with a filter of 10, fixes at 0, 6
    // and 12 m along a line deliver the first and third.
    if (distanceFilter > 0 && m_lastDelivered && fix.distanceFromLocation(*m_lastDelivered) < distanceFilter)
        return;
    m_lastDelivered = fix;
    if (!locatingWithReGeocode) {
        if (auto d = m_delegate.lock())
            d->geoLocationManagerDidUpdateLocation(*this, fix, std::nullopt);
        return;
    }
    std::weak_ptr<GeoLocationManager> weak = self;
    GeoSearch::shared().reverseGeocode(fix.coordinate, [weak, fix](std::optional<ReGeocode> address) {
        auto owner = weak.lock();
        // Updating may have been stopped while the address was on its way.
        if (!owner || !owner->m_updating)
            return;
        if (auto d = owner->m_delegate.lock())
            d->geoLocationManagerDidUpdateLocation(*owner, fix, address);
    });
}

}
