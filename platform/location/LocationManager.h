#pragma once

#include "platform/core/Settings.h"

#include "platform/location/Location.h"
#include "platform/location/PositionSource.h"

#include <memory>
#include <string>
#include <vector>

namespace loc {

class LocationManager;

// What a location manager tells its owner, always on the main run loop.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>&) { }
    virtual void locationManagerDidChangeAuthorization(LocationManager&) { }
    // Updating was refused: the app may not locate ("denied" or "restricted").
    virtual void locationManagerDidFailWithError(LocationManager&, const std::string&) { }
};

// The phone's location manager: asks for the authorisation to locate and, while updating, hands
// its delegate the fixes of the position source that lie at least `distanceFilter` metres from
// the last one it handed over (0: every fix).
//
// The authorisation is the app's, shared by every manager. It starts from what the phone's
// settings say (setPhoneSettings: notDetermined, restricted, denied, always, whenInUse; default
// notDetermined); a request while it is not determined is answered as they say (always,
// whenInUse or denied; default: what was asked for).
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> create();
    ~LocationManager();

    // The phone's side, read when needed: whether location services are on ("off" turns them
    // off), the app's authorisation at start, and how the person answers the question.
    struct PhoneSettings {
        core::TextSource services;
        core::TextSource authorization;
        core::TextSource answer;
    };
    static void setPhoneSettings(PhoneSettings settings);

    static AuthorizationStatus authorizationStatus();
    // Tests and the runner: the app's authorisation as it now stands (every manager is told).
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Back to the phone settings' start state (tests).
    static void resetAuthorization();
    // Whether the phone's location services are on at all (for every app): on unless the phone
    // settings say "off". Safe from any thread.
    static bool locationServicesEnabled();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    double desiredAccuracy = 10; // metres; informational here
    double distanceFilter = 0; // metres
    bool allowsBackgroundLocationUpdates = false;

    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }
    // The last fix handed to the delegate.
    std::optional<Location> location() const { return m_lastDelivered; }

private:
    LocationManager() = default;
    void request(AuthorizationStatus wanted);
    void authorizationChanged();
    void attach();
    void hear(const Location& fix);

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    bool m_updating = false;
    PositionSource::Subscription m_subscription;
    std::optional<Location> m_lastDelivered;
};

}
