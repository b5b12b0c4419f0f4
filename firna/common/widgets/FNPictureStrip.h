#pragma once

#include <string>

namespace ui {
class View;
}

// A post's pictures as a sideways strip in `strip`: 90 × 90, radius 11, 102 apart, "imageCover"
// until each has loaded. The strip is emptied first, so `urls` (joined by ",") without an
// address leaves it empty. The talent's lists and the ski-assist lobby show it.
void FNFillPictureStrip(ui::View& strip, const std::string& urls);
