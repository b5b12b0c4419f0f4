#pragma once

// The colour category of the app: colours from hexadecimal text, the accent colour, and colour to
// text. Stateless.

#include "platform/ui/Color.h"

#include <string>
#include <string_view>

// Every "#" is dropped (anywhere), then by the number of digits left: 3 RGB, 4 ARGB, 6 RRGGBB,
// 8 AARRGGBB (alpha first); any other length gives a fully transparent colour (all channels 0).
// A single digit is doubled ("A" reads as "AA"); a channel that is not hexadecimal reads as 0.
ui::Color colorWithHexString(std::string_view text);
// Red, green and blue as above with the given alpha; any other length: all channels 0, alpha too.
ui::Color colorWithHexString(std::string_view text, double alpha);
// One channel: `length` digits of `text` from `start` (counted in characters), as a value 0...1.
double colorComponentFrom(std::string_view text, size_t start, size_t length);
// "#RRGGBB" (upper case), or "#RRGGBBAA" when alpha is not exactly 1 (alpha last).
std::string hexadecimalFromUIColor(const ui::Color& color);
// The app's accent colour, "#A0C728".
ui::Color baseColor();
// A team's helmet light as the server takes it: red, green and blue each × 255, truncated, three
// zero-padded digits each ("255255255" for white).
std::string lampColorText(const ui::Color& colour);
