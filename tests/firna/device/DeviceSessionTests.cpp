// The device tab's Bluetooth session on its own, over the simulated radio and the virtual
// clock: both devices found and connected, frames out and reports in, a lost link made again,
// the radio off and on, and the heartbeat.
#include "AppHarness.h"

#include "firna/common/StringCategory.h"
#include "firna/device/DeviceSession.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/bluetooth/SimulatedRadio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Device = DeviceSession::Device;

// What the session told, in order; found devices are confirmed at once.
struct Recorder : DeviceSession::Observer {
    std::vector<std::string> events;
    std::vector<FNHelmetFrames::Report> helmetReports, buttonReports;
    // Weak, so the recorder never keeps the session alive. While it is unset, lock() gives null
    // and a found device is only noted, not connected; the last test relies on that.
    std::weak_ptr<DeviceSession> session;
    int linkChanges = 0, beats = 0;

    static const char* nameOf(Device d) { return d == Device::Helmet ? "helmet" : "button"; }
    void sessionLinksChanged() override { ++linkChanges; }
    // The event is noted before connecting, so a find stays ahead of whatever the connect call
    // brings about.
    void sessionFound(Device d, ble::Peripheral& p, const std::string& name) override
    {
        events.push_back(std::string("found ") + nameOf(d) + " " + name);
        if (auto s = session.lock())
            d == Device::Button ? s->connectButton(p, name) : s->connect(p);
    }
    void sessionSearchMatched() override { events.push_back("matched"); }
    void sessionConnected(Device d) override { events.push_back(std::string("connected ") + nameOf(d)); }
    void sessionConnectFailed(Device d, bool asked) override { events.push_back(std::string("failed ") + nameOf(d) + (asked ? " asked" : "")); }
    // Reports are kept apart by sender, so a test can tell that one came from the right device.
    void sessionReport(Device d, const FNHelmetFrames::Report& r) override { (d == Device::Helmet ? helmetReports : buttonReports).push_back(r); }
    void sessionHeartbeat() override { ++beats; }
};

// Every frame the device received, oldest first, as lower-case hex; this is why A1B2C3D4E5F6 is
// compared as a1b2c3d4e5f6.
std::vector<std::string> frames(const ble::SimulatedDevice& device)
{
    std::vector<std::string> out;
    for (auto& f : device.frames())
        out.push_back(convertDataToHexStr(f.bytes));
    return out;
}

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The radio is shared by the whole process, so it is reset before the session is created
        // and again once the session is gone.
        ble::SimulatedRadio::reset();
        // Must be stored before the helmet connects: the last on-connect frame ends with the
        // number's last four digits, one to a byte, so 5678 goes out as 05060708.
        LPUserDefaults::saveValue("13900005678", "userPhone");
        session = DeviceSession::create(recorder);
        // Set before the clock moves, or a find could reach the recorder while it has no session
        // to connect with.
        recorder->session = session;
        session->setMatchCode("KV-0007");
        app.advance(0.01); // the central's first state
    }
    void TearDown() override
    {
        session.reset();
        ble::SimulatedRadio::reset();
    }
    // Both devices advertising, found by one search and connected.
    void connectBoth()
    {
        radio().add(helmet);
        radio().add(button);
        ASSERT_TRUE(session->search("KV-0007", "", false));
        // Five seconds cover the links and the helmet's on-connect frames too: five frames 0.6 s
        // apart need 2.4 s from first to last. Counts taken after this call therefore start from a
        // settled queue.
        app.advance(5);
        // 2 means the link is made. The tests below also meet 1, a link being asked for, and 0, no
        // link and no attempt.
        ASSERT_EQ(session->helmetState(), 2);
        ASSERT_EQ(session->buttonState(), 2);
    }
    static ble::SimulatedRadio& radio() { return ble::SimulatedRadio::shared(); }

    // Declared first, so the harness with its virtual clock is built before the other members and
    // destroyed after them.
    testing_support::AppHarness app;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<DeviceSession> session;
    // The last argument is the battery byte; 0x0A comes back in a report as the text "0A".
    std::shared_ptr<ble::SimulatedHelmet> helmet = std::make_shared<ble::SimulatedHelmet>("KV-0007", "helmet-1", ble::Bytes { 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6 }, 0x0A);
    std::shared_ptr<ble::SimulatedButton> button = std::make_shared<ble::SimulatedButton>("KBL-100", "button-1");
};

TEST_F(Session, ConnectsBothDevicesFramesGoOutAndReportsComeIn)
{
    // 5 is the powered-on state and 4, met in the next test, the powered-off one, numbered as in
    // Core Bluetooth.
    EXPECT_EQ(session->bluetoothStatus(), 5);
    connectBoth();
    EXPECT_FALSE(session->isSearching()) << "everything sought was found";
    // The recorder connects each device from inside sessionFound, yet both "connected" events
    // follow both finds: a link takes time and is not made within the call.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "found helmet KV-0007", "matched", "found button KBL-100", "matched", "connected helmet", "connected button" }));
    EXPECT_EQ(session->smartDeviceName(), "KBL-100");
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "1");
    // The on-connect frames waited for the write characteristic; the last carries the phone's digits.
    EXPECT_EQ(frames(*helmet), (std::vector<std::string> { "bebb020101", "bebb020201", "bebb020206", "bebb020a00", "bebb050205060708" }));

    // Frames out, each to its own device; reports in, each from its own.
    recorder->helmetReports.clear();
    // A true result does not mean the frame has arrived; it is looked for only after the clock has
    // moved.
    EXPECT_TRUE(session->send(Device::Helmet, FNHelmetFrames::ConnectQuery));
    EXPECT_TRUE(session->send(Device::Button, "A1B2C3D4E5F6"));
    button->press();
    app.advance(2);
    EXPECT_EQ(frames(*helmet).back(), "bebb020206");
    EXPECT_EQ(frames(*button), (std::vector<std::string> { "a1b2c3d4e5f6" }));
    // The on-connect frames include this same query, bebb020206. With the earlier reports cleared,
    // the single one here answers the query just sent.
    ASSERT_EQ(recorder->helmetReports.size(), 1u);
    EXPECT_EQ(recorder->helmetReports[0].battery, "0A");
    ASSERT_EQ(recorder->buttonReports.size(), 1u);
    EXPECT_TRUE(recorder->buttonReports[0].buttonDown);

    // Forgotten: no frame goes, no link is made again.
    session->forget(Device::Button);
    EXPECT_FALSE(session->button());
    EXPECT_FALSE(session->send(Device::Button, "FC"));
    app.advance(1);
    // The one frame is the one sent before the button was forgotten.
    EXPECT_EQ(button->frames().size(), 1u);
}

TEST_F(Session, ALostLinkIsMadeAgainAndTheRadioComingBackReconnectsBothWithoutAFailure)
{
    connectBoth();
    // Counts are compared with this one, as the first connection has already put its five frames
    // in the list.
    const size_t sent = helmet->frames().size();
    recorder->events.clear();

    ASSERT_TRUE(radio().drop("KV-0007"));
    // Long enough for the loss to be told, too short for the new link to be made, so the state is
    // caught at 1.
    app.advance(0.01);
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
    EXPECT_EQ(session->helmetState(), 1) << "asked again at once";
    app.advance(5);
    EXPECT_EQ(session->helmetState(), 2);
    EXPECT_EQ(session->buttonState(), 2) << "the button kept its link";
    EXPECT_EQ(helmet->frames().size(), sent + 5) << "the on-connect frames again";

    radio().setPoweredOn(false);
    app.advance(2);
    EXPECT_EQ(session->bluetoothStatus(), 4);
    EXPECT_EQ(session->helmetState(), 0);
    EXPECT_EQ(session->buttonState(), 0) << "no attempt while the radio is off";
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
    radio().setPoweredOn(true);
    app.advance(2);
    EXPECT_EQ(session->helmetState(), 2);
    EXPECT_EQ(session->buttonState(), 2);
    // The events were cleared after the first connection: the first entry is the dropped helmet
    // coming back, the other two are both devices after the radio's return.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "connected helmet", "connected helmet", "connected button" }))
        << "reconnections only: no failure, nothing found again";
}

TEST_F(Session, AnotherHelmetWithTheConfirmedNameWaitsForTheUserAndTheHeartbeatBeatsWhileConnected)
{
    connectBoth();
    // A binding code connects the confirmed helmet at once; another device of that name is only found.
    session->forget(Device::Helmet);
    // Same name as the fixture's helmet but another identifier, helmet-2 against helmet-1, so the
    // name alone cannot tell them apart.
    auto stranger = std::make_shared<ble::SimulatedHelmet>("KV-0007", "helmet-2", ble::Bytes { 1, 2, 3, 4, 5, 6 }, 0x64);
    ble::SimulatedRadio::reset();
    session.reset();
    radio().add(stranger);
    // This recorder is never given the session, so it confirms nothing. A link made before the
    // explicit connect below would be the session's own doing.
    auto cautious = std::make_shared<Recorder>();
    session = DeviceSession::create(cautious);
    session->setMatchCode("KV-0007");
    app.advance(0.01);
    ASSERT_TRUE(session->search("KV-0007", "12345", false));
    app.advance(1);
    ASSERT_FALSE(cautious->events.empty());
    EXPECT_EQ(cautious->events[0], "found helmet KV-0007") << "not connected unasked";
    EXPECT_EQ(session->helmetState(), 0);
    session->connect(*session->helmet());
    // Also lets the on-connect frames drain, so that they are not counted among the beat's.
    app.advance(5);
    ASSERT_EQ(session->helmetState(), 2);

    session->heartbeat();
    const size_t before = stranger->frames().size();
    // One interval for the beat and 2 s for its three frames, 0.6 s apart, without reaching a
    // second beat.
    app.advance(DeviceSession::HeartbeatSeconds + 2);
    EXPECT_EQ(cautious->beats, 1);
    // The third frame sets the clock; it is only counted here, while the two queries before it are
    // compared in full.
    ASSERT_EQ(stranger->frames().size(), before + 3);
    EXPECT_EQ(frames(*stranger)[before], "bebb020207");
    EXPECT_EQ(frames(*stranger)[before + 1], "bebb020206");
    session->stopHeartbeat();
    EXPECT_FALSE(session->heartbeatRunning());
    app.advance(DeviceSession::HeartbeatSeconds * 2);
    EXPECT_EQ(cautious->beats, 1);
}

}
