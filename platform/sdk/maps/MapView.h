#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace maps {

class MapView;

enum class UserTrackingMode { None, Follow, FollowWithHeading };

struct CoordinateSpan {
    double latitudeDelta = 0;  // degrees
    double longitudeDelta = 0; // degrees
};

struct CoordinateRegion {
    loc::Coordinate center;
    CoordinateSpan span;
};

// The region `latitudinalMeters` tall and `longitudinalMeters` wide around `center`.
CoordinateRegion regionMakeWithDistance(loc::Coordinate center, double latitudinalMeters, double longitudinalMeters);

// The user's position as the map shows it.
struct UserLocation {
    loc::Location location;
    bool updating = false;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView&, const UserLocation&, bool /*updatingLocation*/) { }
};

// The map service's map view. Showing the user's location asks for the location authorisation
// (while in use) when it is not yet determined; once allowed, the delegate hears each fix of the
// phone that lies at least `distanceFilter` metres from the last one it heard, on the main loop.
// Tiles are not drawn here: the view keeps its centre and region and the dump shows them.
class MapView : public ui::View {
public:
    static std::shared_ptr<MapView> create(ui::Rect frame = {});
    explicit MapView(ui::Rect frame = {});
    ~MapView() override;

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return m_delegate.lock(); }

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    UserTrackingMode userTrackingMode = UserTrackingMode::None;
    void setUserTrackingMode(UserTrackingMode mode, bool /*animated*/) { userTrackingMode = mode; }
    double distanceFilter = 0;   // metres
    double desiredAccuracy = 10; // metres; informational here
    // The last user location, once one arrived.
    const std::optional<UserLocation>& userLocation() const { return m_userLocation; }

    loc::Coordinate centerCoordinate() const { return m_region.center; }
    void setCenterCoordinate(loc::Coordinate center, bool animated);
    const CoordinateRegion& region() const { return m_region; }
    void setRegion(const CoordinateRegion& region, bool animated);
    // The region widened so that it has the view's proportions (as it is for an empty frame).
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;

    void describe(ui::ViewDescription& description) const override;

private:
    class Listener;
    void heard(const loc::Location& fix);

    std::weak_ptr<MapViewDelegate> m_delegate;
    bool m_showsUserLocation = false;
    std::optional<UserLocation> m_userLocation;
    CoordinateRegion m_region;
    std::shared_ptr<loc::LocationManager> m_manager;
    std::shared_ptr<Listener> m_listener;
};

}
