/*
 * Holds the parts of the facade that need more than a plain forward: the shared instance, edits to
 * the manager's reconnect list, and a guarded send.
 */
#include "firna/device/GJLightBlueTooth.h"

#include <algorithm>

GJLightBlueTooth::GJLightBlueTooth()
    : LBTCentralManager(GJLBTCentralManager::create())
{
}

GJLightBlueTooth& GJLightBlueTooth::sharedLightBlueTooth()
{
    // Held by a bare pointer, so its destructor does not run at exit.
    static GJLightBlueTooth* shared = new GJLightBlueTooth();
    return *shared;
}

void GJLightBlueTooth::addReconnectPeriphearal(ble::Peripheral& peripheral)
{
    auto& list = LBTCentralManager->reConnectDeviceArray;
    // Matches by object address, so a second object for the same device would be listed too.
    if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == &peripheral; }))
        list.push_back(peripheral.shared_from_this());
}

void GJLightBlueTooth::deleteReconnectPeriphearal(ble::Peripheral& peripheral)
{
    auto& list = LBTCentralManager->reConnectDeviceArray;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &peripheral; }), list.end());
}

bool GJLightBlueTooth::sendIfConnected(const std::shared_ptr<ble::Peripheral>& peripheral,
    const std::shared_ptr<ble::Characteristic>& writeCharacteristic, const std::string& frame)
{
    // The null tests come first because the state test dereferences the peripheral.
    if (!peripheral || !writeCharacteristic || peripheral->state() != ble::PeripheralState::Connected)
        return false;
    sendDataToPeriperal(*peripheral, *writeCharacteristic, frame, 1);
    return true;
}
