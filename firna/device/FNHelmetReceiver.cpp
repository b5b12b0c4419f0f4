// The receiver of the helmet and button protocol: it depends on nothing else of the app, so the
// fuzzer can build it on its own.
#include "firna/device/FNHelmetFrames.h"

#include <cctype>

namespace FNHelmetFrames {

namespace {

    const char kHex[] = "0123456789ABCDEF";

    void appendHex(std::string& out, uint8_t byte)
    {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }

    bool startsWith(const uint8_t* data, size_t size, uint8_t length, uint8_t type)
    {
        return size >= 4 && data[0] == 0xBB && data[1] == 0xBE && data[2] == length && data[3] == type;
    }

}

Report receive(const uint8_t* data, size_t size, bool fromButton)
{
    Report report;
    if (!data)
        return report;
    bool battery = false, positioning = false;
    // A report is read by its prefix; one too short for its data is skipped, and bytes after
    // the data are left unread.
    if (startsWith(data, size, 0x02, 0x05)) {
        battery = true;
        if (size >= 5) {
            report.battery.emplace();
            appendHex(*report.battery, data[4]);
        }
    }
    if (startsWith(data, size, 0x07, 0x06) && size >= 10) {
        report.mac.emplace();
        report.mac->reserve(12);
        for (size_t i = 4; i < 10; ++i)
            appendHex(*report.mac, data[i]);
    }
    if (startsWith(data, size, 0x02, 0x04)) {
        positioning = true;
        if (size >= 5) {
            // The two hex digits read as a decimal number: "01" is 1, "0A" stops at the A.
            uint8_t high = data[4] >> 4, low = data[4] & 0xF;
            int value = high > 9 ? 0 : (low > 9 ? high : high * 10 + low);
            report.positioning = value == 1;
        }
    }
    if (startsWith(data, size, 0x02, 0x01) && size >= 5) {
        report.lightState.emplace();
        appendHex(*report.lightState, data[4]);
    }
    report.logged = !battery && !positioning;
    if (fromButton && size == 1) {
        report.buttonDown = data[0] == 0xFC;
        report.buttonUp = data[0] == 0x00;
    }
    return report;
}

std::string loggable(std::string_view hex)
{
    std::string text(hex);
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.rfind("BEBB0502", 0) == 0 || text.rfind("BBBE0706", 0) == 0)
        return text.substr(0, 8) + std::string(text.size() - 8, '*');
    // A bare 6-byte value is the pairing command: the helmet's MAC.
    if (text.size() == 12 && text.rfind("BEBB", 0) != 0 && text.rfind("BBBE", 0) != 0)
        return std::string(12, '*');
    return text;
}

}
