/*
 * Keeps the app's authorisation to locate and connects each updating manager to the shared
 * position source. The authorisation is one process-wide state that is read from the phone
 * settings on first use; a change to it is posted to each living manager, which tells its delegate
 * and then runs attach() again. attach() decides from the state whether to subscribe, wait or
 * report a failure. Fixes then arrive in hear(), which filters them by distance before the
 * delegate sees them. Posted work holds managers weakly, so a pending callback does not keep one
 * alive.
 */
#include "platform/location/LocationManager.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"

#include <algorithm>

namespace loc {

namespace {

    struct AuthorizationState {
        bool known = false;
        AuthorizationStatus status = AuthorizationStatus::NotDetermined;
        std::vector<std::weak_ptr<LocationManager>> managers;
    };

    AuthorizationState& state()
    {
        // Never deleted, so the state can still be used while static objects are being destroyed
        // at exit.
        static AuthorizationState* s = new AuthorizationState;
        return *s;
    }

}

std::shared_ptr<LocationManager> LocationManager::create()
{
    auto manager = std::shared_ptr<LocationManager>(new LocationManager);
    auto& managers = state().managers;
    // Managers do not remove themselves when destroyed; their dead entries are cleared out here,
    // at the next creation.
    std::erase_if(managers, [](auto& w) { return w.expired(); });
    managers.push_back(manager);
    return manager;
}

LocationManager::~LocationManager() = default;

namespace {
    core::Configured<LocationManager::PhoneSettings>& phoneSettings()
    {
        static core::Configured<LocationManager::PhoneSettings> settings;
        return settings;
    }
}

void LocationManager::setPhoneSettings(PhoneSettings settings)
{
    phoneSettings().set(std::move(settings));
}

AuthorizationStatus LocationManager::authorizationStatus()
{
    auto& s = state();
    if (!s.known) {
        s.status = authorizationFromName(core::read(phoneSettings().get().authorization)).value_or(AuthorizationStatus::NotDetermined);
        s.known = true;
    }
    return s.status;
}

void LocationManager::setAuthorizationStatus(AuthorizationStatus status)
{
    auto& s = state();
    // Setting a state before it was ever read counts as a change, even when it equals the default.
    bool changed = !s.known || s.status != status;
    s.known = true;
    s.status = status;
    if (!changed)
        return;
    for (auto& weak : std::vector(s.managers))
        if (auto manager = weak.lock())
            manager->authorizationChanged();
}

bool LocationManager::locationServicesEnabled()
{
    return core::read(phoneSettings().get().services) != "off";
}

void LocationManager::resetAuthorization()
{
    // Managers are not told. The next authorizationStatus() reads the phone settings again.
    state().known = false;
}

void LocationManager::requestAlwaysAuthorization()
{
    request(AuthorizationStatus::AuthorizedAlways);
}

void LocationManager::requestWhenInUseAuthorization()
{
    request(AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::request(AuthorizationStatus wanted)
{
    if (authorizationStatus() != AuthorizationStatus::NotDetermined)
        return;
    // The person answers the system's question a moment later.
    core::RunLoop::main().post([wanted]() {
        // Two requests may be queued before the loop runs. After whenInUse and then always, the
        // first is answered and the second finds the state determined and leaves it alone.
        if (authorizationStatus() != AuthorizationStatus::NotDetermined)
            return;
        auto answer = authorizationFromName(core::read(phoneSettings().get().answer)).value_or(wanted);
        // An answer of "notDetermined" would leave the question open, so it counts as granting
        // what was asked for.
        if (answer == AuthorizationStatus::NotDetermined)
            answer = wanted;
        setAuthorizationStatus(answer);
    });
}

void LocationManager::authorizationChanged()
{
    std::weak_ptr<LocationManager> weak = weak_from_this();
    core::RunLoop::main().post([weak]() {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->locationManagerDidChangeAuthorization(*self);
        // Checked after the delegate was told, since the delegate may have started or stopped
        // updating in that call.
        if (self->m_updating)
            self->attach();
    });
}

void LocationManager::startUpdatingLocation()
{
    // Set even when locating is not yet allowed: this is what lets authorizationChanged() attach
    // the manager once permission comes.
    m_updating = true;
    attach();
}

void LocationManager::stopUpdatingLocation()
{
    // m_lastDelivered stays, so location() still answers, and after a restart the distance filter
    // still measures from that fix.
    m_updating = false;
    m_subscription.reset();
}

void LocationManager::attach()
{
    auto status = authorizationStatus();
    if (isAuthorized(status)) {
        // Calling start twice keeps the existing subscription; a new one could have the source's
        // last fix sent again.
        if (!m_subscription) {
            // The manager owns the subscription and the subscription owns this callback, so a
            // strong pointer here would be a cycle and the manager would never be freed.
            std::weak_ptr<LocationManager> weak = weak_from_this();
            m_subscription = PositionSource::shared().subscribe([weak](const Location& fix) {
                if (auto self = weak.lock())
                    self->hear(fix);
            });
        }
        return;
    }
    m_subscription.reset();
    if (status == AuthorizationStatus::NotDetermined)
        return; // updates begin once the person allows it
    std::weak_ptr<LocationManager> weak = weak_from_this();
    core::RunLoop::main().post([weak, status]() {
        auto self = weak.lock();
        if (!self || !self->m_updating)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->locationManagerDidFailWithError(*self, "location " + authorizationName(status));
    });
}

void LocationManager::hear(const Location& fix)
{
    // The source may still call a listener that was dropped during the same round of delivery;
    // this keeps a stopped manager silent.
    if (!m_updating)
        return;
    // Measured from the last fix handed over, not the last one heard. With a filter of 10 and
    // fixes at 0, 6 and 12 m along a line, the second is dropped and the third passes, so slow
    // movement still adds up.
    if (distanceFilter > 0 && m_lastDelivered && fix.distanceFromLocation(*m_lastDelivered) < distanceFilter)
        return;
    m_lastDelivered = fix;
    if (auto delegate = m_delegate.lock())
        delegate->locationManagerDidUpdateLocations(*this, { fix });
}

}
