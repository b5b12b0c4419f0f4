#pragma once

#include <string>

namespace ui {
class View;
}

// A post's pictures as a sideways strip in `strip`: 90 × 90, radius 11, 102 apart, "imageCover"
// until each has loaded. The strip is emptied first — when `urls` (joined by ",") holds at
// least one address; otherwise it keeps what it shows. The talent's lists and the ski-assist
// lobby show it.
void FNFillPictureStrip(ui::View& strip, const std::string& urls);
