/*
 * Does the pixel arithmetic for cropping and draws the ramp pictures. Crop rectangles are in
 * pixels, not points, so each starts from the picture's size times its scale. A crop is first
 * clamped to that size, then limited again to what was really decoded, and the rows left are
 * copied out and encoded as a new PNG.
 */
#include "platform/sdk/picker/ImageCropping.h"

#include "platform/ui/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace picker {

namespace {

    unsigned char channel(double v)
    {
        // Clamping first keeps the rounded value within 0 to 255, so the cast cannot wrap; 0.5
        // gives 127.5, which rounds to 128.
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
    // Rounding down keeps the corner on a whole pixel: 1280 × 960 gives a 960 square at x 160, and
    // a width of 1281 gives 160.5, so again 160.
    return ui::Rect(std::floor((size.width - side) / 2), std::floor((size.height - side) / 2), side, side);
}

ui::Rect clampedCropRect(const ui::Image& image, const ui::Rect& rect)
{
    ui::Size size = pixelSize(image);
    // Each edge is clamped by itself, so an overhanging rectangle is cut, not shifted: x from -10
    // to 90 becomes 0 to 90. One wholly outside ends with equal edges and comes back empty.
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
        // Source rows are a full picture width apart while output rows are only the crop's width
        // apart, so the two offsets are worked out separately. The casts make the products size_t
        // rather than int, which large pictures could overflow.
        const unsigned char* from = pixels + (static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0)) * 4;
        std::copy_n(from, static_cast<size_t>(cw) * 4, out.data() + static_cast<size_t>(y) * static_cast<size_t>(cw) * 4);
    }
    return ui::Image::fromData(ui::encodePng(cw, ch, out.data()));
}

ui::ImagePtr gradientImage(int width, int height, const ui::Color& from, const ui::Color& to)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // A pixel's colour depends on x + y alone: each of those colours is worked out once.
    const int sums = width + height - 1;
    // At least 1, so that a 1 × 1 picture does not divide by zero.
    const double span = std::max(1, width + height - 2);
    std::vector<uint32_t> ramp(static_cast<size_t>(sums));
    for (int sum = 0; sum < sums; ++sum) {
        const double t = sum / span;
        const unsigned char rgba[4] = { channel(from.red + (to.red - from.red) * t), channel(from.green + (to.green - from.green) * t),
            channel(from.blue + (to.blue - from.blue) * t), 255 };
        // Copying the four bytes, rather than shifting them into a number, keeps them in red,
        // green, blue, alpha order on any machine.
        std::memcpy(&ramp[static_cast<size_t>(sum)], rgba, 4);
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Row y is the ramp from entry y onwards. For 3 × 2 the ramp has 4 entries; row 0 takes
    // entries 0 to 2 and row 1 takes 1 to 3, ending exactly at the last.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, &ramp[static_cast<size_t>(y)],
            static_cast<size_t>(width) * 4);
    // Drawn stand-ins, made when the album or the camera is first used: packed quickly.
    return ui::Image::fromData(ui::encodePng(width, height, pixels.data(), 0, ui::PngCompression::Fast));
}

}
