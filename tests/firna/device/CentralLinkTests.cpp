// The central link over the simulated radio: scan, connect, discovery, the write queue, the
// reconnect list, and the simulated helmet and button answering.
#include "firna/device/GJLightBlueTooth.h"

#include "TestClock.h"
#include "firna/device/FNHelmetFrames.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Drives a GJLightBlueTooth against the simulated radio under a virtual clock. SetUp registers
// blocks that turn the link's callbacks into strings in events, keep the first peripheral found
// and store the AE01 and AE02 characteristics. Most tests add a device, call connectFound to reach
// the connected state, act on the link or the device, advance the clock and then compare events,
// values or the frames the helmet received. Callbacks arrive through the main run loop, so a test
// has to advance the clock before it can see them.
class CentralLink : public ::testing::Test {
protected:
    testing_support::VirtualTime time;
    std::unique_ptr<GJLightBlueTooth> link;
    std::vector<std::string> events;
    std::shared_ptr<ble::Peripheral> found;
    std::shared_ptr<ble::Characteristic> write, notify;

    void SetUp() override
    {
        // The run loop and the radio are shared by the whole process, so both are reset before the
        // link is built; otherwise work left by an earlier test could show up in this one's
        // events.
        core::RunLoop::main().reset();
        ble::SimulatedRadio::reset();
        link = std::make_unique<GJLightBlueTooth>();
        link->setBlockWhenCentralManagerStatusUpdate([this](ble::CentralManager& c) { events.push_back("state " + std::to_string(int(c.state()))); });
        link->setBlockWhenDiscoverPeriperals([this](ble::CentralManager&, ble::Peripheral& p, const auto&, double) {
            events.push_back("found " + p.name());
            // Only the first peripheral is kept, so with two devices on the radio found stays the
            // earlier one. The shared pointer keeps it usable after the block returns.
            if (!found)
                found = p.shared_from_this();
        });
        link->setBlockWhenSccuessConnectToPeriperal([this](ble::CentralManager&, ble::Peripheral& p) {
            events.push_back("connected " + p.name() + " services " + std::to_string(p.services().size()));
        });
        link->setBlockWhenCancelConnectToPeriperal([this](ble::CentralManager&, ble::Peripheral& p, const auto&) { events.push_back("disconnected " + p.name()); });
        link->setBlockWhenDiscoverServices([this](ble::Peripheral&, const auto&) { events.push_back("services"); });
        link->setBlockWhenDiscoverCharacteristics([this](ble::Peripheral& p, ble::Service& s, const auto&) {
            events.push_back("characteristics");
            for (auto& c : s.characteristics()) {
                if (c->UUID() == "AE01")
                    write = c;
                if (c->UUID() == "AE02") {
                    notify = c;
                    // A Bluetooth peripheral sends notifications only to a central that has
                    // subscribed, so the answers collected in values depend on this call.
                    p.setNotifyValue(true, *c);
                }
            }
        });
        link->setBlockWhenDidUpdateValueForCharacteritics([this](ble::Peripheral& p, ble::Characteristic& c, const auto&) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "events come on the main loop";
            events.push_back("value " + p.name() + " " + std::to_string(c.value().size()));
            values.push_back(c.value());
        });
    }
    void TearDown() override
    {
        // The link goes first because its blocks capture this fixture and because it works on the
        // radio and loop that are reset next.
        link.reset();
        ble::SimulatedRadio::reset();
        core::RunLoop::main().reset();
    }
    std::shared_ptr<ble::SimulatedHelmet> addHelmet(const std::string& name = "HX-01")
    {
        // These bytes come back in the helmet's answers as hex text: the six as mac "A1B2C3D4E5F6"
        // and 0x64 as battery "64", not decimal 100.
        auto helmet = std::make_shared<ble::SimulatedHelmet>(name, "id-" + name, ble::Bytes { 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6 }, 0x64);
        ble::SimulatedRadio::shared().add(helmet);
        return helmet;
    }
    // Needs a device on the radio beforehand. The first 0.01 s delivers the scan result, the next
    // 0.2 s covers the connection and the discovery that fills write and notify. It returns void
    // because the ASSERT macros require that.
    void connectFound()
    {
        link->scan();
        time.advance(0.01);
        ASSERT_TRUE(found);
        link->stopScan();
        link->connectWithPeripheral(*found);
        time.advance(0.2);
        ASSERT_TRUE(write && notify);
    }
    std::thread::id mainThread = std::this_thread::get_id();
    // Raw notification payloads in order of arrival, from whichever peripheral is connected; tests
    // decode them with FNHelmetFrames::receive.
    std::vector<ble::Bytes> values;
};

TEST_F(CentralLink, ScanConnectDiscoverInTheirOrderOnTheMainLoop)
{
    addHelmet();
    // The second argument delays the button by 1 s, so it is absent after the first 0.01 s and
    // present at 1.01 s.
    ble::SimulatedRadio::shared().add(std::make_shared<ble::SimulatedButton>("KBL-7", "id-b"), 1.0);
    link->scan();
    time.advance(0.01);
    // 5 is the Core Bluetooth number for a powered-on manager.
    EXPECT_EQ(events, (std::vector<std::string> { "state 5", "found HX-01" }));
    time.advance(1.0);
    EXPECT_EQ(events.back(), "found KBL-7") << "a device that appears later is seen when it does";
    link->stopScan();
    events.clear();
    link->connectWithPeripheral(*found);
    // The state changes within the connect call itself, before the clock moves; the blocks run
    // later.
    EXPECT_EQ(found->state(), ble::PeripheralState::Connecting);
    time.advance(0.2);
    // "services 0" shows that the peripheral's service list is still empty when the connected
    // block runs.
    EXPECT_EQ(events, (std::vector<std::string> { "connected HX-01 services 0", "services", "characteristics" }))
        << "the connection is reported before any discovery";
    EXPECT_EQ(found->state(), ble::PeripheralState::Connected);
}

TEST_F(CentralLink, WritesLeaveInOrderSixTenthsOfASecondApartAndTheHelmetAnswers)
{
    auto helmet = addHelmet();
    connectFound();
    // Taken right before the first send, so the three frames are expected at offsets 0, 0.6 and
    // 1.2 s; the 2 s advance below covers them all.
    const double start = ble::SimulatedRadio::shared().timeSinceStart();
    for (const char* frame : { "BEBB020206", "BEBB020208", "ABC" })
        link->sendDataToPeriperal(*found, *write, frame, 1);
    EXPECT_EQ(link->LBTCentralManager->pendingWrites(), 2u) << "the call returns at once; one frame is out";
    time.advance(2.0);
    ASSERT_EQ(helmet->frames().size(), 3u);
    EXPECT_EQ(helmet->frames()[0].bytes, (ble::Bytes { 0xBE, 0xBB, 0x02, 0x02, 0x06 }));
    EXPECT_EQ(helmet->frames()[2].bytes, (ble::Bytes { 0x0A, 0xBC })) << "an odd digit count makes a first byte of one digit";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(helmet->frames()[i].time - start, 0.6 * double(i), 1e-6) << i; // the clock counts from 2024
    // Three frames give two values: BEBB020206 is answered with the battery, BEBB020208 with the
    // mac, and the two bytes of "ABC" with nothing.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(FNHelmetFrames::receive(values[0], false).battery, "64");
    EXPECT_EQ(FNHelmetFrames::receive(values[1], false).mac, "A1B2C3D4E5F6");
}

TEST_F(CentralLink, AFrameForAPeripheralStillConnectingIsDropped)
{
    auto helmet = addHelmet();
    connectFound();
    auto shared = found;
    link->cancelConnectWithPeripheral(*found);
    time.advance(0.01);
    link->connectWithPeripheral(*found);
    EXPECT_EQ(found->state(), ble::PeripheralState::Connecting);
    EXPECT_FALSE(link->sendIfConnected(found, write, "BEBB020201"));
    EXPECT_FALSE(link->sendIfConnected(found, nullptr, "BEBB020201"));
    time.advance(1.0);
    // By now the link is up again, so an empty list proves that the refused frames were dropped
    // and not kept for later sending.
    EXPECT_TRUE(helmet->frames().empty());
    EXPECT_TRUE(link->sendIfConnected(found, write, "BEBB020201"));
    time.advance(0.1);
    EXPECT_EQ(helmet->frames().size(), 1u);
}

TEST_F(CentralLink, AListedPeripheralIsConnectedAgainAtOnceWhenItsLinkDrops)
{
    addHelmet();
    connectFound();
    link->addReconnectPeriphearal(*found);
    // Added twice on purpose: the list must hold a peripheral once, hence the size of 1.
    link->addReconnectPeriphearal(*found);
    EXPECT_EQ(link->LBTCentralManager->reConnectDeviceArray.size(), 1u);
    events.clear();
    ASSERT_TRUE(ble::SimulatedRadio::shared().drop("HX-01"));
    time.advance(0.01);
    EXPECT_EQ(events, (std::vector<std::string> { "disconnected HX-01" }));
    EXPECT_EQ(found->state(), ble::PeripheralState::Connecting) << "asked again at once";
    time.advance(0.2);
    EXPECT_EQ(found->state(), ble::PeripheralState::Connected);

    link->deleteReconnectPeriphearal(*found);
    EXPECT_TRUE(link->LBTCentralManager->reConnectDeviceArray.empty());
    events.clear();
    ble::SimulatedRadio::shared().drop("HX-01");
    // A listed peripheral was connected again within 0.21 s, so a full second without a change
    // shows that no attempt was made.
    time.advance(1.0);
    EXPECT_EQ(events, (std::vector<std::string> { "disconnected HX-01" }));
    EXPECT_EQ(found->state(), ble::PeripheralState::Disconnected) << "an unlisted peripheral is only reported";
}

TEST_F(CentralLink, PowerOffIsLoggedAndReportedAndTheButtonIsHeard)
{
    // This is the only device on the radio, so found is the button here and not a helmet.
    ble::SimulatedRadio::shared().add(std::make_shared<ble::SimulatedButton>("KBL-7", "id-b"));
    connectFound();
    auto button = ble::SimulatedRadio::shared().deviceAs<ble::SimulatedButton>("KBL-7");
    button->press();
    button->release();
    time.advance(0.01);
    ASSERT_EQ(values.size(), 2u);
    // The second argument is true for bytes from the button and false for bytes from the helmet,
    // as in the write queue test.
    EXPECT_TRUE(FNHelmetFrames::receive(values[0], true).buttonDown);
    EXPECT_TRUE(FNHelmetFrames::receive(values[1], true).buttonUp);

    core::LogCapture log;
    events.clear();
    ble::SimulatedRadio::shared().setPoweredOn(false);
    time.advance(0.01);
    EXPECT_TRUE(log.contains("CBManagerStatePoweredOff"));
    // 4 is the powered-off state. The two events are searched for separately because their order
    // is not part of the check.
    EXPECT_NE(std::find(events.begin(), events.end(), "state 4"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "disconnected KBL-7"), events.end());
}

TEST_F(CentralLink, AListedPeripheralLostWithTheRadioIsNotAskedForUntilItIsBack)
{
    addHelmet();
    connectFound();
    link->addReconnectPeriphearal(*found);
    bool failed = false;
    link->setBlockWhenFailConnectToPeriperal([&](ble::CentralManager&, ble::Peripheral&, const auto&) { failed = true; });
    ble::SimulatedRadio::shared().setPoweredOn(false);
    time.advance(1.0);
    // After a plain drop a listed peripheral is Connecting at once; here the radio itself is off,
    // so it has to stay Disconnected, and the fail block must not run either.
    EXPECT_EQ(found->state(), ble::PeripheralState::Disconnected) << "no attempt while the radio is off";
    EXPECT_FALSE(failed);
}

TEST_F(CentralLink, SignalStrengthIsReadOnRequestAndKeptWithThePeripheral)
{
    addHelmet();
    connectFound();
    std::optional<double> heard;
    link->setBlockWhenDidUpdateRSSI([&](ble::Peripheral&, double value, const auto&) { heard = value; });
    link->readRSSIWithPeriperal(*found);
    EXPECT_FALSE(heard) << "it comes on the main loop";
    time.advance(0.01);
    EXPECT_EQ(heard, -55);
    // The callback's value and the kept value are separate: -55 was reported, yet rssi stays empty
    // until setRssi stores something, and nullopt clears it again.
    EXPECT_FALSE(rssi(*found)) << "nothing sets the kept value by itself";
    setRssi(*found, -60);
    EXPECT_EQ(rssi(*found), -60);
    setRssi(*found, std::nullopt);
    EXPECT_FALSE(rssi(*found));
}

TEST_F(CentralLink, TheLogNeverShowsTheMacOrThePhoneDigits)
{
    addHelmet();
    connectFound();
    core::LogCapture log;
    link->sendDataToPeriperal(*found, *write, "BEBB050205060708", 1);
    link->sendDataToPeriperal(*found, *write, "BEBB020208", 1);
    link->sendDataToPeriperal(*found, *write, "A1B2C3D4E5F6", 1);
    // At 0.6 s apart the last frame leaves after 1.2 s, so 3 s also leaves time for the answer
    // that carries the mac to pass through the logging code.
    time.advance(3);
    EXPECT_FALSE(log.contains("05060708")) << log.text();
    EXPECT_FALSE(log.contains("a1b2c3d4e5f6")) << log.text();
    EXPECT_FALSE(log.contains("A1B2C3D4E5F6")) << log.text();
    // An ordinary frame must still be logged in full, which also proves that the capture was
    // working during the negative checks above.
    EXPECT_TRUE(log.contains("发送数据 = BEBB020208"));
}

}
