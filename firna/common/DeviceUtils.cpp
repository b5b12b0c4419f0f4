/*
 * Answers questions about the device from two sources: uname for the machine identifier and system
 * version, and the ui screen and window objects for the insets. The model lookups without
 * arguments pass machineIdentifier() to the overloads taking text, which search one fixed table
 * through find. Those overloads depend only on their argument, so they can be tried with any
 * identifier.
 */
#include "firna/common/DeviceUtils.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <utility>
#include <vector>

namespace {

// One model with all the identifiers it is sold under; the pointers refer to string literals,
// which last as long as the program.
struct ModelEntry {
    const char* name;
    std::vector<const char*> identifiers;
    int type; // deviceType code; 0 for models outside the phone generations
};

// Built on the first call and kept until exit, so the entry pointers handed out by find stay
// valid. The type codes are written out, not derived from the position, so a new row needs its
// own.
const std::vector<ModelEntry>& modelTable()
{
    static const std::vector<ModelEntry> table = {
        { "iPhone 2G", { "iPhone1,1" }, 2 },
        { "iPhone 3G", { "iPhone1,2" }, 3 },
        { "iPhone 3GS", { "iPhone2,1" }, 4 },
        { "iPhone 4", { "iPhone3,1", "iPhone3,2", "iPhone3,3" }, 5 },
        { "iPhone 4S", { "iPhone4,1" }, 6 },
        { "iPhone 5", { "iPhone5,1", "iPhone5,2" }, 7 },
        { "iPhone 5c", { "iPhone5,3", "iPhone5,4" }, 8 },
        { "iPhone 5s", { "iPhone6,1", "iPhone6,2" }, 9 },
        { "iPhone 6 Plus", { "iPhone7,1" }, 10 },
        { "iPhone 6", { "iPhone7,2" }, 11 },
        { "iPhone 6s", { "iPhone8,1" }, 12 },
        { "iPhone 6s Plus", { "iPhone8,2" }, 13 },
        { "iPhone SE", { "iPhone8,4" }, 14 },
        { "iPhone 7", { "iPhone9,1", "iPhone9,3" }, 15 },
        { "iPhone 7 Plus", { "iPhone9,2", "iPhone9,4" }, 16 },
        { "iPhone 8", { "iPhone10,1", "iPhone10,4" }, 17 },
        { "iPhone 8 Plus", { "iPhone10,2", "iPhone10,5" }, 18 },
        { "iPhone X", { "iPhone10,3", "iPhone10,6" }, 19 },
        { "iPod Touch 1G", { "iPod1,1" }, 0 },
        { "iPod Touch 2G", { "iPod2,1" }, 0 },
        { "iPod Touch 3G", { "iPod3,1" }, 0 },
        { "iPod Touch 4G", { "iPod4,1" }, 0 },
        { "iPod Touch 5G", { "iPod5,1" }, 0 },
        { "iPad 1G", { "iPad1,1" }, 0 },
        { "iPad 2", { "iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4" }, 0 },
        { "iPad Mini 1G", { "iPad2,5", "iPad2,6", "iPad2,7" }, 0 },
        { "iPad 3", { "iPad3,1", "iPad3,2", "iPad3,3" }, 0 },
        { "iPad 4", { "iPad3,4", "iPad3,5", "iPad3,6" }, 0 },
        { "iPad Air", { "iPad4,1", "iPad4,2", "iPad4,3" }, 0 },
        { "iPad Mini 2G", { "iPad4,4", "iPad4,5", "iPad4,6" }, 0 },
        { "iPad Mini 3", { "iPad4,7", "iPad4,8", "iPad4,9" }, 0 },
        { "iPad Mini 4", { "iPad5,1", "iPad5,2" }, 0 },
        { "iPad Air 2", { "iPad5,3", "iPad5,4" }, 0 },
        { "iPad Pro 9.7", { "iPad6,3", "iPad6,4" }, 0 },
        { "iPad Pro 12.9", { "iPad6,7", "iPad6,8" }, 0 },
        { "iPhone Simulator", { "i386", "x86_64" }, 1 },
    };
    return table;
}

const ModelEntry* find(std::string_view identifier)
{
    // Whole identifiers are compared, never prefixes: "iPhone1,1" does not match "iPhone10,1".
    for (const auto& entry : modelTable())
        for (const char* id : entry.identifiers)
            if (identifier == id)
                return &entry;
    return nullptr;
}

}

std::string DeviceUtils::machineIdentifier()
{
    struct utsname info { };
    // uname reports failure with a non-zero result, and info is then not used.
    if (::uname(&info) != 0)
        return "";
    return info.machine;
}

double DeviceUtils::systemVersion()
{
    struct utsname info { };
    if (::uname(&info) != 0)
        return 0;
    return systemVersion(info.release);
}

double DeviceUtils::systemVersion(std::string_view versionText)
{
    // The leading "major.minor" number; a third part ("13.4.1") is not part of the double.
    std::string number;
    // Only the first dot, and only after a digit, is accepted. For "13.4.1" the loop collects
    // "13.4" and stops at the second dot, giving 13.4; a text that starts with a letter or a dot
    // collects nothing and gives 0.
    bool dot = false;
    for (char c : versionText) {
        if (c >= '0' && c <= '9')
            number += c;
        else if (c == '.' && !dot && !number.empty())
            number += c, dot = true;
        else
            break;
    }
    return number.empty() ? 0 : std::strtod(number.c_str(), nullptr);
}

int DeviceUtils::deviceType()
{
    return deviceType(machineIdentifier());
}

int DeviceUtils::deviceType(std::string_view machineIdentifier)
{
    const ModelEntry* entry = find(machineIdentifier);
    // Unknown identifiers share 0 with the iPad and iPod rows, so 0 alone does not tell whether
    // the model is in the table.
    return entry ? entry->type : 0;
}

std::string DeviceUtils::deviceModelName()
{
    return deviceModelName(machineIdentifier());
}

std::string DeviceUtils::deviceModelName(std::string_view machineIdentifier)
{
    const ModelEntry* entry = find(machineIdentifier);
    // "x86_64" becomes "iPhone Simulator", while an unlisted "aarch64" is returned as it came.
    return entry ? entry->name : std::string(machineIdentifier);
}

// Read from the screen at each call and not kept here, so callers get its present value.
double DeviceUtils::StatusBarHeight() { return ui::Screen::main().statusBarHeight; }

double DeviceUtils::vg_safeDistanceBottom()
{
    const auto& windows = ui::Application::shared().windows();
    // Both an empty list and a null first entry lead to the screen's inset. The first window is
    // used, which need not be the key window.
    if (!windows.empty() && windows.front())
        return windows.front()->safeAreaInsets().bottom;
    return ui::Screen::main().safeAreaInsets.bottom;
}
