#pragma once

#include "platform/bluetooth/Bluetooth.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The Bluetooth LE central link: one central, its scan and connections, discovery of every
// service and characteristic, command frames (hex text) written one at a time with a pause of
// 0.6 s of clock time after each, the list of peripherals to reconnect, and every event
// reported through one replaceable block per kind. It knows nothing of helmets or buttons.
class GJLBTCentralManager : public ble::CentralManagerDelegate, public ble::PeripheralDelegate, public std::enable_shared_from_this<GJLBTCentralManager> {
public:
    static constexpr double WritePause = 0.6;

    using Error = std::optional<ble::Error>;
    // `init`: the central (this its delegate, events on the main loop), an empty reconnect list
    // and the serial write queue.
    static std::shared_ptr<GJLBTCentralManager> create();

    std::shared_ptr<ble::CentralManager> centralManager;

    std::function<void(ble::CentralManager&)> BlockWhenCentralManagerUpdateStatus;
    std::function<void(ble::CentralManager&, ble::Peripheral&, const std::map<std::string, std::string>&, double)> BlockWhenDiscoverPeriperals;
    std::function<void(ble::CentralManager&, ble::Peripheral&)> BlockWhenSccuessConnectToPeriperal;
    std::function<void(ble::CentralManager&, ble::Peripheral&, const Error&)> BlockWhenFailConnectToPeriperal;
    std::function<void(ble::CentralManager&, ble::Peripheral&, const Error&)> BlockWhenCancelConnectToPeriperal;
    std::function<void(ble::Peripheral&, const Error&)> BlockWhenDiscoverSevices;
    std::function<void(ble::Peripheral&, ble::Service&, const Error&)> BlockWhenDiscoverCharacteritics;
    std::function<void(ble::Peripheral&, ble::Characteristic&, const Error&)> BlockWhenDidUpdateValueForCharacteritics;
    std::function<void(ble::Peripheral&, double, const Error&)> BlockWhenRSSIUpdate;

    // Peripherals to connect again at once when they disconnect while the radio is on (held
    // strongly).
    std::vector<std::shared_ptr<ble::Peripheral>> reConnectDeviceArray;

    void scanPeriperals();
    void stopScanPeriperals();
    void connectToPeripheral(ble::Peripheral& peripheral);
    void cancelConnectWithPeripheral(ble::Peripheral& peripheral);
    // The command text becomes bytes (convertHexStrToData); one write without response goes on
    // the queue; the call returns at once. `encoding` is ignored. Neither the peripheral's state
    // nor the characteristic is checked here: the callers do.
    void sendDataToPeripheral(ble::Peripheral& peripheral, ble::Characteristic& characteristic, const std::string& command, unsigned encoding);
    void readRSSIWithPeriperal(ble::Peripheral& peripheral);
    void retrieveConnecteWithPeriperal(ble::Peripheral&) { }

    // Frames waiting in the write queue (tests).
    size_t pendingWrites() const { return m_writes.size(); }

    // Central and peripheral events.
    void centralManagerDidUpdateState(ble::CentralManager& central) override;
    void didDiscoverPeripheral(ble::CentralManager&, ble::Peripheral&, const std::map<std::string, std::string>&, double) override;
    void didConnectPeripheral(ble::CentralManager&, ble::Peripheral&) override;
    void didFailToConnectPeripheral(ble::CentralManager&, ble::Peripheral&, const Error&) override;
    void didDisconnectPeripheral(ble::CentralManager&, ble::Peripheral&, const Error&) override;
    void didDiscoverServices(ble::Peripheral&, const Error&) override;
    void didDiscoverCharacteristicsForService(ble::Peripheral&, ble::Service&, const Error&) override;
    void didUpdateValueForCharacteristic(ble::Peripheral&, ble::Characteristic&, const Error&) override;
    void didReadRSSI(ble::Peripheral&, double rssi, const Error&) override;
    void didUpdateName(ble::Peripheral&) override;

private:
    GJLBTCentralManager() = default;
    struct Write {
        std::shared_ptr<ble::Peripheral> peripheral;
        std::shared_ptr<ble::Characteristic> characteristic;
        ble::Bytes bytes;
    };
    void runNextWrite();

    std::deque<Write> m_writes;
    bool m_writing = false;
};

// `CBPeripheral(RSSI)`: the signal strength kept with a peripheral (nothing in the app sets it).
std::optional<double> rssi(const ble::Peripheral& peripheral);
void setRssi(ble::Peripheral& peripheral, std::optional<double> value);
