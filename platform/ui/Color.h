/*
 * Holds a colour as four doubles and turns it into hex text; the components are stored as given,
 * and limits apply when the text is made.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace ui {

// A colour with red, green, blue and alpha components from 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 0;

    bool operator==(const Color&) const = default;

    static Color rgba(double r, double g, double b, double a = 1) { return Color { r, g, b, a }; }
    // Dividing by 255.0 rather than 255 avoids integer division, which would turn 128 into 0.
    static Color rgb255(int r, int g, int b, double a = 1) { return Color { r / 255.0, g / 255.0, b / 255.0, a }; }
    static Color white(double w, double a = 1) { return Color { w, w, w, a }; }
    static Color clear() { return Color {}; }
    static Color black() { return Color { 0, 0, 0, 1 }; }
    static Color whiteColor() { return Color { 1, 1, 1, 1 }; }

    Color withAlpha(double a) const { return Color { red, green, blue, a }; }
    bool isClear() const { return alpha <= 0; }

    // "#RRGGBB" when opaque, "#RRGGBBAA" otherwise: stable text for dumps and tests.
    std::string hexText() const
    {
        // Clamps to 0..1, then rounds: 0.5 gives 127.5, so 128, printed as 80.
        auto c = [](double v) { return static_cast<int>(std::lround((v < 0 ? 0.0 : (v > 1 ? 1.0 : v)) * 255.0)); };
        char buf[16];
        // Tests the rounded alpha, so 0.999 counts as opaque and prints six digits.
        if (c(alpha) == 255)
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c(red), c(green), c(blue));
        else
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c(red), c(green), c(blue), c(alpha));
        return buf;
    }
};

}
