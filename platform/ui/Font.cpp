/*
 * Reads a weight out of a face name to build a font, and turns fonts back into short, stable text
 * through fontWeightName() and pointText().
 */
#include "platform/ui/Font.h"

#include "platform/ui/Geometry.h"

namespace ui {

Font Font::named(const std::string& name, double size)
{
    FontWeight weight = FontWeight::Regular;
    // The search is case-sensitive and the first match wins: "Foo-BoldLight" becomes Bold, while
    // "foo-bold" stays Regular.
    if (name.find("Bold") != std::string::npos)
        weight = FontWeight::Bold;
    else if (name.find("Medium") != std::string::npos)
        weight = FontWeight::Medium;
    else if (name.find("Light") != std::string::npos)
        weight = FontWeight::Light;
    return Font { size, weight, name };
}

const char* fontWeightName(FontWeight weight)
{
    switch (weight) {
    case FontWeight::UltraLight:
        return "ultralight";
    case FontWeight::Thin:
        return "thin";
    case FontWeight::Light:
        return "light";
    case FontWeight::Regular:
        return "regular";
    case FontWeight::Medium:
        return "medium";
    case FontWeight::Semibold:
        return "semibold";
    case FontWeight::Bold:
        return "bold";
    case FontWeight::Heavy:
        return "heavy";
    case FontWeight::Black:
        return "black";
    }
    return "regular";
}

std::string Font::describe() const
{
    // A named font prints name and size only, whatever its weight; an unnamed one adds the weight
    // unless it is Regular.
    std::string text = name.empty() ? pointText(pointSize) : name + " " + pointText(pointSize);
    if (name.empty() && weight != FontWeight::Regular)
        text += std::string(" ") + fontWeightName(weight);
    return text;
}

}
