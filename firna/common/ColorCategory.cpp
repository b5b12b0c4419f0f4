/*
 * Converts between hexadecimal colour text and ui::Color. Reading goes through normalised, picks a
 * channel layout by the number of units left and takes each channel with component; writing scales
 * the channels back to 0...255. The two writers treat fractions differently:
 * hexadecimalFromUIColor rounds to the nearest step and lampColorText cuts down, so one colour can
 * differ by a step between them.
 */
#include "firna/common/ColorCategory.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The text without "#", in upper case, as UTF-16 units (lengths count characters as the phone does).
std::u16string normalised(std::string_view text)
{
    std::u16string out;
    for (char16_t c : core::text::toUtf16(text)) {
        if (c == u'#')
            continue;
        out += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    }
    return out;
}

int hexDigit(char16_t c)
{
    // Knows upper case only, so callers raise a to f first; -1 marks a unit that is not a digit.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

double component(const std::u16string& digits, size_t start, size_t length)
{
    // substr throws when start lies past the end, so such a channel is answered with 0 beforehand.
    if (start >= digits.size() || length == 0)
        return 0;
    std::u16string piece = digits.substr(start, length);
    // Doubling lets one digit span the full range: "F" becomes 255, "A" becomes 170. A piece cut
    // to one digit by the end of the text is doubled too.
    if (piece.size() == 1)
        piece += piece;
    int value = 0;
    for (char16_t c : piece) {
        int d = hexDigit(c);
        if (d < 0)
            return 0;
        value = value * 16 + d;
    }
    return value / 255.0;
}

long rounded255(double v)
{
    long n = std::lround(v * 255.0); // halves away from zero
    return n < 0 ? 0 : (n > 255 ? 255 : n);
}

}

ui::Color colorWithHexString(std::string_view text)
{
    std::u16string s = normalised(text);
    switch (s.size()) {
    case 3:
        return ui::Color::rgba(component(s, 0, 1), component(s, 1, 1), component(s, 2, 1), 1);
    case 4:
        return ui::Color::rgba(component(s, 1, 1), component(s, 2, 1), component(s, 3, 1), component(s, 0, 1));
    case 6:
        return ui::Color::rgba(component(s, 0, 2), component(s, 2, 2), component(s, 4, 2), 1);
    // Alpha takes the first two digits, so red starts at 2: "80A0C728" is A0C728 at 128/255.
    case 8:
        return ui::Color::rgba(component(s, 2, 2), component(s, 4, 2), component(s, 6, 2), component(s, 0, 2));
    default:
        return ui::Color::rgba(0, 0, 0, 0);
    }
}

ui::Color colorWithHexString(std::string_view text, double alpha)
{
    std::u16string s = normalised(text);
    switch (s.size()) {
    case 3:
        return ui::Color::rgba(component(s, 0, 1), component(s, 1, 1), component(s, 2, 1), alpha);
    case 4:
        return ui::Color::rgba(component(s, 1, 1), component(s, 2, 1), component(s, 3, 1), alpha);
    case 6:
        return ui::Color::rgba(component(s, 0, 2), component(s, 2, 2), component(s, 4, 2), alpha);
    case 8:
        return ui::Color::rgba(component(s, 2, 2), component(s, 4, 2), component(s, 6, 2), alpha);
    default:
        return ui::Color::rgba(0, 0, 0, 0);
    }
}

double colorComponentFrom(std::string_view text, size_t start, size_t length)
{
    std::u16string units = core::text::toUtf16(text);
    // A "#" is kept here and counts towards start: "#A0C728" from 1 with length 2 reads "A0",
    // 160/255.
    for (auto& c : units)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return component(units, start, length);
}

std::string hexadecimalFromUIColor(const ui::Color& color)
{
    char buf[16];
    // The test is exact: alpha 0.999 still gets a suffix, though it rounds to "FF".
    if (color.alpha == 1)
        std::snprintf(buf, sizeof buf, "#%02lX%02lX%02lX", rounded255(color.red), rounded255(color.green), rounded255(color.blue));
    else
        std::snprintf(buf, sizeof buf, "#%02lX%02lX%02lX%02lX", rounded255(color.red), rounded255(color.green), rounded255(color.blue),
            rounded255(color.alpha));
    return buf;
}

ui::Color baseColor()
{
    return colorWithHexString("#A0C728");
}

std::string lampColorText(const ui::Color& colour)
{
    // Clamping first keeps each part within three digits; 0.5 gives 127.5 and so "127".
    auto part = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255); };
    char text[16];
    std::snprintf(text, sizeof text, "%.3d%.3d%.3d", part(colour.red), part(colour.green), part(colour.blue));
    return text;
}
