#pragma once

#include <string>

// The height a text of the coach page's cards takes wrapped at the screen width − 30 in the
// system font 15 medium; 0 for no text.
double FNCoachDetailsTextHeight(const std::string& text);
