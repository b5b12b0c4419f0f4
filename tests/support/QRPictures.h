#pragma once

#include "platform/ui/Image.h"

#include <string>

// QR pictures made with zxing-cpp's writer, for the scanner's tests.
namespace qr_pictures {

enum class Variant { Plain,
    Rotated,
    Small,
    Noisy,
    Jpeg,
    TwoCodes };

// A picture of the text's QR code: `side` pixels square on a white page with a margin.
ui::ImagePtr make(const std::string& text, Variant variant = Variant::Plain, int side = 300);
// A picture with no code in it.
ui::ImagePtr blank(int side = 300);

}
