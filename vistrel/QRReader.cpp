#include "vistrel/QRReader.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

namespace vistrel {

std::vector<std::string> readQRCodes(const ui::Image& picture)
{
    std::vector<std::string> texts;
    auto bitmap = picture.bitmap();
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return texts;
    ZXing::ImageView view(bitmap->rgba.data(), bitmap->width, bitmap->height, ZXing::ImageFormat::RGBX);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const auto& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts.push_back(result.text());
    return texts;
}

}
