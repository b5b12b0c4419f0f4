#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The byte protocol of the smart helmet and the smart button: the command frames the device tab
// sends (as hex text: "BE BB, length, command, data"), the order and delays of its sequences, and
// the one receiver of every notified value (helmet reports "BB BE, length, type, data"; the
// button's one-byte FC and 00). Numeric fields are one byte each, written with decimalToHex.
namespace FNHelmetFrames {

constexpr const char* LightReset = "BEBB0100";
constexpr const char* ConnectFirst = "BEBB020101";
constexpr const char* LightStateQuery = "BEBB020201";
constexpr const char* PositioningQuery = "BEBB020204";
constexpr const char* ConnectQuery = "BEBB020206"; // also in every heartbeat
constexpr const char* HeartbeatQuery = "BEBB020207";
constexpr const char* MacQuery = "BEBB020208";
constexpr const char* ConnectLast = "BEBB020A00";
constexpr const char* PositioningOn = "BEBB020401";
constexpr const char* PositioningOff = "BEBB020400";

// Light modes 1 beginner ("BEBB0101"), 2 accepting apprentices, 3 music; nullopt for others.
std::optional<std::string> lightModeFrame(int mode);
// Light mode "级别动感模式" with the level number: "BEBB0203" + LL.
std::string levelModeFrame(int64_t level);
// Custom colour: each component (0 to 1) times 255, cut to a whole number.
std::string customColourFrame(double red, double green, double blue);
// The last four digits of an 11-character stored phone number, one digit a byte; nothing for
// any other length or a non-digit.
std::optional<std::string> phoneDigitsFrame(std::string_view storedPhone);
// Time sync: year − 2000, month, day, hour, minute, second of `moment` in the phone's zone.
std::string timeSyncFrame(double moment);

// A frame and the clock seconds after the first frame of its sequence when it goes.
struct TimedFrame {
    double delay;
    std::string frame;
    bool operator==(const TimedFrame&) const = default;
};
// Helmet connected: the four fixed frames, then the phone digits when the stored phone allows.
std::vector<std::string> onConnectFrames(std::string_view storedPhone);
// The heartbeat: "BEBB020207", "BEBB020206", then the time sync of `moment`.
std::vector<std::string> heartbeatFrames(double moment);
// A light mode or custom colour: the reset at once, the frame 0.5 s later.
std::vector<TimedFrame> lightSequence(const std::string& frame);
// The positioning switch: on or off at once, the query 0.2 s later.
std::vector<TimedFrame> positioningSequence(bool on);
// The button pairing command: the helmet's MAC text as it came, 12 hex digits (6 bytes).
std::string pairingCommand(std::string_view macText);

// What one notified value says. A report is known by its first four bytes and read when the value
// holds at least its data; what follows the data is not read.
struct Report {
    std::optional<std::string> battery; // the data byte's two hex digits ("64")
    std::optional<std::string> mac; // 12 upper-case hex digits
    std::optional<bool> positioning; // data read as a decimal number == 1
    std::optional<std::string> lightState; // the data byte's two hex digits ("00" ... "04" known)
    bool buttonDown = false;
    bool buttonUp = false;
    bool logged = false; // the value is logged ("接收到的蓝牙数据:%@"): all but battery and positioning
};
// `fromButton`: the value came from the smart button's notify characteristic; only then are
// FC and 00 presses. Never reads past `size`; allocates nothing for the known reports.
Report receive(const uint8_t* data, size_t size, bool fromButton);
inline Report receive(const std::vector<uint8_t>& bytes, bool fromButton) { return receive(bytes.data(), bytes.size(), fromButton); }

// A frame's hex text as the log may show it: the phone digits and the MAC (in a report or as
// the pairing command) are masked.
std::string loggable(std::string_view hexText);

}
