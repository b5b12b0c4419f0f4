// The picture codec on any bytes: the header, the pixels, and a decoded picture written as PNG and
// read back unchanged.
#include "platform/ui/ImageCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto info = ui::readPictureInfo(bytes);
    auto pixels = ui::decodePicture(bytes);
    if (!pixels)
        return 0;
    // Whatever decodes had a header of the same size, within the bounds.
    if (!info || info->width != pixels->width || info->height != pixels->height || !ui::withinPictureBounds(pixels->width, pixels->height)
        || pixels->rgba.size() != size_t(pixels->width) * size_t(pixels->height) * 4)
        std::abort();
    auto again = ui::decodePicture(ui::encodePng(*pixels, ui::PngCompression::Fast));
    if (!again || again->rgba != pixels->rgba)
        std::abort();
    return 0;
}
