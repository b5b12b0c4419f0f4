#pragma once

#include "platform/location/Location.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The device tab's positioning panel and the phone's position: the helmet's positioning switch,
// the last known address with its time, and the phone's position followed from the tab's load on
// and uploaded to the server (the first fix at once, later ones with the heartbeat).
class FNDevicePositioningPanel : public ui::View {
public:
    struct Links {
        // Hands a frame to the helmet; true when it was queued.
        std::function<bool(const std::string&)> send;
        // Shows a request's problem on the tab.
        std::function<void(const std::string&)> problem;
    };
    FNDevicePositioningPanel(ui::Rect frame, Links links);

    // Starts following the phone's position.
    void startLocation();
    // Uploads the last position; nothing before the first fix.
    void requestgetUsermodifyGpsWithParam();
    // Shows the address of the point with the time now.
    void showAddressOf(loc::Coordinate point);
    // The phone's position and its address, as the location manager reports them.
    void positionUpdated(const loc::Location& location, const std::optional<maps::ReGeocode>& address);

private:
    // The switch: positioning on (and the phone followed) or off, then the query.
    void switchChange(ui::Switch& sender);

    Links m_links;
    std::shared_ptr<ui::Switch> GPSSwitch;
    std::shared_ptr<ui::Label> GPSStatus, GPSLocationAddress, GPSLocationTime;
    std::shared_ptr<maps::GeoLocationManager> locationManager;
    std::shared_ptr<maps::GeoLocationManagerDelegate> m_positionListener;
    std::optional<loc::Location> myLocation;
};
