/*
 * Plays the radio and the devices behind it in one process. Requests from centrals and peripherals
 * change the link state here, and their events are posted to the main run loop, so no delegate is
 * called from inside the request itself. A written frame is recorded at once, handed to the device
 * after a delay, and any answer returns through notify, notifyFrom and the peripheral's
 * deliverValue. Queued tasks hold a weak reference to m_alive, which expires with the radio, and
 * check it before they touch the radio or a delegate.
 */
#include "platform/bluetooth/SimulatedRadio.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <algorithm>

namespace ble {

namespace {
    std::unique_ptr<SimulatedRadio>& slot()
    {
        static std::unique_ptr<SimulatedRadio> radio;
        return radio;
    }
}

SimulatedDevice::SimulatedDevice(std::string name, std::string identifier)
    : m_name(std::move(name))
    , m_identifier(std::move(identifier))
{
}

void SimulatedDevice::notify(const Bytes& bytes)
{
    // Null until the device is added to a radio, and again after a reset; the notification is then
    // dropped.
    if (m_radio)
        m_radio->notifyFrom(*this, bytes);
}

SimulatedHelmet::SimulatedHelmet(std::string name, std::string identifier, Bytes mac, uint8_t batteryLevel)
    : SimulatedDevice(std::move(name), std::move(identifier))
    , battery(batteryLevel)
    , m_mac(std::move(mac))
{
}

// Builds BB BE, a length, the type and the data. The length counts the type byte as well as the
// data, so a battery of 0x64 goes out as BB BE 02 05 64.
void SimulatedHelmet::report(uint8_t type, const Bytes& data)
{
    Bytes frame;
    frame.reserve(4 + data.size());
    for (uint8_t b : { uint8_t(0xBB), uint8_t(0xBE), static_cast<uint8_t>(data.size() + 1), type })
        frame.push_back(b);
    for (uint8_t b : data)
        frame.push_back(b);
    notify(frame);
}

void SimulatedHelmet::received(const Bytes& b)
{
    // The length byte counts everything after itself: BE BB 02 02 06 has 2 + 3 = 5 bytes. The size
    // test comes first so that b[0] to b[3] exist.
    if (b.size() < 4 || b[0] != 0xBE || b[1] != 0xBB || b[2] + 3u != b.size())
        return; // not a command frame of this helmet
    const uint8_t command = b[3];
    const uint8_t arg = b.size() > 4 ? b[4] : 0;
    if (command == 0x00) {
        // The length byte is part of the command's meaning: 02 with length 1 selects light state
        // 2, but with length 2 it is a query. Command 00 is taken at whatever length.
        lightState = 0;
    } else if (b[2] == 1 && command >= 0x01 && command <= 0x03) {
        lightState = command;
    } else if (command == 0x03 && b[2] == 2) {
        lightState = 4; // level dynamic
    } else if (command == 0x04 && b[2] == 2) {
        // An argument other than 01 switches positioning off.
        positioning = arg == 0x01;
    } else if (command == 0x02 && b[2] == 2) {
        // Query codes and report types are separate numberings: query 06 is answered by report 05,
        // and query 08 by report 06. Unknown queries get no answer.
        switch (arg) {
        case 0x01:
            report(0x01, { lightState });
            break;
        case 0x04:
            report(0x04, { static_cast<uint8_t>(positioning ? 1 : 0) });
            break;
        case 0x06:
            report(0x05, { battery });
            break;
        case 0x08:
            report(0x06, m_mac);
            break;
        default:
            break;
        }
    }
}

SimulatedRadio::SimulatedRadio()
    : m_start(core::Clock::shared().now())
    , m_alive(std::make_shared<bool>(true))
{
}

SimulatedRadio& SimulatedRadio::shared()
{
    if (!slot())
        slot().reset(new SimulatedRadio());
    return *slot();
}

// Devices and peripherals may outlive the old radio through other owners, so their raw pointers to
// it are cleared before it is destroyed. Tasks it had queued find m_alive expired and do nothing.
// Attached centrals are not carried over to the new radio.
void SimulatedRadio::reset()
{
    if (slot()) {
        for (auto& entry : slot()->m_devices) {
            entry.device->m_radio = nullptr;
            if (entry.device->m_peripheral)
                entry.device->m_peripheral->radioGone();
        }
    }
    slot().reset(new SimulatedRadio());
}

double SimulatedRadio::timeSinceStart() const { return core::Clock::shared().now() - m_start; }

void SimulatedRadio::attach(CentralManager& central)
{
    m_centrals.push_back(central.weak_from_this());
    // A new central hears the radio's state first, as on the phone.
    postState(central.weak_from_this());
}

void SimulatedRadio::postState(std::weak_ptr<CentralManager> central)
{
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([central, alive] {
        auto c = central.lock();
        if (!c || alive.expired())
            return;
        if (auto d = c->delegate())
            d->centralManagerDidUpdateState(*c);
    });
}

void SimulatedRadio::detach(CentralManager& central)
{
    // When called from a central's destructor, its weak pointer has already expired, so the first
    // test is the one that removes it; the address test serves a central that is still alive.
    m_centrals.erase(std::remove_if(m_centrals.begin(), m_centrals.end(),
                         [&](const std::weak_ptr<CentralManager>& w) { return w.expired() || w.lock().get() == &central; }),
        m_centrals.end());
}

void SimulatedRadio::setPoweredOn(bool on)
{
    ManagerState next = on ? ManagerState::PoweredOn : ManagerState::PoweredOff;
    if (next == m_state)
        return;
    m_state = next;
    // Links are ended before the new state is posted, so their disconnect events are queued ahead
    // of it. A peripheral still connecting is included, and its pending connect task then finds
    // the state changed and stops.
    if (!on) {
        for (auto& entry : m_devices)
            if (auto& p = entry.device->m_peripheral; p && p->state() != PeripheralState::Disconnected)
                disconnected(*p, Error { "the radio was switched off" });
    }
    for (auto& weak : m_centrals)
        postState(weak);
}

void SimulatedRadio::add(std::shared_ptr<SimulatedDevice> device, double afterSeconds)
{
    device->m_radio = this;
    device->m_peripheral = std::make_shared<Peripheral>(device->identifier(), device->name(), this);
    m_devices.push_back(Entry { device, false });
    std::weak_ptr<SimulatedDevice> weakDevice = device;
    std::weak_ptr<bool> alive = m_alive;
    // The peripheral exists from now on, but centrals hear of it only once this timer sets
    // `advertising`. The timer holds the device weakly, and a negative delay counts as zero.
    core::RunLoop::main().postAfter(std::max(0.0, afterSeconds), [this, weakDevice, alive] {
        auto d = weakDevice.lock();
        if (!d || alive.expired())
            return;
        for (auto& entry : m_devices)
            if (entry.device == d)
                entry.advertising = true;
        for (auto& weak : m_centrals)
            if (auto c = weak.lock(); c && c->isScanning())
                discovered(*c, *d);
    });
}

std::shared_ptr<SimulatedDevice> SimulatedRadio::device(const std::string& name) const
{
    // With duplicate names, the device added first wins.
    for (auto& entry : m_devices)
        if (entry.device->name() == name)
            return entry.device;
    return nullptr;
}

SimulatedDevice* SimulatedRadio::deviceOf(const Peripheral& peripheral) const
{
    // Matches the peripheral object itself, so equal names or identifiers cannot confuse two
    // devices.
    for (auto& entry : m_devices)
        if (entry.device->m_peripheral.get() == &peripheral)
            return entry.device.get();
    return nullptr;
}

void SimulatedRadio::discovered(CentralManager& central, SimulatedDevice& device)
{
    if (m_state != ManagerState::PoweredOn)
        return;
    std::weak_ptr<CentralManager> weak = central.weak_from_this();
    std::shared_ptr<Peripheral> peripheral = device.m_peripheral;
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([weak, peripheral, alive] {
        auto c = weak.lock();
        // Scanning is checked again here because the central may have stopped since the task was
        // posted.
        if (!c || alive.expired() || !c->isScanning())
            return;
        if (auto d = c->delegate())
            d->didDiscoverPeripheral(*c, *peripheral, { { "kCBAdvDataLocalName", peripheral->name() } }, -55);
    });
}

void SimulatedRadio::scanStarted(CentralManager& central)
{
    // Covers devices that were advertising before the scan; later ones are reported by the timer
    // in add.
    for (auto& entry : m_devices)
        if (entry.advertising)
            discovered(central, *entry.device);
}

void SimulatedRadio::connect(CentralManager& central, Peripheral& peripheral)
{
    // One owner serves all links: disconnect events go to the central that last called connect or
    // cancel.
    m_linkOwner = central.weak_from_this();
    if (peripheral.state() == PeripheralState::Connected)
        return;
    peripheral.setState(PeripheralState::Connecting);
    std::weak_ptr<CentralManager> weak = central.weak_from_this();
    std::shared_ptr<Peripheral> keep = peripheral.shared_from_this();
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().postAfter(ConnectDelay, [this, weak, keep, alive] {
        auto c = weak.lock();
        // A cancel, drop or power-off during the delay leaves the state at Disconnected, which
        // makes this task give up.
        if (!c || alive.expired() || keep->state() != PeripheralState::Connecting)
            return;
        SimulatedDevice* device = deviceOf(*keep);
        auto d = c->delegate();
        if (m_state != ManagerState::PoweredOn || !device) {
            keep->setState(PeripheralState::Disconnected);
            if (d)
                d->didFailToConnectPeripheral(*c, *keep, Error { "the peripheral could not be reached" });
            return;
        }
        keep->setState(PeripheralState::Connected);
        // Each new link starts without services, so the app must discover them and enable
        // notifications again.
        keep->resetDiscovery();
        if (d)
            d->didConnectPeripheral(*c, *keep);
    });
}

void SimulatedRadio::disconnected(Peripheral& peripheral, std::optional<Error> error)
{
    // The state changes immediately, the event follows later: state() can already say Disconnected
    // before the delegate is told.
    peripheral.setState(PeripheralState::Disconnected);
    std::weak_ptr<CentralManager> weak = m_linkOwner;
    std::shared_ptr<Peripheral> keep = peripheral.shared_from_this();
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([weak, keep, error, alive] {
        auto c = weak.lock();
        if (!c || alive.expired())
            return;
        if (auto d = c->delegate())
            d->didDisconnectPeripheral(*c, *keep, error);
    });
}

void SimulatedRadio::cancel(CentralManager& central, Peripheral& peripheral)
{
    m_linkOwner = central.weak_from_this();
    if (peripheral.state() == PeripheralState::Disconnected)
        return;
    // No error marks a disconnect the app asked for; drop and power-off pass one.
    disconnected(peripheral, std::nullopt);
}

bool SimulatedRadio::drop(const std::string& name)
{
    auto d = device(name);
    if (!d || !d->m_peripheral || d->m_peripheral->state() == PeripheralState::Disconnected)
        return false;
    disconnected(*d->m_peripheral, Error { "the link was lost" });
    return true;
}

void SimulatedRadio::discoverServices(Peripheral& peripheral)
{
    std::shared_ptr<Peripheral> keep = peripheral.shared_from_this();
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([keep, alive] {
        if (alive.expired() || keep->state() != PeripheralState::Connected)
            return;
        // Filled only when empty, so discovering again on the same link keeps the existing objects
        // and their notifying flags.
        if (keep->services().empty())
            const_cast<std::vector<std::shared_ptr<Service>>&>(keep->services()).push_back(std::make_shared<Service>(kSimulatedServiceUuid));
        if (auto d = keep->delegate())
            d->didDiscoverServices(*keep, std::nullopt);
    });
}

void SimulatedRadio::discoverCharacteristics(Peripheral& peripheral, Service& service)
{
    std::shared_ptr<Peripheral> keep = peripheral.shared_from_this();
    Service* target = &service;
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([keep, target, alive] {
        if (alive.expired() || keep->state() != PeripheralState::Connected)
            return;
        for (auto& s : keep->services()) {
            // The raw pointer is only compared, never dereferenced, since the service may have
            // been cleared before this task runs.
            if (s.get() != target)
                continue;
            auto& list = const_cast<std::vector<std::shared_ptr<Characteristic>>&>(s->characteristics());
            if (list.empty()) {
                list.push_back(std::make_shared<Characteristic>(kWriteCharacteristicUuid, s.get()));
                list.push_back(std::make_shared<Characteristic>(kNotifyCharacteristicUuid, s.get()));
            }
            // Keeps the service alive should the delegate's callback clear the list.
            auto keepService = s;
            if (auto d = keep->delegate())
                d->didDiscoverCharacteristicsForService(*keep, *keepService, std::nullopt);
            return;
        }
    });
}

void SimulatedRadio::write(Peripheral& peripheral, const std::string& characteristicUuid, const Bytes& bytes)
{
    SimulatedDevice* device = deviceOf(peripheral);
    // Written without response: a frame to a device that is not linked is lost unnoticed.
    if (!device || peripheral.state() != PeripheralState::Connected || characteristicUuid != kWriteCharacteristicUuid)
        return;
    device->m_frames.push_back(WrittenFrame { timeSinceStart(), bytes });
    // deviceOf returns a raw pointer, so the owning one is fetched for the delayed task.
    std::shared_ptr<SimulatedDevice> keep;
    for (auto& entry : m_devices)
        if (entry.device.get() == device)
            keep = entry.device;
    std::weak_ptr<bool> alive = m_alive;
    // The link is not checked again: a frame sent just before a disconnect still changes the
    // device's state, but notifyFrom drops its answer.
    core::RunLoop::main().postAfter(AnswerDelay, [keep, bytes, alive] {
        if (keep && !alive.expired())
            keep->received(bytes);
    });
}

void SimulatedRadio::notifyFrom(SimulatedDevice& device, const Bytes& bytes)
{
    std::shared_ptr<Peripheral> peripheral = device.m_peripheral;
    // Tested both on sending and on delivery, as the link may end in between.
    if (!peripheral || peripheral->state() != PeripheralState::Connected)
        return;
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([peripheral, bytes, alive] {
        if (!alive.expired() && peripheral->state() == PeripheralState::Connected)
            peripheral->deliverValue(kNotifyCharacteristicUuid, bytes);
    });
}

void SimulatedRadio::readRSSI(Peripheral& peripheral)
{
    std::shared_ptr<Peripheral> keep = peripheral.shared_from_this();
    std::weak_ptr<bool> alive = m_alive;
    core::RunLoop::main().post([keep, alive] {
        if (alive.expired())
            return;
        if (auto d = keep->delegate())
            d->didReadRSSI(*keep, -55, std::nullopt);
    });
}

}
