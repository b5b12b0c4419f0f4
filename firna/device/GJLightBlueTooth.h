#pragma once

#include "firna/device/GJLBTCentralManager.h"

#include <memory>

// The facade the device tab owns: it forwards every call to its wrapper and adds the reconnect
// list's two operations.
class GJLightBlueTooth {
public:
    GJLightBlueTooth();
    // A process-wide facade made on first use (the device tab makes its own).
    static GJLightBlueTooth& sharedLightBlueTooth();

    void scan() { LBTCentralManager->scanPeriperals(); }
    void stopScan() { LBTCentralManager->stopScanPeriperals(); }
    void connectWithPeripheral(ble::Peripheral& p) { LBTCentralManager->connectToPeripheral(p); }
    void cancelConnectWithPeripheral(ble::Peripheral& p) { LBTCentralManager->cancelConnectWithPeripheral(p); }
    void sendDataToPeriperal(ble::Peripheral& p, ble::Characteristic& c, const std::string& command, unsigned encoding)
    {
        LBTCentralManager->sendDataToPeripheral(p, c, command, encoding);
    }
    void readRSSIWithPeriperal(ble::Peripheral& p) { LBTCentralManager->readRSSIWithPeriperal(p); }
    // Adds unless already listed; removes if listed.
    void addReconnectPeriphearal(ble::Peripheral& peripheral);
    void deleteReconnectPeriphearal(ble::Peripheral& peripheral);

    void setBlockWhenCentralManagerStatusUpdate(decltype(GJLBTCentralManager::BlockWhenCentralManagerUpdateStatus) b) { LBTCentralManager->BlockWhenCentralManagerUpdateStatus = std::move(b); }
    void setBlockWhenDiscoverPeriperals(decltype(GJLBTCentralManager::BlockWhenDiscoverPeriperals) b) { LBTCentralManager->BlockWhenDiscoverPeriperals = std::move(b); }
    void setBlockWhenSccuessConnectToPeriperal(decltype(GJLBTCentralManager::BlockWhenSccuessConnectToPeriperal) b) { LBTCentralManager->BlockWhenSccuessConnectToPeriperal = std::move(b); }
    void setBlockWhenFailConnectToPeriperal(decltype(GJLBTCentralManager::BlockWhenFailConnectToPeriperal) b) { LBTCentralManager->BlockWhenFailConnectToPeriperal = std::move(b); }
    void setBlockWhenCancelConnectToPeriperal(decltype(GJLBTCentralManager::BlockWhenCancelConnectToPeriperal) b) { LBTCentralManager->BlockWhenCancelConnectToPeriperal = std::move(b); }
    void setBlockWhenDiscoverServices(decltype(GJLBTCentralManager::BlockWhenDiscoverSevices) b) { LBTCentralManager->BlockWhenDiscoverSevices = std::move(b); }
    void setBlockWhenDiscoverCharacteristics(decltype(GJLBTCentralManager::BlockWhenDiscoverCharacteritics) b) { LBTCentralManager->BlockWhenDiscoverCharacteritics = std::move(b); }
    void setBlockWhenDidUpdateValueForCharacteritics(decltype(GJLBTCentralManager::BlockWhenDidUpdateValueForCharacteritics) b) { LBTCentralManager->BlockWhenDidUpdateValueForCharacteritics = std::move(b); }
    void setBlockWhenDidUpdateRSSI(decltype(GJLBTCentralManager::BlockWhenRSSIUpdate) b) { LBTCentralManager->BlockWhenRSSIUpdate = std::move(b); }

    // The device tab's senders: the frame goes to the write characteristic only when the
    // peripheral is connected and that characteristic is known; otherwise it is dropped without
    // a word. True when it was queued.
    bool sendIfConnected(const std::shared_ptr<ble::Peripheral>& peripheral, const std::shared_ptr<ble::Characteristic>& writeCharacteristic,
        const std::string& frame);

    std::shared_ptr<GJLBTCentralManager> LBTCentralManager;
};
