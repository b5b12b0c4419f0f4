/*
 * Builds the hex text of the frames for the helmet and the button, keeping no state and sending
 * nothing itself. Single-frame functions append data bytes to a fixed prefix, and the list
 * functions put frames in sending order. Delays in the timed lists are only data, so the caller
 * has to apply them.
 */
#include "firna/device/FNHelmetFrames.h"

#include "firna/common/StringCategory.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace FNHelmetFrames {

namespace {

    std::string byteHex(int64_t value)
    {
        // Clamped before conversion so a field stays within one byte: 300 becomes 255 and -5
        // becomes 0.
        return decimalToHex(std::to_string(value < 0 ? 0 : (value > 255 ? 255 : value)));
    }

}

std::optional<std::string> lightModeFrame(int mode)
{
    if (mode < 1 || mode > 3)
        return std::nullopt;
    return std::string("BEBB010") + static_cast<char>('0' + mode);
}

std::string levelModeFrame(int64_t level) { return "BEBB0203" + byteHex(level); }

std::string customColourFrame(double red, double green, double blue)
{
    auto component = [](double v) {
        // NaN would pass through the clamp and make the integer cast undefined, so non-finite
        // input counts as 0. A component of 0.5 gives 127.5, cut to 127.
        double scaled = std::isfinite(v) ? v * 255.0 : 0.0;
        return byteHex(static_cast<int64_t>(std::clamp(std::trunc(scaled), 0.0, 255.0)));
    };
    return "BEBB0402" + component(red) + component(green) + component(blue);
}

std::optional<std::string> phoneDigitsFrame(std::string_view storedPhone)
{
    if (storedPhone.size() != 11)
        return std::nullopt;
    std::string frame = "BEBB0502";
    for (size_t i = 7; i < 11; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(storedPhone[i])))
            return std::nullopt;
        // Each digit fills its own byte: a number ending in 1234 adds 01020304.
        frame += '0';
        frame += storedPhone[i];
    }
    return frame;
}

std::string timeSyncFrame(double moment)
{
    core::DateComponents c = core::Calendar().components(moment);
    // Years before 2000 are clamped to 0.
    return "BEBB0709" + byteHex(c.year - 2000) + byteHex(c.month) + byteHex(c.day) + byteHex(c.hour) + byteHex(c.minute) + byteHex(c.second);
}

std::vector<std::string> onConnectFrames(std::string_view storedPhone)
{
    std::vector<std::string> frames { ConnectFirst, LightStateQuery, ConnectQuery, ConnectLast };
    if (auto digits = phoneDigitsFrame(storedPhone))
        frames.push_back(*digits);
    return frames;
}

std::vector<std::string> heartbeatFrames(double moment) { return { HeartbeatQuery, ConnectQuery, timeSyncFrame(moment) }; }

std::vector<TimedFrame> lightSequence(const std::string& frame) { return { { 0, LightReset }, { 0.5, frame } }; }

std::vector<TimedFrame> positioningSequence(bool on) { return { { 0, on ? PositioningOn : PositioningOff }, { 0.2, PositioningQuery } }; }

std::string pairingCommand(std::string_view macText) { return std::string(macText); }

}
