/*
 * Gives the app's side of the Bluetooth link: requests on a peripheral or a central are handed to
 * the simulated radio, and the outcomes come back later through the weakly held delegates. Only
 * the notifying and scanning flags are kept here; the radio and deliverValue consult them when an
 * event is about to be delivered. A peripheral whose radio is gone ignores requests, while a
 * central looks up the shared radio on each call.
 */
#include "platform/bluetooth/Bluetooth.h"

#include "platform/bluetooth/SimulatedRadio.h"

namespace ble {

Peripheral::Peripheral(std::string identifier, std::string name, SimulatedRadio* radio)
    : m_identifier(std::move(identifier))
    , m_name(std::move(name))
    , m_radio(radio)
{
}

void Peripheral::discoverServices()
{
    if (m_radio)
        m_radio->discoverServices(*this);
}

void Peripheral::discoverCharacteristics(Service& service)
{
    if (m_radio)
        m_radio->discoverCharacteristics(*this, service);
}

// Takes effect at once and without a delegate event; deliverValue drops values for a
// characteristic whose flag is off.
void Peripheral::setNotifyValue(bool enabled, Characteristic& characteristic) { characteristic.m_notifying = enabled; }

void Peripheral::writeValue(const Bytes& value, Characteristic& characteristic, WriteType)
{
    if (m_radio)
        m_radio->write(*this, characteristic.UUID(), value);
}

void Peripheral::readRSSI()
{
    if (m_radio)
        m_radio->readRSSI(*this);
}

void Peripheral::setName(const std::string& name)
{
    m_name = name;
    if (auto d = delegate())
        d->didUpdateName(*this);
}

void Peripheral::deliverValue(const std::string& characteristicUuid, const Bytes& value)
{
    for (auto& service : m_services) {
        for (auto& characteristic : service->m_characteristics) {
            if (characteristic->UUID() != characteristicUuid || !characteristic->m_notifying)
                continue;
            // Stored before the callback so the delegate can read it through value(). The extra
            // reference keeps the characteristic alive if the callback clears the services.
            characteristic->m_value = value;
            auto keep = characteristic;
            if (auto d = delegate())
                d->didUpdateValueForCharacteristic(*this, *keep, std::nullopt);
            return;
        }
    }
}

CentralManager::CentralManager(std::weak_ptr<CentralManagerDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

std::shared_ptr<CentralManager> CentralManager::create(std::weak_ptr<CentralManagerDelegate> delegate)
{
    auto central = std::shared_ptr<CentralManager>(new CentralManager(std::move(delegate)));
    // Has to follow construction: attach uses weak_from_this, which is still empty inside the
    // constructor.
    SimulatedRadio::shared().attach(*central);
    return central;
}

CentralManager::~CentralManager() { SimulatedRadio::shared().detach(*this); }

ManagerState CentralManager::state() const { return SimulatedRadio::shared().state(); }

void CentralManager::scanForPeripherals()
{
    m_scanning = true;
    SimulatedRadio::shared().scanStarted(*this);
}

// Discoveries already queued are dropped too, because they check this flag when they run.
void CentralManager::stopScan() { m_scanning = false; }

void CentralManager::connectPeripheral(Peripheral& peripheral) { SimulatedRadio::shared().connect(*this, peripheral); }

void CentralManager::cancelPeripheralConnection(Peripheral& peripheral) { SimulatedRadio::shared().cancel(*this, peripheral); }

}
