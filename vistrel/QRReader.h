#pragma once

#include "platform/ui/Image.h"
#include "vistrel/Export.h"

#include <string>
#include <vector>

namespace vistrel {

// The texts of the QR codes in a picture, in the order the decoder finds them (any rotation;
// small and noisy codes are tried harder). A picture that cannot be decoded, or holds no code,
// gives none; a code without text gives an empty text.
// A picture longer than kDecodeSide pixels is shrunk by a whole factor before it is decoded.
constexpr int kDecodeSide = 2048;
VISTREL_EXPORT std::vector<std::string> readQRCodes(const ui::Image& picture);

}
