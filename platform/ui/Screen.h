#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

// The phone's screen: its size in points, the status bar and the safe-area insets. Tests and
// the runner pick a model; the default is a 375 × 667 phone without a home indicator
// (status bar 20, no bottom inset), so layouts read in plain design points.
struct ScreenMetrics {
    double width = 375;
    double height = 667;
    double scale = 2;
    double statusBarHeight = 20;
    EdgeInsets safeAreaInsets { 20, 0, 0, 0 };
    std::string model = "iPhone8";
};

class Screen {
public:
    static const ScreenMetrics& main();
    static void configure(const ScreenMetrics& metrics);
    // Known models: "iPhoneSE" (320 × 568), "iPhone8" (375 × 667), "iPhoneX" (375 × 812, home
    // indicator), "iPhone8Plus" (414 × 736), "iPhone11" (414 × 896, home indicator),
    // "iPhone12" (390 × 844, home indicator). Returns false for an unknown name.
    static bool configureModel(const std::string& model);
    static Rect bounds();
    static void reset() { configure(ScreenMetrics {}); }
};

}
