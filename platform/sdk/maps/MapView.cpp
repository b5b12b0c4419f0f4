#include "platform/sdk/maps/MapView.h"

#include "platform/ui/ViewDescription.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace maps {

namespace {

constexpr double kMetresPerDegreeLatitude = 111320.0;

std::string degrees(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

}

CoordinateRegion regionMakeWithDistance(loc::Coordinate center, double latitudinalMeters, double longitudinalMeters)
{
    CoordinateRegion region;
    region.center = center;
    region.span.latitudeDelta = latitudinalMeters / kMetresPerDegreeLatitude;
    double cosine = std::cos(center.latitude * std::numbers::pi / 180.0);
    region.span.longitudeDelta = cosine > 1e-9 ? longitudinalMeters / (kMetresPerDegreeLatitude * cosine) : 360.0;
    return region;
}

class MapView::Listener : public loc::LocationManagerDelegate {
public:
    explicit Listener(MapView* map)
        : m_map(map)
    {
    }
    void locationManagerDidUpdateLocations(loc::LocationManager&, const std::vector<loc::Location>& fixes) override
    {
        if (m_map && !fixes.empty())
            m_map->heard(fixes.back());
    }
    MapView* m_map;
};

std::shared_ptr<MapView> MapView::create(ui::Rect frame)
{
    return std::make_shared<MapView>(frame);
}

MapView::MapView(ui::Rect frame)
    : ui::View(frame)
{
}

MapView::~MapView()
{
    if (m_listener)
        m_listener->m_map = nullptr;
}

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (!shows) {
        if (m_manager)
            m_manager->stopUpdatingLocation();
        m_manager.reset();
        if (m_listener)
            m_listener->m_map = nullptr;
        m_listener.reset();
        return;
    }
    m_listener = std::make_shared<Listener>(this);
    m_manager = loc::LocationManager::create();
    m_manager->desiredAccuracy = desiredAccuracy;
    m_manager->setDelegate(m_listener);
    m_manager->requestWhenInUseAuthorization();
    m_manager->startUpdatingLocation();
}

void MapView::heard(const loc::Location& fix)
{
    if (distanceFilter > 0 && m_userLocation && fix.distanceFromLocation(m_userLocation->location) < distanceFilter)
        return;
    m_userLocation = UserLocation { fix, true };
    if (userTrackingMode != UserTrackingMode::None)
        m_region.center = fix.coordinate;
    // The delegate may drop this map view while it hears the fix.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->mapViewDidUpdateUserLocation(*this, *m_userLocation, true);
}

void MapView::setCenterCoordinate(loc::Coordinate center, bool)
{
    m_region.center = center;
}

void MapView::setRegion(const CoordinateRegion& region, bool)
{
    m_region = regionThatFits(region);
}

CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const
{
    auto size = bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return region;
    CoordinateRegion fitted = region;
    double wanted = size.width / size.height;
    double cosine = std::max(1e-9, std::cos(region.center.latitude * std::numbers::pi / 180.0));
    double have = region.span.longitudeDelta * cosine / std::max(1e-12, region.span.latitudeDelta);
    if (have < wanted)
        fitted.span.longitudeDelta = region.span.latitudeDelta * wanted / cosine;
    else
        fitted.span.latitudeDelta = region.span.longitudeDelta * cosine / wanted;
    return fitted;
}

void MapView::describe(ui::ViewDescription& d) const
{
    d.attribute("center", degrees(m_region.center.latitude) + "," + degrees(m_region.center.longitude));
    if (m_showsUserLocation)
        d.flag("showsUserLocation");
    ui::View::describe(d);
}

}
