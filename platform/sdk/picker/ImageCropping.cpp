#include "platform/sdk/picker/ImageCropping.h"

#include "platform/ui/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace picker {

namespace {

    unsigned char channel(double v)
    {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }

}

ui::Size pixelSize(const ui::Image& image)
{
    return ui::Size { std::round(image.size().width * image.scale()), std::round(image.size().height * image.scale()) };
}

ui::Rect defaultCropRect(const ui::Image& image)
{
    ui::Size size = pixelSize(image);
    double side = std::min(size.width, size.height);
    return ui::Rect(std::floor((size.width - side) / 2), std::floor((size.height - side) / 2), side, side);
}

ui::Rect clampedCropRect(const ui::Image& image, const ui::Rect& rect)
{
    ui::Size size = pixelSize(image);
    double left = std::clamp(std::round(rect.minX()), 0.0, size.width);
    double top = std::clamp(std::round(rect.minY()), 0.0, size.height);
    double right = std::clamp(std::round(rect.maxX()), 0.0, size.width);
    double bottom = std::clamp(std::round(rect.maxY()), 0.0, size.height);
    if (right <= left || bottom <= top)
        return ui::Rect();
    return ui::Rect(left, top, right - left, bottom - top);
}

ui::ImagePtr croppedImage(const ui::Image& image, const ui::Rect& rect)
{
    ui::Rect crop = clampedCropRect(image, rect);
    if (crop.width() <= 0 || crop.height() <= 0)
        return nullptr;
    auto decoded = ui::decodePicture(image.pngData());
    if (!decoded)
        return nullptr;
    const int width = decoded->width, height = decoded->height;
    const unsigned char* pixels = decoded->rgba.data();
    // The decoded picture may differ from the point size (a named picture draws as a plain fill):
    // keep the crop inside what was decoded.
    int x0 = std::min(static_cast<int>(crop.minX()), width);
    int y0 = std::min(static_cast<int>(crop.minY()), height);
    int x1 = std::min(static_cast<int>(crop.maxX()), width);
    int y1 = std::min(static_cast<int>(crop.maxY()), height);
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    int cw = x1 - x0, ch = y1 - y0;
    std::vector<unsigned char> out(static_cast<size_t>(cw) * static_cast<size_t>(ch) * 4);
    for (int y = 0; y < ch; ++y) {
        const unsigned char* from = pixels + (static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
        std::copy_n(from, static_cast<size_t>(cw) * 4, out.data() + static_cast<size_t>(y) * static_cast<size_t>(cw) * 4);
    }
    return ui::Image::fromData(ui::encodePng(cw, ch, out.data()));
}

ui::ImagePtr gradientImage(int width, int height, const ui::Color& from, const ui::Color& to)
{
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const double span = std::max(1, width + height - 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double t = (x + y) / span;
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            p[0] = channel(from.red + (to.red - from.red) * t);
            p[1] = channel(from.green + (to.green - from.green) * t);
            p[2] = channel(from.blue + (to.blue - from.blue) * t);
            p[3] = 255;
        }
    }
    return ui::Image::fromData(ui::encodePng(width, height, pixels.data()));
}

}
