// The simulated radio as a central sees it: the state first, devices appearing, links made
// after their delay and lost with the radio, writes heard and answered, frames to a device
// without a link lost.
#include "TestClock.h"

#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every event of the central and its peripherals, in order.
struct Recorder : ble::CentralManagerDelegate, ble::PeripheralDelegate {
    // Texts are compared whole and in order, so tests clear this list before the part they check.
    std::vector<std::string> events;
    // Holds a strong reference, so the peripheral stays usable after the scan has stopped. Each
    // discovery replaces it.
    std::shared_ptr<ble::Peripheral> seen;
    // Stays null until characteristics have been discovered, so a test that finds it set knows the
    // discovery got that far.
    std::shared_ptr<ble::Characteristic> write;
    std::vector<ble::Bytes> values;

    // The state goes in as its number: 5 is what a new central reports with the radio on, 4
    // follows switching it off.
    void centralManagerDidUpdateState(ble::CentralManager& c) override { events.push_back("state " + std::to_string(int(c.state()))); }
    void didDiscoverPeripheral(ble::CentralManager&, ble::Peripheral& p, const std::map<std::string, std::string>& ad, double) override
    {
        // at() throws when the advertisement carries no local name, so such a device cannot pass
        // unnoticed.
        events.push_back("found " + p.name() + " " + ad.at("kCBAdvDataLocalName"));
        seen = p.shared_from_this();
    }
    void didConnectPeripheral(ble::CentralManager&, ble::Peripheral& p) override { events.push_back("connected " + p.name()); }
    void didFailToConnectPeripheral(ble::CentralManager&, ble::Peripheral& p, const std::optional<ble::Error>&) override
    {
        events.push_back("failed " + p.name());
    }
    void didDisconnectPeripheral(ble::CentralManager&, ble::Peripheral& p, const std::optional<ble::Error>& e) override
    {
        // The message is added only when there is an error, which tells a lost link, "lost KV-1
        // (the link was lost)", from a cancelled one, "lost KV-1".
        events.push_back("lost " + p.name() + (e ? " (" + e->message + ")" : ""));
    }
    void didDiscoverServices(ble::Peripheral& p, const std::optional<ble::Error>&) override
    {
        // Asks for the characteristics of each service at once, so a single discoverServices() in
        // a test runs through to the characteristics.
        for (auto& s : p.services())
            p.discoverCharacteristics(*s);
    }
    void didDiscoverCharacteristicsForService(ble::Peripheral& p, ble::Service& s, const std::optional<ble::Error>&) override
    {
        for (auto& c : s.characteristics()) {
            if (c->UUID() == ble::kWriteCharacteristicUuid)
                write = c;
            // Notifications are turned on during discovery, before a test writes its first frame,
            // and what arrives is collected in values.
            if (c->UUID() == ble::kNotifyCharacteristicUuid)
                p.setNotifyValue(true, *c);
        }
    }
    void didUpdateValueForCharacteristic(ble::Peripheral&, ble::Characteristic& c, const std::optional<ble::Error>&) override
    {
        values.push_back(c.value());
    }
};

class SimulatedRadio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The radio is shared by all tests in the process, so devices and power state of an
        // earlier test are cleared before the central is made.
        ble::SimulatedRadio::reset();
        central = ble::CentralManager::create(recorder);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the central goes first, then the radio it was using is reset.
        central.reset();
        ble::SimulatedRadio::reset();
    }
    ble::SimulatedRadio& radio() { return ble::SimulatedRadio::shared(); }
    std::shared_ptr<ble::SimulatedHelmet> addHelmet(double after = 0)
    {
        // 0x0A is the byte that the frame test expects at the end of the helmet's report. With
        // after = 1.0 the helmet is not yet found at 0.5 and is found by 1.1.
        auto helmet = std::make_shared<ble::SimulatedHelmet>("KV-1", "helmet-1", ble::Bytes { 1, 2, 3, 4, 5, 6 }, 0x0A);
        radio().add(helmet, after);
        return helmet;
    }
    // Scans, connects what it saw and discovers its characteristics.
    void link()
    {
        central->scanForPeripherals();
        time.advance(0.01);
        // A failed ASSERT returns from link() only, not from the test that called it.
        ASSERT_TRUE(recorder->seen);
        central->stopScan();
        // The delegate must be set before services are asked for, since the recorder's callbacks
        // carry the discovery on.
        recorder->seen->setDelegate(recorder);
        central->connectPeripheral(*recorder->seen);
        // The extra 0.01 goes past the end of the delay, so the link is up before discovery
        // begins.
        time.advance(ble::SimulatedRadio::ConnectDelay + 0.01);
        recorder->seen->discoverServices();
        time.advance(0.01);
        ASSERT_TRUE(recorder->write);
    }

    // Declared first and therefore destroyed last, after the recorder and the central. Tests move
    // this clock by hand with advance().
    testing_support::VirtualTime time;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ble::CentralManager> central;
};

TEST_F(SimulatedRadio, ACentralHearsTheStateFirstAndDevicesWhenTheyAppear)
{
    addHelmet(1.0);
    central->scanForPeripherals();
    time.advance(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "state 5" })) << "nothing advertises yet";
    time.advance(0.6);
    EXPECT_EQ(recorder->events.back(), "found KV-1 KV-1");
    central->stopScan();
    radio().add(std::make_shared<ble::SimulatedButton>("KBL-1", "button-1"));
    time.advance(1);
    EXPECT_EQ(recorder->events.back(), "found KV-1 KV-1") << "a stopped scan hears nothing";
}

TEST_F(SimulatedRadio, ALinkTakesItsDelayAndAFrameIsAnsweredAfterItsOwn)
{
    auto helmet = addHelmet();
    central->scanForPeripherals();
    time.advance(0.01);
    ASSERT_TRUE(recorder->seen);
    recorder->seen->setDelegate(recorder);
    central->connectPeripheral(*recorder->seen);
    // Stops 0.01 short of the delay, and the next step of 0.02 crosses it, so both sides of the
    // limit are checked.
    time.advance(ble::SimulatedRadio::ConnectDelay - 0.01);
    EXPECT_EQ(recorder->seen->state(), ble::PeripheralState::Connecting);
    time.advance(0.02);
    EXPECT_EQ(recorder->seen->state(), ble::PeripheralState::Connected);
    EXPECT_EQ(recorder->events.back(), "connected KV-1");
    EXPECT_TRUE(recorder->seen->services().empty()) << "nothing is discovered unasked";

    recorder->seen->discoverServices();
    time.advance(0.01);
    ASSERT_TRUE(recorder->write);
    recorder->seen->writeValue({ 0xBE, 0xBB, 0x02, 0x02, 0x06 }, *recorder->write, ble::WriteType::WithoutResponse);
    // The clock has not moved since the write: the helmet has the frame at once, and only its
    // answer waits for AnswerDelay.
    ASSERT_EQ(helmet->frames().size(), 1u);
    time.advance(ble::SimulatedRadio::AnswerDelay - 0.01);
    EXPECT_TRUE(recorder->values.empty());
    time.advance(0.02);
    ASSERT_EQ(recorder->values.size(), 1u);
    EXPECT_EQ(recorder->values[0], (ble::Bytes { 0xBB, 0xBE, 0x02, 0x05, 0x0A })) << "the battery report";
}

TEST_F(SimulatedRadio, TheRadioGoingOffLosesEveryLinkAndRefusesNewOnes)
{
    auto helmet = addHelmet();
    link();
    recorder->events.clear();
    radio().setPoweredOn(false);
    EXPECT_EQ(recorder->seen->state(), ble::PeripheralState::Disconnected) << "at once";
    time.advance(0.01);
    // The order matters: the lost link is reported before the new state.
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "lost KV-1 (the radio was switched off)", "state 4" }));
    EXPECT_EQ(central->state(), ble::ManagerState::PoweredOff);

    // Nothing goes out or comes in without a link.
    recorder->seen->writeValue({ 0xBE, 0xBB, 0x02, 0x02, 0x06 }, *recorder->write, ble::WriteType::WithoutResponse);
    // The other direction: the write above must not reach the helmet, and this notification must
    // not reach the recorder. link() writes no frame, so both lists must still be empty.
    helmet->notify({ 0x01 });
    time.advance(1);
    EXPECT_TRUE(helmet->frames().empty());
    EXPECT_TRUE(recorder->values.empty());

    recorder->events.clear();
    central->connectPeripheral(*recorder->seen);
    time.advance(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "failed KV-1" }));
    radio().setPoweredOn(true);
    // The peripheral found before the radio went off can be connected again without another scan.
    central->connectPeripheral(*recorder->seen);
    time.advance(1);
    EXPECT_EQ(recorder->events.back(), "connected KV-1");
}

TEST_F(SimulatedRadio, ALostLinkCanBeMadeAgainAndACancelIsReportedWithoutAnError)
{
    addHelmet();
    link();
    recorder->events.clear();
    // drop() tells whether there was a link to lose: true once, then false for the same device,
    // and false for a name that was never added.
    EXPECT_TRUE(radio().drop("KV-1"));
    EXPECT_FALSE(radio().drop("KV-1")) << "no link left to lose";
    EXPECT_FALSE(radio().drop("KV-9"));
    time.advance(0.01);
    central->connectPeripheral(*recorder->seen);
    // Must be longer than ConnectDelay, because the expected list has "connected KV-1" before the
    // cancel.
    time.advance(0.2);
    central->cancelPeripheralConnection(*recorder->seen);
    time.advance(0.01);
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "lost KV-1 (the link was lost)", "connected KV-1", "lost KV-1" }));
}

}
