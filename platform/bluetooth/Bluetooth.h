#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bluetooth LE as a central sees it: a central manager that scans and connects, peripherals
// with services and characteristics, written without response and heard through notifications.
// Every event reaches its delegate on the main run loop. There is no radio on this machine: the
// simulated radio (SimulatedRadio.h) carries the links, with simulated devices on the other end.
namespace ble {

using Bytes = std::vector<uint8_t>;

enum class ManagerState { Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5 };
enum class PeripheralState { Disconnected = 0,
    Connecting = 1,
    Connected = 2,
    Disconnecting = 3 };
enum class WriteType { WithResponse = 0,
    WithoutResponse = 1 };

class Peripheral;
class Service;

class Characteristic {
public:
    Characteristic(std::string uuid, Service* service)
        : m_uuid(std::move(uuid))
        , m_service(service)
    {
    }
    const std::string& UUID() const { return m_uuid; }
    const Bytes& value() const { return m_value; }
    bool isNotifying() const { return m_notifying; }
    Service* service() const { return m_service; }

private:
    friend class Peripheral;
    std::string m_uuid;
    Service* m_service;
    Bytes m_value;
    bool m_notifying = false;
};

class Service {
public:
    explicit Service(std::string uuid)
        : m_uuid(std::move(uuid))
    {
    }
    const std::string& UUID() const { return m_uuid; }
    // Empty until the peripheral discovered them.
    const std::vector<std::shared_ptr<Characteristic>>& characteristics() const { return m_characteristics; }

private:
    friend class Peripheral;
    std::string m_uuid;
    std::vector<std::shared_ptr<Characteristic>> m_characteristics;
};

struct Error {
    std::string message;
};

class PeripheralDelegate {
public:
    virtual ~PeripheralDelegate() = default;
    virtual void didDiscoverServices(Peripheral&, const std::optional<Error>&) { }
    virtual void didDiscoverCharacteristicsForService(Peripheral&, Service&, const std::optional<Error>&) { }
    virtual void didUpdateValueForCharacteristic(Peripheral&, Characteristic&, const std::optional<Error>&) { }
    virtual void didReadRSSI(Peripheral&, double /*rssi*/, const std::optional<Error>&) { }
    virtual void didUpdateName(Peripheral&) { }
};

class SimulatedRadio;

// A peripheral the central has seen. Its delegate is held weakly.
class Peripheral : public std::enable_shared_from_this<Peripheral> {
public:
    const std::string& name() const { return m_name; }
    const std::string& identifier() const { return m_identifier; }
    PeripheralState state() const { return m_state; }
    void setDelegate(std::weak_ptr<PeripheralDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<PeripheralDelegate> delegate() const { return m_delegate.lock(); }
    // Empty until discovered.
    const std::vector<std::shared_ptr<Service>>& services() const { return m_services; }

    void discoverServices();
    void discoverCharacteristics(Service& service);
    void setNotifyValue(bool enabled, Characteristic& characteristic);
    void writeValue(const Bytes& value, Characteristic& characteristic, WriteType type);
    void readRSSI();

    // The radio's side (simulated devices and the central).
    Peripheral(std::string identifier, std::string name, SimulatedRadio* radio);
    void setState(PeripheralState state) { m_state = state; }
    void setName(const std::string& name);
    void resetDiscovery() { m_services.clear(); }
    void deliverValue(const std::string& characteristicUuid, const Bytes& value);
    void radioGone() { m_radio = nullptr; }

private:
    std::string m_identifier;
    std::string m_name;
    PeripheralState m_state = PeripheralState::Disconnected;
    std::weak_ptr<PeripheralDelegate> m_delegate;
    std::vector<std::shared_ptr<Service>> m_services;
    SimulatedRadio* m_radio;
};

class CentralManager;

class CentralManagerDelegate {
public:
    virtual ~CentralManagerDelegate() = default;
    virtual void centralManagerDidUpdateState(CentralManager&) { }
    virtual void didDiscoverPeripheral(CentralManager&, Peripheral&, const std::map<std::string, std::string>& /*advertisementData*/, double /*rssi*/) { }
    virtual void didConnectPeripheral(CentralManager&, Peripheral&) { }
    virtual void didFailToConnectPeripheral(CentralManager&, Peripheral&, const std::optional<Error>&) { }
    virtual void didDisconnectPeripheral(CentralManager&, Peripheral&, const std::optional<Error>&) { }
};

// The central: created with its delegate (held weakly); its events come on the main loop.
class CentralManager : public std::enable_shared_from_this<CentralManager> {
public:
    static std::shared_ptr<CentralManager> create(std::weak_ptr<CentralManagerDelegate> delegate);
    ~CentralManager();

    ManagerState state() const;
    // No service filter: every advertising peripheral is reported.
    void scanForPeripherals();
    void stopScan();
    bool isScanning() const { return m_scanning; }
    void connectPeripheral(Peripheral& peripheral);
    void cancelPeripheralConnection(Peripheral& peripheral);

    // The radio's side.
    std::shared_ptr<CentralManagerDelegate> delegate() const { return m_delegate.lock(); }

private:
    explicit CentralManager(std::weak_ptr<CentralManagerDelegate> delegate);
    std::weak_ptr<CentralManagerDelegate> m_delegate;
    bool m_scanning = false;
};

}
