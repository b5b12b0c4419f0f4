#pragma once

#include <string>
#include <string_view>

// Facts about the device. On Linux the machine identifier is the kernel's machine name
// (uname), so a desktop reads as the simulator ("x86_64").
class DeviceUtils {
public:
    // The leading number of the system version text ("6.1.0-18-amd64" → 6.1).
    static double systemVersion();
    static double systemVersion(std::string_view versionText);

    // 1 for the simulator, 2 ... 19 for the iPhone models from "iPhone 2G" to "iPhone X" in the
    // order of the model table, 0 otherwise.
    static int deviceType();
    static int deviceType(std::string_view machineIdentifier);

    // The model name of a machine identifier; an identifier not in the table comes back unchanged.
    static std::string deviceModelName();
    static std::string deviceModelName(std::string_view machineIdentifier);

    static std::string machineIdentifier();

    // The status bar's height in points (the screen model's: 20, 44 on the first phones with a
    // home indicator, 47 on later ones). Every screen places its content below it with this.
    static double StatusBarHeight();
    // The bottom safe-area inset of the app's first window, or the screen's when there is no
    // window yet (0 on phones without a home indicator).
    static double vg_safeDistanceBottom();
};
