#pragma once

#include <string>

namespace ui {

enum class FontWeight { UltraLight,
    Thin,
    Light,
    Regular,
    Medium,
    Semibold,
    Bold,
    Heavy,
    Black };

// A font: a point size, a weight and, for named fonts, the face name. The system font has an
// empty name. Metrics come from TextMetrics.
struct Font {
    double pointSize = 17;
    FontWeight weight = FontWeight::Regular;
    std::string name;

    bool operator==(const Font&) const = default;

    static Font system(double size, FontWeight weight = FontWeight::Regular) { return Font { size, weight, {} }; }
    static Font boldSystem(double size) { return Font { size, FontWeight::Bold, {} }; }
    // A named face ("Arial-BoldMT"); a name containing "Bold" reads as bold, "Medium" as medium.
    static Font named(const std::string& name, double size);

    Font withSize(double size) const { return Font { size, weight, name }; }
    bool isBold() const { return weight >= FontWeight::Semibold; }
    // Line height of the metrics model: 1.2 × the point size.
    double lineHeight() const { return pointSize * 1.2; }
    // Stable text for dumps: "15", "15 medium", "Arial-BoldMT 17".
    std::string describe() const;
};

const char* fontWeightName(FontWeight weight);

}
