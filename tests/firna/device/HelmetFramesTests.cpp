// The helmet and button protocol: every frame the app builds and every report it reads.
#include "firna/device/FNHelmetFrames.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace FNHelmetFrames;

// Pins the exact hex text of the commands: upper case, no separators. Builders that can refuse
// their input return an optional, which the table dereferences for valid input and the lines after
// it expect to be empty for invalid input.
TEST(HelmetFrames, CommandsAsTheProtocolTableGivesThem)
{
    // Colour parts are clamped to 0 to 1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and
    // so 7F, 0.999 gives 254.7 and so FE, 2.0 gives FF and -1 gives 00. A phone number contributes
    // its last four digits, one byte each, so 5678 becomes 05060708.
    struct Case {
        const char* what;
        std::string frame;
        const char* expected;
    } cases[] = {
        { "beginner", *lightModeFrame(1), "BEBB0101" },
        { "music", *lightModeFrame(3), "BEBB0103" },
        { "level 12", levelModeFrame(12), "BEBB02030C" },
        { "level 0", levelModeFrame(0), "BEBB020300" },
        { "level 255", levelModeFrame(255), "BEBB0203FF" },
        { "colour 1, 0.5, 0", customColourFrame(1.0, 0.5, 0), "BEBB0402FF7F00" },
        { "colour out of range", customColourFrame(2.0, -1, 0.999), "BEBB0402FF00FE" },
        { "phone 5678", *phoneDigitsFrame("13912345678"), "BEBB050205060708" },
        { "pairing", pairingCommand("A1B2C3D4E5F6"), "A1B2C3D4E5F6" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.frame, c.expected);
    }
    // 0 and 4 lie just outside the accepted modes 1 to 3.
    EXPECT_FALSE(lightModeFrame(0));
    EXPECT_FALSE(lightModeFrame(4));
    // Ten digits, twelve digits, nothing, and eleven characters ending in a letter. Connecting
    // still sends its four fixed frames; just the phone frame is left out.
    for (const char* phone : { "1391234567", "139123456789", "", "1391234567x" }) {
        SCOPED_TRACE(phone);
        EXPECT_FALSE(phoneDigitsFrame(phone));
        EXPECT_EQ(onConnectFrames(phone), (std::vector<std::string> { "BEBB020101", "BEBB020201", "BEBB020206", "BEBB020A00" }));
    }
    // With a valid number the phone frame comes after the fixed ones.
    EXPECT_EQ(onConnectFrames("13912345678").back(), "BEBB050205060708");
    EXPECT_EQ(lightSequence("BEBB0102"), (std::vector<TimedFrame> { { 0, "BEBB0100" }, { 0.5, "BEBB0102" } }));
    EXPECT_EQ(positioningSequence(true), (std::vector<TimedFrame> { { 0, "BEBB020401" }, { 0.2, "BEBB020204" } }));
    EXPECT_EQ(positioningSequence(false).front().frame, "BEBB020400");
}

// The frame carries local time, one byte each for the year less 2000, month, day, hour, minute and
// second, so the result depends on the zone set here. In TZ syntax CST-8 means eight hours ahead
// of UTC.
TEST(HelmetFrames, TimeSyncFromThePhonesCalendar)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv points to; afterwards the pointer
    // serves only as a null test.
    std::string kept = old ? old : "";
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    // 2025-03-09 07:05:09 and 2031-12-31 23:59:59 in Beijing.
    EXPECT_EQ(timeSyncFrame(1741475109), "BEBB070919030907050"
                                         "9");
    // 1F0C1F173B3B reads as 31, 12, 31, 23, 59, 59.
    EXPECT_EQ(timeSyncFrame(1956499199), "BEBB07091F0C1F173B3B");
    testing_support::VirtualTime time(1741475109);
    EXPECT_EQ(heartbeatFrames(time.now()), (std::vector<std::string> { "BEBB020207", "BEBB020206", "BEBB070919030907050"
                                                                                                   "9" }));
    // An unset TZ differs from an empty one, so it is unset again rather than set to the empty
    // copy.
    if (old)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The flag tells receive whether the bytes come from the smart button. A report fills the field it
// is about and leaves the others empty.
TEST(HelmetFrames, ReportsAndButtonBytes)
{
    using B = std::vector<uint8_t>;
    auto r = receive(B { 0xBB, 0xBE, 0x02, 0x04, 0x01 }, false);
    EXPECT_EQ(r.positioning, true);
    EXPECT_FALSE(r.logged);
    EXPECT_EQ(receive(B { 0xBB, 0xBE, 0x02, 0x04, 0x0A }, false).positioning, false) << "0A read as a decimal number is 0";
    // The byte reads as 10, not 1, so being non-zero does not switch positioning on.
    EXPECT_EQ(receive(B { 0xBB, 0xBE, 0x02, 0x04, 0x10 }, false).positioning, false);
    r = receive(B { 0xBB, 0xBE, 0x07, 0x06, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6 }, false);
    EXPECT_EQ(r.mac, "A1B2C3D4E5F6");
    EXPECT_TRUE(r.logged);
    r = receive(B { 0xBB, 0xBE, 0x02, 0x05, 0x64 }, false);
    // The battery is the byte's hex text: 0x64 stays 64 and does not become 100.
    EXPECT_EQ(r.battery, "64");
    EXPECT_FALSE(r.logged);
    EXPECT_EQ(receive(B { 0xBB, 0xBE, 0x02, 0x01, 0x03 }, false).lightState, "03");
    // A report type that fills no field is still marked for the log.
    r = receive(B { 0xBB, 0xBE, 0x02, 0x03, 0x01 }, false);
    EXPECT_FALSE(r.battery || r.mac || r.positioning || r.lightState);
    EXPECT_TRUE(r.logged);

    EXPECT_TRUE(receive(B { 0xFC }, true).buttonDown);
    EXPECT_TRUE(receive(B { 0x00 }, true).buttonUp);
    EXPECT_FALSE(receive(B { 0xFC }, false).buttonDown) << "only the smart button presses";
    EXPECT_FALSE(receive(B { 0x00 }, false).buttonUp);
    // A button message is exactly one byte; a second byte stops it being a press.
    EXPECT_FALSE(receive(B { 0xFC, 0x00 }, true).buttonDown);

    // Truncated reports are not read.
    for (const B& bad : { B { 0xBB, 0xBE, 0x07, 0x06, 0xA1, 0xB2 }, B { 0xBB, 0xBE, 0x02, 0x05 }, B { 0xBB, 0xBE, 0x02, 0x04 }, B { 0xBB, 0xBE, 0x02, 0x01 },
             B { 0xBB }, B {} }) {
        SCOPED_TRACE(bad.size());
        auto report = receive(bad, true);
        EXPECT_FALSE(report.battery || report.mac || report.positioning || report.lightState);
    }
    // A report longer than its data is read by its prefix; the bytes after the data are ignored.
    r = receive(B { 0xBB, 0xBE, 0x02, 0x04, 0x01, 0xFF }, false);
    EXPECT_EQ(r.positioning, true);
    EXPECT_FALSE(r.logged);
    r = receive(B { 0xBB, 0xBE, 0x02, 0x05, 0x64, 0x00 }, false);
    EXPECT_EQ(r.battery, "64");
    EXPECT_EQ(receive(B { 0xBB, 0xBE, 0x07, 0x06, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07 }, false).mac, "A1B2C3D4E5F6");
    EXPECT_EQ(receive(B { 0xBB, 0xBE, 0x02, 0x01, 0x02, 0x03, 0x04 }, false).lightState, "02");
    // A null pointer must be caught before the length of 4 is believed.
    EXPECT_FALSE(receive(nullptr, 4, true).buttonDown);
}

// Masking puts one asterisk for each hidden hex digit, so the length of a frame stays readable.
// Lower case input is recognised too and comes out in upper case.
TEST(HelmetFrames, WhatTheLogMayShow)
{
    EXPECT_EQ(loggable("BEBB050205060708"), "BEBB0502********");
    EXPECT_EQ(loggable("bbbe0706a1b2c3d4e5f6"), "BBBE0706************");
    EXPECT_EQ(loggable("A1B2C3D4E5F6"), "************") << "the pairing command is the MAC";
    EXPECT_EQ(loggable("BEBB020206"), "BEBB020206");
}

}
