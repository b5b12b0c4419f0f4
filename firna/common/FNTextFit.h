#pragma once

#include "platform/ui/Font.h"

#include <string>

// `text` as it fits `width` points in `font`: whole when it fits, otherwise cut at a character
// with "…" after it (just "…" when not even one character fits).
std::string FNTextFittingWidth(const std::string& text, const ui::Font& font, double width);
