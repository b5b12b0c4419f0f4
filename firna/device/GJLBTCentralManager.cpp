/*
 * Wraps one Bluetooth central and passes its events, and those of connected peripherals, to
 * optional blocks. A connection is reported first, after which this object becomes the
 * peripheral's delegate and starts discovery of services and then of their characteristics.
 * Outgoing frames go through a queue in which one timer chain spaces the writes. The functions at
 * the end keep signal strengths in a table beside the peripherals, independent of the manager.
 */
#include "firna/device/GJLBTCentralManager.h"

#include "firna/common/StringCategory.h"
#include "firna/device/FNHelmetFrames.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"

#include <algorithm>

std::shared_ptr<GJLBTCentralManager> GJLBTCentralManager::create()
{
    // The constructor is private, so std::make_shared cannot be used. The wrapper must be owned by
    // a shared_ptr before it can be given as delegate, and the weak reference avoids a cycle, as
    // the wrapper itself owns the central.
    auto wrapper = std::shared_ptr<GJLBTCentralManager>(new GJLBTCentralManager());
    wrapper->centralManager = ble::CentralManager::create(std::weak_ptr<ble::CentralManagerDelegate>(wrapper));
    return wrapper;
}

void GJLBTCentralManager::scanPeriperals() { centralManager->scanForPeripherals(); }

void GJLBTCentralManager::stopScanPeriperals() { centralManager->stopScan(); }

void GJLBTCentralManager::connectToPeripheral(ble::Peripheral& peripheral) { centralManager->connectPeripheral(peripheral); }

void GJLBTCentralManager::cancelConnectWithPeripheral(ble::Peripheral& peripheral) { centralManager->cancelPeripheralConnection(peripheral); }

void GJLBTCentralManager::sendDataToPeripheral(ble::Peripheral& peripheral, ble::Characteristic& characteristic, const std::string& command, unsigned)
{
    // Text that yields no bytes becomes an empty frame, which still takes its turn in the queue.
    auto bytes = convertHexStrToData(command).value_or(ble::Bytes {});
    std::shared_ptr<ble::Characteristic> target;
    // The caller gives a plain reference, but a queued write has to own its characteristic. The
    // owning pointer is found by comparing addresses across the peripheral's services.
    for (auto& service : peripheral.services())
        for (auto& c : service->characteristics())
            if (c.get() == &characteristic)
                target = c;
    if (!target)
        return; // a characteristic of no service of this peripheral cannot be written
    m_writes.push_back(Write { peripheral.shared_from_this(), target, std::move(bytes) });
    // While a write or its pause is under way, the pending timer picks the frame up. Three frames
    // sent together to an idle queue leave at about 0, 0.6 and 1.2 s.
    if (!m_writing)
        runNextWrite();
}

// One write at a time: the frame leaves, then the queue rests 0.6 s of clock time before the next.
void GJLBTCentralManager::runNextWrite()
{
    // The flag is cleared only here, after the last frame's pause has passed. A frame sent during
    // that pause therefore still waits instead of leaving at once.
    if (m_writes.empty()) {
        m_writing = false;
        return;
    }
    m_writing = true;
    Write write = std::move(m_writes.front());
    m_writes.pop_front();
    write.peripheral->writeValue(write.bytes, *write.characteristic, ble::WriteType::WithoutResponse);
    std::string text = FNHelmetFrames::loggable(convertDataToHexStr(write.bytes));
    // The text is captured by itself, so the log line needs nothing from the manager; only the
    // next step is tied to its life.
    core::RunLoop::main().postAfter(WritePause, [next = core::whileAlive(this, &GJLBTCentralManager::runNextWrite), text] {
        core::log("发送数据 = %s", text.c_str());
        next();
    });
}

void GJLBTCentralManager::readRSSIWithPeriperal(ble::Peripheral& peripheral) { peripheral.readRSSI(); }

void GJLBTCentralManager::centralManagerDidUpdateState(ble::CentralManager& central)
{
    // Every state other than PoweredOn gets this same line, while the block is told of each
    // change, PoweredOn included.
    if (central.state() != ble::ManagerState::PoweredOn)
        core::logLine("CBManagerStatePoweredOff");
    if (BlockWhenCentralManagerUpdateStatus)
        BlockWhenCentralManagerUpdateStatus(central);
}

void GJLBTCentralManager::didDiscoverPeripheral(ble::CentralManager& central, ble::Peripheral& peripheral,
    const std::map<std::string, std::string>& advertisement, double signal)
{
    if (BlockWhenDiscoverPeriperals)
        BlockWhenDiscoverPeriperals(central, peripheral, advertisement, signal);
}

void GJLBTCentralManager::didConnectPeripheral(ble::CentralManager& central, ble::Peripheral& peripheral)
{
    // The block may drop the last other reference to the peripheral, which is still used
    // afterwards, so it is held until the end.
    auto keep = peripheral.shared_from_this();
    if (BlockWhenSccuessConnectToPeriperal)
        BlockWhenSccuessConnectToPeriperal(central, peripheral);
    // Only after the report: no characteristic is known yet when the block runs.
    peripheral.setDelegate(std::weak_ptr<ble::PeripheralDelegate>(shared_from_this()));
    // Asked for after the delegate is set, so that the results arrive at this object.
    peripheral.discoverServices();
}

void GJLBTCentralManager::didFailToConnectPeripheral(ble::CentralManager& central, ble::Peripheral& peripheral, const Error& error)
{
    if (BlockWhenFailConnectToPeriperal)
        BlockWhenFailConnectToPeriperal(central, peripheral, error);
}

void GJLBTCentralManager::didDisconnectPeripheral(ble::CentralManager& central, ble::Peripheral& peripheral, const Error& error)
{
    // Held for the same reason as on connecting: the block may release the peripheral before the
    // reconnect test below.
    auto keep = peripheral.shared_from_this();
    if (BlockWhenCancelConnectToPeriperal)
        BlockWhenCancelConnectToPeriperal(central, peripheral, error);
    // Looked up after the block has run, so a block that adds or removes this peripheral decides
    // whether it is reconnected now.
    bool listed = std::any_of(reConnectDeviceArray.begin(), reConnectDeviceArray.end(), [&](const auto& p) { return p.get() == &peripheral; });
    // With the radio off an attempt can only fail: the central powering on again reconnects.
    if (listed && centralManager->state() == ble::ManagerState::PoweredOn)
        centralManager->connectPeripheral(peripheral);
}

void GJLBTCentralManager::didDiscoverServices(ble::Peripheral& peripheral, const Error& error)
{
    if (BlockWhenDiscoverSevices)
        BlockWhenDiscoverSevices(peripheral, error);
    // Characteristics are requested for every service present, even when an error was reported;
    // the block has seen that error by then.
    auto services = peripheral.services();
    for (auto& service : services)
        peripheral.discoverCharacteristics(*service);
}

void GJLBTCentralManager::didDiscoverCharacteristicsForService(ble::Peripheral& peripheral, ble::Service& service, const Error& error)
{
    if (BlockWhenDiscoverCharacteritics)
        BlockWhenDiscoverCharacteritics(peripheral, service, error);
}

void GJLBTCentralManager::didUpdateValueForCharacteristic(ble::Peripheral& peripheral, ble::Characteristic& characteristic, const Error& error)
{
    if (BlockWhenDidUpdateValueForCharacteritics)
        BlockWhenDidUpdateValueForCharacteritics(peripheral, characteristic, error);
    // Formatted after the block has returned, so the log shows the value the characteristic holds
    // at that point.
    std::string value = FNHelmetFrames::loggable(convertDataToHexStr(characteristic.value()));
    core::log("===蓝牙收到数据 ：%s  value=%s", error ? error->message.c_str() : "(null)", value.c_str());
}

void GJLBTCentralManager::didReadRSSI(ble::Peripheral& peripheral, double signal, const Error& error)
{
    if (BlockWhenRSSIUpdate)
        BlockWhenRSSIUpdate(peripheral, signal, error);
}

void GJLBTCentralManager::didUpdateName(ble::Peripheral&)
{
    core::logLine("peripheral.name 被修改时 会被调用 蓝牙名称被修改的时候回调");
}

namespace {
// Keyed by address, which a later peripheral may reuse once the first is gone. The weak pointer
// stored beside the value shows whether the entry still belongs to a living object.
std::map<const ble::Peripheral*, std::pair<std::weak_ptr<const ble::Peripheral>, double>>& rssiTable()
{
    static std::map<const ble::Peripheral*, std::pair<std::weak_ptr<const ble::Peripheral>, double>> table;
    return table;
}
}

// Gives nothing for a peripheral without an entry or with an expired one. It leaves stale entries
// in place; setRssi removes them.
std::optional<double> rssi(const ble::Peripheral& peripheral)
{
    auto& table = rssiTable();
    auto it = table.find(&peripheral);
    if (it == table.end() || it->second.first.expired())
        return std::nullopt;
    return it->second.second;
}

void setRssi(ble::Peripheral& peripheral, std::optional<double> value)
{
    auto& table = rssiTable();
    // Each call first sweeps out entries of destroyed peripherals, which keeps the table from
    // growing without end. After storing -60, rssi returns -60 until another value replaces it or
    // an empty one erases the entry.
    for (auto it = table.begin(); it != table.end();)
        it = it->second.first.expired() ? table.erase(it) : std::next(it);
    if (value)
        table[&peripheral] = { peripheral.weak_from_this(), *value };
    else
        table.erase(&peripheral);
}
