#pragma once

#include "firna/device/FNHelmetFrames.h"
#include "firna/device/GJLightBlueTooth.h"
#include "platform/bluetooth/Bluetooth.h"
#include "platform/core/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

// The Bluetooth session of the device tab, without any UI: its own facade (and so the app's one
// central), the search for the helmet (by its advertised name) and the smart button ("KBL-"),
// both links and their reconnection, the helmet identifier confirmed before, the write and
// notify characteristics, the frames out (dropped unless the device is connected and its write
// characteristic known) and in (read into reports), the helmet's on-connect frames and its
// heartbeat. The key "deviceConnectStatus" follows the helmet's link.
//
// What a screen shows of it comes through its observer: links changed, a device found that the
// user confirms, a search that met what it sought, links made or failed, reports heard and the
// heartbeat's beat.
//
// A search goes on until everything it looks for is found (or it is stopped): meeting the button
// first does not end a search for the helmet. Once a helmet has connected, its peripheral
// identifier is kept for its match code; another device advertising the same name is only
// connected when the user confirms it. A reconnection (after a lost link, or the radio coming
// back) never counts as a failure the user is told of, and none is tried while the radio is off.
class DeviceSession : public std::enable_shared_from_this<DeviceSession> {
public:
    static constexpr double HeartbeatSeconds = 6.0;

    enum class Device { Helmet,
        Button };

    class Observer {
    public:
        virtual ~Observer() = default;
        // The central's state changed, a link was made or lost, or characteristics were found.
        virtual void sessionLinksChanged() { }
        // The search met a device that is connected only when the user confirms it (connect()).
        virtual void sessionFound(Device, ble::Peripheral&, const std::string& /*name*/) { }
        // The search met something it sought; it goes on only while something else is sought.
        virtual void sessionSearchMatched() { }
        virtual void sessionConnected(Device) { }
        // A connection the user asked for (`asked`) or a reconnection failed.
        virtual void sessionConnectFailed(Device, bool /*asked*/) { }
        // A value the device notified, read.
        virtual void sessionReport(Device, const FNHelmetFrames::Report&) { }
        // A beat of the heartbeat while the helmet is connected, between its frames and the time
        // sync (the screen sends the phone's position).
        virtual void sessionHeartbeat() { }
    };

    // Makes the facade and its central; events reach `observer` on the main loop.
    static std::shared_ptr<DeviceSession> create(std::weak_ptr<Observer> observer);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    GJLightBlueTooth& link() { return *m_link; }
    // The last central state reported (ble::ManagerState as a number); 0 until the first report.
    long bluetoothStatus() const { return m_status; }

    const std::shared_ptr<ble::Peripheral>& helmet() const { return m_helmet; }
    const std::shared_ptr<ble::Peripheral>& button() const { return m_button; }
    // A device's peripheral state as a number; 0 when there is none.
    long helmetState() const { return m_helmet ? static_cast<long>(m_helmet->state()) : 0; }
    long buttonState() const { return m_button ? static_cast<long>(m_button->state()) : 0; }
    // The advertised name of the button last connected through a search.
    const std::string& smartDeviceName() const { return m_buttonName; }

    // The bound helmet's match code: the confirmed identifier is kept for it.
    void setMatchCode(const std::string& matchCode) { m_matchCode = matchCode; }
    // After a bind: the helmet connected at once must advertise this name.
    void setBoundBlueName(const std::string& name) { m_boundBlueName = name; }
    // Forgets the helmet confirmed before (unbinding).
    static void forgetTrustedHelmet();

    // Starts a search for the helmet advertising `helmetName` (none when empty or in phone mode)
    // and for a button unless one is connected. `code`: the binding code that came with it (a
    // found device is then connected at once); in phone mode the button is connected at once
    // too. False when nothing is left to seek (no scan is started).
    bool search(const std::string& helmetName, const std::string& code, bool phoneMode);
    void stopSearch();
    bool isSearching() const { return !m_seekHelmet.empty() || m_seekButton; }

    // Connects a found device as the user asked (its failure is reported as asked).
    void connect(ble::Peripheral& device);
    // The same for the button, remembering the name it advertised.
    void connectButton(ble::Peripheral& device, const std::string& name);
    // Cancels the device's link, takes it off the reconnect list and forgets it and its
    // characteristics.
    void forget(Device which);

    // A frame to the device's write characteristic when the device is connected and that
    // characteristic known; true when it was queued.
    bool send(Device which, const std::string& frame);

    // The heartbeat: every 6 s while it runs, the helmet (when connected) is sent its query
    // frames and the time; started when absent.
    std::shared_ptr<core::Timer> heartbeat();
    void stopHeartbeat();
    bool heartbeatRunning() const { return m_heartbeat != nullptr; }
    void sendHeartBeat();

private:
    explicit DeviceSession(std::weak_ptr<Observer> observer);
    void installBlocks();
    void installConnectionBlocks();
    void discovered(ble::Peripheral& device, const std::map<std::string, std::string>& advertisement);
    void connected(ble::Peripheral& device);
    void connectFailed(ble::Peripheral& device);
    void disconnected();
    void characteristicsFound(ble::Peripheral& device, ble::Service& service);
    void valueUpdated(ble::Peripheral& device, ble::Characteristic& characteristic);
    void searchMatched();
    bool isHelmet(const ble::Peripheral& device) const { return m_helmet && m_helmet.get() == &device; }
    bool isButton(const ble::Peripheral& device) const { return m_button && m_button.get() == &device; }
    std::string trustedHelmetIdentifier() const;
    void trustHelmet(const ble::Peripheral& device);
    bool askedToConnect(const ble::Peripheral& device) const;
    // Whether the device's answered attempt was asked for; it is no longer pending.
    bool answerAsked(const ble::Peripheral& device);
    std::shared_ptr<Observer> observer() const { return m_observer.lock(); }

    std::weak_ptr<Observer> m_observer;
    std::unique_ptr<GJLightBlueTooth> m_link;
    long m_status = 0;
    std::shared_ptr<ble::Peripheral> m_helmet, m_button;
    std::shared_ptr<ble::Characteristic> m_helmetWrite, m_helmetRead, m_buttonWrite, m_buttonRead;
    std::string m_buttonName;
    std::string m_matchCode;
    // The search under way: the helmet's advertised name sought (empty: none) and whether a
    // button is sought; the binding code that came with it; phone mode.
    std::string m_seekHelmet;
    bool m_seekButton = false;
    std::string m_searchCode;
    bool m_phoneMode = false;
    std::string m_boundBlueName;
    bool m_onConnectPending = false;
    // Until the first connection the user asks for, links made or failed are only logged.
    bool m_connectionBlocks = false;
    // Connections the user asked for and not yet answered: only their failure is told as asked.
    std::vector<std::weak_ptr<ble::Peripheral>> m_askedToConnect;
    std::shared_ptr<core::Timer> m_heartbeat;
};
