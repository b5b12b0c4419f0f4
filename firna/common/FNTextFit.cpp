/*
 * Shortens text from its end until it fits a width together with the ellipsis.
 */
#include "firna/common/FNTextFit.h"

#include "platform/ui/TextMetrics.h"

std::string FNTextFittingWidth(const std::string& text, const ui::Font& font, double width)
{
    if (ui::TextMetrics::measure(text, font, 0).width <= width)
        return text;
    std::string shortened = text;
    while (!shortened.empty() && ui::TextMetrics::measure(shortened + "…", font, 0).width > width) {
        // One character off the end: its continuation bytes, then its first byte.
        while (!shortened.empty()) {
            const auto byte = static_cast<unsigned char>(shortened.back());
            shortened.pop_back();
            // UTF-8 continuation bytes have the form 10xxxxxx; stopping at the first other byte
            // removes a whole character, never half.
            if ((byte & 0xC0) != 0x80)
                break;
        }
    }
    return shortened + "…";
}
