#pragma once

#include "platform/bluetooth/Bluetooth.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ble {

// A frame a simulated device received on its write characteristic: the clock time (seconds
// since the radio started) and the bytes.
struct WrittenFrame {
    double time = 0;
    Bytes bytes;
};

// A device on the other end of the simulated radio. It advertises a name and an identifier,
// offers one service with the write characteristic "AE01" and the notify characteristic
// "AE02", keeps every frame written to it, and answers through notifications.
class SimulatedDevice {
public:
    SimulatedDevice(std::string name, std::string identifier);
    virtual ~SimulatedDevice() = default;

    const std::string& name() const { return m_name; }
    const std::string& identifier() const { return m_identifier; }
    const std::vector<WrittenFrame>& frames() const { return m_frames; }
    // Notifies `bytes` on "AE02" (reaches the app when it is connected and listening).
    void notify(const Bytes& bytes);

protected:
    friend class SimulatedRadio;
    // A frame arrived on "AE01"; answer with notify().
    virtual void received(const Bytes& bytes) = 0;

    std::string m_name;
    std::string m_identifier;
    std::vector<WrittenFrame> m_frames;
    std::shared_ptr<Peripheral> m_peripheral;
    SimulatedRadio* m_radio = nullptr;
};

// The smart helmet: answers the queries of its protocol with report frames (battery to
// BEBB020206, its MAC to BEBB020208, the light state to BEBB020201, the positioning state to
// BEBB020204) and keeps the light mode and the positioning switch it was told.
class SimulatedHelmet : public SimulatedDevice {
public:
    SimulatedHelmet(std::string name, std::string identifier, Bytes mac, uint8_t battery);
    const Bytes& mac() const { return m_mac; }
    uint8_t battery = 0x64;
    uint8_t lightState = 0;
    bool positioning = false;

protected:
    void received(const Bytes& bytes) override;

private:
    void report(uint8_t type, const Bytes& data);
    Bytes m_mac;
};

// The smart button ("KBL-..."): notifies FC when its key goes down and 00 when it comes up, and
// keeps what is written to it (the pairing bytes).
class SimulatedButton : public SimulatedDevice {
public:
    using SimulatedDevice::SimulatedDevice;
    void press() { notify({ 0xFC }); }
    void release() { notify({ 0x00 }); }

protected:
    void received(const Bytes&) override { }
};

// The radio between the centrals of this process and the simulated devices. Tests, the runner
// and the demo drive the same object. Every event reaches the app on the main loop; connecting
// takes 0.1 s of clock time; a device answers 0.05 s after a frame.
class SimulatedRadio {
public:
    static constexpr double ConnectDelay = 0.1;
    static constexpr double AnswerDelay = 0.05;

    static SimulatedRadio& shared();
    // A fresh radio (tests): powered on, no devices, its clock starting now.
    static void reset();

    ManagerState state() const { return m_state; }
    void setPoweredOn(bool on);

    // The device starts advertising `afterSeconds` from now; scanning centrals see it then.
    void add(std::shared_ptr<SimulatedDevice> device, double afterSeconds = 0);
    std::shared_ptr<SimulatedDevice> device(const std::string& name) const;
    template <typename T>
    std::shared_ptr<T> deviceAs(const std::string& name) const { return std::dynamic_pointer_cast<T>(device(name)); }
    // The device's link is lost (it stays advertising, so it can be connected again).
    bool drop(const std::string& name);
    double timeSinceStart() const;

    // The central's side.
    void attach(CentralManager& central);
    void detach(CentralManager& central);
    void scanStarted(CentralManager& central);
    void connect(CentralManager& central, Peripheral& peripheral);
    void cancel(CentralManager& central, Peripheral& peripheral);
    void discoverServices(Peripheral& peripheral);
    void discoverCharacteristics(Peripheral& peripheral, Service& service);
    void write(Peripheral& peripheral, const std::string& characteristicUuid, const Bytes& bytes);
    void readRSSI(Peripheral& peripheral);
    void notifyFrom(SimulatedDevice& device, const Bytes& bytes);

private:
    SimulatedRadio();
    struct Entry {
        std::shared_ptr<SimulatedDevice> device;
        bool advertising = false;
    };
    SimulatedDevice* deviceOf(const Peripheral& peripheral) const;
    void discovered(CentralManager& central, SimulatedDevice& device);
    // The central hears the radio's state on the main loop.
    void postState(std::weak_ptr<CentralManager> central);
    void disconnected(Peripheral& peripheral, std::optional<Error> error);

    ManagerState m_state = ManagerState::PoweredOn;
    std::vector<Entry> m_devices;
    std::vector<std::weak_ptr<CentralManager>> m_centrals;
    std::weak_ptr<CentralManager> m_linkOwner; // the central that connects (one in the app)
    double m_start = 0;
    std::shared_ptr<bool> m_alive;
};

// The identifiers and characteristics the simulated devices use.
constexpr const char* kSimulatedServiceUuid = "FFE0";
constexpr const char* kWriteCharacteristicUuid = "AE01";
constexpr const char* kNotifyCharacteristicUuid = "AE02";

}
