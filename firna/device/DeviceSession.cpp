/*
 * Drives the Bluetooth link to a helmet and a button, from scan to connection to frames, through
 * callbacks set on one facade object. A match in discovered() is either connected at once or
 * offered to the observer; connected() then clears the old characteristics, and
 * characteristicsFound() fills them in again, which is what makes send() possible. Devices are
 * told apart by comparing addresses with the two remembered peripherals, so these must be set
 * before a connection is started. The observer is held weakly and looked up at each use, so events
 * go on being handled after it is gone.
 */
#include "firna/device/DeviceSession.h"

#include "firna/common/StringCategory.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"

#include <algorithm>

namespace {

// Holds one object that pairs a match code with a peripheral identifier.
constexpr const char* kTrustedHelmetKey = "helmetPeripheralIdentifier";

}

std::shared_ptr<DeviceSession> DeviceSession::create(std::weak_ptr<Observer> observer)
{
    // The callbacks watch the session's lifetime, and no shared_ptr owns it yet while the
    // constructor runs, so they are installed as a second step. The constructor is private, which
    // rules out make_shared here.
    auto session = std::shared_ptr<DeviceSession>(new DeviceSession(std::move(observer)));
    session->installBlocks();
    return session;
}

DeviceSession::DeviceSession(std::weak_ptr<Observer> observer)
    : m_observer(std::move(observer))
    , m_link(std::make_unique<GJLightBlueTooth>())
{
}

DeviceSession::~DeviceSession()
{
    // heartbeat() hands the timer out, so others may still hold it; invalidating it ends the beats
    // regardless of who does.
    m_link->stopScan();
    if (m_heartbeat)
        m_heartbeat->invalidate();
}

// --- Events

void DeviceSession::installBlocks()
{
    m_link->setBlockWhenCentralManagerStatusUpdate(core::whileAlive(this, [](DeviceSession& self, ble::CentralManager& central) {
        if (auto o = self.observer())
            o->sessionLinksChanged();
        self.m_status = static_cast<long>(central.state());
        // Reconnecting goes straight to the facade rather than through connect(), so no new entry
        // is made in m_askedToConnect and a failure is not reported as one the user asked for.
        if (central.state() != ble::ManagerState::PoweredOn)
            return;
        // Both remembered devices again, as reconnections.
        if (self.m_helmet)
            self.m_link->connectWithPeripheral(*self.m_helmet);
        if (self.m_button)
            self.m_link->connectWithPeripheral(*self.m_button);
    }));
    // A link's end the session does not take (it is gone, or it takes no link events) is only logged.
    auto taken = [this](void (DeviceSession::*take)(ble::Peripheral&)) {
        return core::whileAlive(this, [take](DeviceSession& self, ble::Peripheral& p) {
            if (!self.m_connectionBlocks)
                return false;
            (self.*take)(p);
            return true;
        });
    };
    m_link->setBlockWhenSccuessConnectToPeriperal([took = taken(&DeviceSession::connected)](ble::CentralManager&, ble::Peripheral& p) {
        if (!took(p))
            core::log("peripheral.state =%ld", static_cast<long>(p.state()));
    });
    m_link->setBlockWhenFailConnectToPeriperal([took = taken(&DeviceSession::connectFailed)](ble::CentralManager&, ble::Peripheral& p, const auto&) {
        if (!took(p))
            core::log("peripheral.state =%ld", static_cast<long>(p.state()));
    });
    m_link->setBlockWhenCancelConnectToPeriperal(core::whileAlive(this, [](DeviceSession& self, ble::CentralManager&, ble::Peripheral& p, const auto&) {
        // Unlike the two callbacks above, a lost link is handled whether or not connection blocks
        // are installed; the flag decides only about this log line.
        if (self.m_connectionBlocks)
            core::log("setBlockWhenCancelConnectToPeriperal");
        core::log("weakSelf.peripheral.state =%ld", self.helmetState());
        core::log("peripheral.state =%ld", static_cast<long>(p.state()));
        self.disconnected();
    }));
    m_link->setBlockWhenDiscoverServices([](ble::Peripheral& p, const auto&) { core::log("[Device] services of %s", p.name().c_str()); });
    m_link->setBlockWhenDiscoverCharacteristics(
        core::whileAlive(this, [](DeviceSession& self, ble::Peripheral& p, ble::Service& s, const auto&) { self.characteristicsFound(p, s); }));
    m_link->setBlockWhenDidUpdateValueForCharacteritics(
        core::whileAlive(this, [](DeviceSession& self, ble::Peripheral& p, ble::Characteristic& c, const auto&) { self.valueUpdated(p, c); }));
    m_link->setBlockWhenDidUpdateRSSI([](ble::Peripheral&, double rssi, const auto&) { core::log("[Device] RSSI %.0f", rssi); });
    m_link->setBlockWhenDiscoverPeriperals(core::whileAlive(this,
        [](DeviceSession& self, ble::CentralManager&, ble::Peripheral& p, const std::map<std::string, std::string>& advertisement, double) {
            // An advertisement may still be delivered after the search has ended; it is dropped
            // here.
            if (self.isSearching())
                self.discovered(p, advertisement);
        }));
}

void DeviceSession::disconnected()
{
    if (auto o = observer())
        o->sessionLinksChanged();
    // The stored status belongs to the helmet. When the button drops while the helmet is still
    // linked, helmetState() is not 0 and the stored value stays as it is.
    if (helmetState() == 0)
        LPUserDefaults::saveValue("0", "deviceConnectStatus");
    // The facade connects the device again at once when it is on the reconnect list.
}

// --- Search

bool DeviceSession::search(const std::string& helmetName, const std::string& code, bool phoneMode)
{
    // What this search looks for: the helmet by name (not in phone mode), and a button unless
    // one is connected already.
    m_phoneMode = phoneMode;
    m_seekHelmet = phoneMode ? std::string() : helmetName;
    m_seekButton = buttonState() != 2;
    m_searchCode = code;
    // In phone mode no helmet is sought, so with a button already connected nothing remains and
    // the answer is false. The code and mode stored above are replaced even then.
    if (!isSearching())
        return false;
    m_link->scan();
    return true;
}

void DeviceSession::stopSearch()
{
    // Clearing what is sought before stopping the scan makes discovered() unreachable for late
    // advertisements. Devices already found stay remembered.
    m_seekHelmet.clear();
    m_seekButton = false;
    m_link->stopScan();
}

void DeviceSession::discovered(ble::Peripheral& device, const std::map<std::string, std::string>& advertisement)
{
    const std::string name = device.name().empty() ? "no name" : device.name();
    auto it = advertisement.find("kCBAdvDataLocalName");
    const std::string localName = it == advertisement.end() ? std::string() : it->second;
    if (name.find("KV-") != std::string::npos) {
        core::log("localName = %s", localName.c_str());
        core::log("deviceName = %s", name.c_str());
    }
    // The helmet is matched by its exact advertised name, the button further down by a part of its
    // device name. Each branch refuses a device already held in the other role, so one peripheral
    // never fills both.
    if (!m_seekHelmet.empty() && m_seekHelmet == localName && !isButton(device)) {
        // A binding code connects at once, unless another device than the one confirmed before
        // advertises this name: then the user decides.
        std::string trusted = trustedHelmetIdentifier();
        // With nothing confirmed before, any device of the right name counts as known. If
        // identifier A was confirmed and B now advertises the same name, B is not known and goes
        // to the observer, even when a binding code came with the search.
        bool known = trusted.empty() || trusted == device.identifier();
        // After a bind, the helmet connected at once must be the one the QR code named.
        bool named = m_boundBlueName.empty() || m_boundBlueName == localName;
        // The sought name is cleared before searchMatched() runs, so that isSearching() there
        // reflects only the button. The bound name is used up by this one match.
        m_seekHelmet.clear();
        m_boundBlueName.clear();
        // Must be set before connect(): connected() recognises the helmet by this pointer and
        // would otherwise skip its setup.
        m_helmet = device.shared_from_this();
        if (!m_searchCode.empty() && known && named)
            connect(device);
        else if (auto o = observer())
            o->sessionFound(Device::Helmet, device, name);
        return searchMatched();
    }
    if (m_seekButton && name.find("KBL-") != std::string::npos && !isHelmet(device)) {
        m_seekButton = false;
        m_button = device.shared_from_this();
        // Phone mode alone is enough to connect a button at once; otherwise a binding code is
        // needed, and without one the observer gets to offer it.
        if (m_phoneMode || !m_searchCode.empty())
            connectButton(device, name);
        else if (auto o = observer())
            o->sessionFound(Device::Button, device, name);
        return searchMatched();
    }
}

void DeviceSession::searchMatched()
{
    // The observer is told first, so if it starts or stops a search in this call, the check below
    // sees the new state. A helmet found while a button is still sought leaves the scan running.
    if (auto o = observer())
        o->sessionSearchMatched();
    if (!isSearching())
        m_link->stopScan();
}

// --- Links

void DeviceSession::installConnectionBlocks()
{
    m_connectionBlocks = true;
}

void DeviceSession::connect(ble::Peripheral& device)
{
    installConnectionBlocks();
    // Recorded before the attempt starts, so its outcome finds the entry, and only once per device
    // however often the user asks.
    if (!askedToConnect(device))
        m_askedToConnect.push_back(device.weak_from_this());
    m_link->connectWithPeripheral(device);
}

void DeviceSession::connectButton(ble::Peripheral& device, const std::string& name)
{
    connect(device);
    m_buttonName = name;
}

bool DeviceSession::askedToConnect(const ble::Peripheral& device) const
{
    // A peripheral that no longer exists locks to null, which never equals the address of a live
    // device.
    return std::any_of(m_askedToConnect.begin(), m_askedToConnect.end(), [&](const auto& w) { return w.lock().get() == &device; });
}

bool DeviceSession::answerAsked(const ble::Peripheral& device)
{
    // Read before the erase, which removes this entry along with those of peripherals that are
    // gone.
    const bool asked = askedToConnect(device);
    std::erase_if(m_askedToConnect, [&](const auto& w) { return w.expired() || w.lock().get() == &device; });
    return asked;
}

void DeviceSession::connected(ble::Peripheral& device)
{
    // The answer is not needed here, but the request must be settled: left pending, it would make
    // a later failed reconnection look like one the user asked for.
    answerAsked(device);
    m_link->addReconnectPeriphearal(device);
    if (isButton(device)) {
        core::log(" 智能按钮连接成功 weakSelf.peripheral.state =%ld", buttonState());
        // The button's characteristics are found again on every connection.
        m_buttonWrite.reset();
        m_buttonRead.reset();
        if (auto o = observer())
            o->sessionConnected(Device::Button);
    }
    if (isHelmet(device)) {
        core::log(" 智能头盔连接成功 weakSelf.peripheral.state =%ld", helmetState());
        LPUserDefaults::saveValue("1", "deviceConnectStatus");
        // Runs on every helmet connection, so a different helmet that the user confirmed takes the
        // place of the one kept before.
        trustHelmet(device);
        // The on-connect frames go once the write characteristic of this connection is known.
        m_helmetWrite.reset();
        m_helmetRead.reset();
        // Set again on each connection and cleared in characteristicsFound(), which gives one
        // round of on-connect frames per connection.
        m_onConnectPending = true;
        if (auto o = observer())
            o->sessionConnected(Device::Helmet);
    }
}

void DeviceSession::connectFailed(ble::Peripheral& device)
{
    const bool asked = answerAsked(device);
    const Device which = isButton(device) ? Device::Button : Device::Helmet;
    if (auto o = observer())
        o->sessionConnectFailed(which, asked);
    if (helmetState() == 0)
        LPUserDefaults::saveValue("0", "deviceConnectStatus");
}

void DeviceSession::forget(Device which)
{
    // The link is cancelled while the pointer still exists, then the pointer and both
    // characteristics go together so no frame can use them. The confirmed identifier stays in the
    // defaults; forgetTrustedHelmet() removes that.
    auto& device = which == Device::Helmet ? m_helmet : m_button;
    if (device) {
        m_link->cancelConnectWithPeripheral(*device);
        m_link->deleteReconnectPeriphearal(*device);
    }
    device.reset();
    (which == Device::Helmet ? m_helmetWrite : m_buttonWrite).reset();
    (which == Device::Helmet ? m_helmetRead : m_buttonRead).reset();
}

void DeviceSession::characteristicsFound(ble::Peripheral& device, ble::Service& service)
{
    for (auto& c : service.characteristics())
        core::log("properties:%lu----UUIDString:%s----uuid:%s---------service:%s", 0ul, c->UUID().c_str(), c->UUID().c_str(),
            service.UUID().c_str());
    const bool helmet = isHelmet(device), button = isButton(device);
    if (!helmet && !button)
        return;
    // This runs once per discovered service, and a service without these two identifiers leaves
    // the stored characteristics alone. Values arrive through valueUpdated() once notifications
    // are switched on.
    for (auto& c : service.characteristics()) {
        if (c->UUID() == "AE01")
            (helmet ? m_helmetWrite : m_buttonWrite) = c;
        if (c->UUID() == "AE02") {
            (helmet ? m_helmetRead : m_buttonRead) = c;
            device.setNotifyValue(true, *c);
        }
    }
    if (auto o = observer())
        o->sessionLinksChanged();
    // A service that does not bring the write characteristic leaves the frames pending for a later
    // one. The flag drops before sending, so further services of the same connection do not send
    // them again.
    if (helmet && m_onConnectPending && m_helmetWrite) {
        m_onConnectPending = false;
        auto phone = LPUserDefaults::valueWithKey("userPhone");
        // A stored phone number that is absent or not a string is passed on as an empty string.
        for (const auto& frame : FNHelmetFrames::onConnectFrames(phone.is_string() ? phone.get<std::string>() : std::string()))
            send(Device::Helmet, frame);
    }
}

// --- Frames

bool DeviceSession::send(Device which, const std::string& frame)
{
    return which == Device::Helmet ? m_link->sendIfConnected(m_helmet, m_helmetWrite, frame) : m_link->sendIfConnected(m_button, m_buttonWrite, frame);
}

void DeviceSession::valueUpdated(ble::Peripheral& device, ble::Characteristic& characteristic)
{
    const auto& value = characteristic.value();
    const bool button = isButton(device);
    // The sender decides how the bytes are read, and whatever is not the button is treated as the
    // helmet. The report itself says whether the value may be logged.
    auto report = FNHelmetFrames::receive(value, button);
    if (report.logged)
        core::log("接收到的蓝牙数据:%s", FNHelmetFrames::loggable(convertDataToHexStr(value)).c_str());
    if (auto o = observer())
        o->sessionReport(button ? Device::Button : Device::Helmet, report);
}

// --- The heartbeat

std::shared_ptr<core::Timer> DeviceSession::heartbeat()
{
    // Calls while a timer exists return that same timer, so repeated starts do not add beats.
    if (!m_heartbeat) {
        m_heartbeat = core::Timer::scheduled(HeartbeatSeconds, true, core::whileAlive(this, [](DeviceSession& self, core::Timer&) { self.sendHeartBeat(); }));
    }
    return m_heartbeat;
}

void DeviceSession::stopHeartbeat()
{
    if (m_heartbeat)
        m_heartbeat->invalidate();
    // Without this reset heartbeat() would hand back the invalidated timer instead of starting a
    // new one, and heartbeatRunning() would stay true.
    m_heartbeat.reset();
}

void DeviceSession::sendHeartBeat()
{
    // Without a connected helmet the whole beat is skipped, the observer's call included.
    if (!m_helmet || m_helmet->state() != ble::PeripheralState::Connected)
        return;
    send(Device::Helmet, FNHelmetFrames::HeartbeatQuery);
    send(Device::Helmet, FNHelmetFrames::ConnectQuery);
    if (auto o = observer())
        o->sessionHeartbeat();
    // The clock is read after the observer returns, so time spent in its callback does not make
    // the sent time older.
    send(Device::Helmet, FNHelmetFrames::timeSyncFrame(core::Clock::shared().now()));
}

// --- The helmet confirmed before

std::string DeviceSession::trustedHelmetIdentifier() const
{
    auto kept = LPUserDefaults::valueWithKey(kTrustedHelmetKey);
    if (!kept.is_object())
        return {};
    // An identifier kept for another match code counts as none: kept under "A1" while the current
    // code is "B2", the result is empty, and discovered() then accepts any device of the right
    // name. The match code therefore has to be set before a search.
    if (core::textAt(kept, "matchCode") != m_matchCode)
        return {};
    return core::textAt(kept, "identifier");
}

void DeviceSession::trustHelmet(const ble::Peripheral& device)
{
    // Saved under the match code current at this moment; there is a single entry, so it overwrites
    // the previous helmet's.
    LPUserDefaults::saveValue(core::Json { { "matchCode", m_matchCode }, { "identifier", device.identifier() } }, kTrustedHelmetKey);
}

void DeviceSession::forgetTrustedHelmet()
{
    // Only the stored entry goes; a helmet that is connected stays connected until forget() is
    // called.
    LPUserDefaults::removeValueWithKey(kTrustedHelmetKey);
}
