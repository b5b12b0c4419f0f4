#include "vistrel/QRReader.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>

namespace vistrel {

namespace {

    // The grey levels of a picture shrunk by a whole factor (the mean of each factor × factor block),
    // so a camera frame or album picture of many megapixels costs the decoder no more than one of
    // about kDecodeSide pixels a side.
    std::vector<uint8_t> shrunkGrey(const ui::Image::Bitmap& bitmap, int factor, int& width, int& height)
    {
        width = bitmap.width / factor;
        height = bitmap.height / factor;
        std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint32_t sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    const uint8_t* p = bitmap.rgba.data() + ((static_cast<size_t>(y * factor + dy) * static_cast<size_t>(bitmap.width)) + static_cast<size_t>(x * factor)) * 4;
                    for (int dx = 0; dx < factor; ++dx, p += 4)
                        sum += (static_cast<uint32_t>(p[0]) * 299 + static_cast<uint32_t>(p[1]) * 587 + static_cast<uint32_t>(p[2]) * 114) / 1000;
                }
                grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<uint8_t>(sum / static_cast<uint32_t>(factor * factor));
            }
        }
        return grey;
    }

}

std::vector<std::string> readQRCodes(const ui::Image& picture)
{
    std::vector<std::string> texts;
    // A picture over the app's limit is never decoded (its size comes from its header).
    auto bitmap = picture.bitmap();
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return texts;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const int longest = std::max(bitmap->width, bitmap->height);
    const int factor = (longest + kDecodeSide - 1) / kDecodeSide;
    std::vector<uint8_t> grey;
    int width = bitmap->width, height = bitmap->height;
    if (factor > 1)
        grey = shrunkGrey(*bitmap, factor, width, height);
    ZXing::ImageView view = factor > 1 ? ZXing::ImageView(grey.data(), width, height, ZXing::ImageFormat::Lum)
                                       : ZXing::ImageView(bitmap->rgba.data(), width, height, ZXing::ImageFormat::RGBX);
    for (const auto& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid())
            texts.push_back(result.text());
    return texts;
}

}
