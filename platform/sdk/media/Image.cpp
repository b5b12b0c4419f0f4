/*
 * Encodes, turns and shrinks whole RGBA pictures, leaving the argument alone and giving back a new
 * picture or bytes. Turning and scaling index `rgba` without checking its size, so callers must
 * pass pictures holding width × height × 4 bytes; the PNG path checks this itself.
 */
#include "platform/sdk/media/Image.h"

#include "platform/ui/ImageCodec.h"

#include <algorithm>
#include <cmath>

namespace media {

std::string pngData(const Image& image)
{
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4)
        return {};
    return ui::encodePng(image.width, image.height, image.rgba.data());
}

Image rotated(const Image& image, int degrees)
{
    // C++ keeps the sign in %, hence the second step: -90 becomes 270 and 450 becomes 90. Other
    // angles, such as 45, match no branch below and give an unturned copy.
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees == 0 || image.empty())
        return image;
    Image out;
    bool swap = degrees == 90 || degrees == 270;
    out.width = swap ? image.height : image.width;
    out.height = swap ? image.width : image.height;
    out.rgba.resize(image.rgba.size());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int nx = x, ny = y;
            if (degrees == 90) {
                // In a 3 × 2 picture the top left pixel (0, 0) goes to (1, 0), the top right of
                // the 2 × 3 result.
                nx = image.height - 1 - y;
                ny = x;
            } else if (degrees == 180) {
                nx = image.width - 1 - x;
                ny = image.height - 1 - y;
            } else if (degrees == 270) {
                nx = y;
                ny = image.width - 1 - x;
            }
            std::copy_n(&image.rgba[(size_t(y) * image.width + x) * 4], 4, &out.rgba[(size_t(ny) * out.width + nx) * 4]);
        }
    }
    return out;
}

Image scaledToFit(const Image& image, int maxWidth, int maxHeight)
{
    if (image.empty() || maxWidth <= 0 || maxHeight <= 0 || (image.width <= maxWidth && image.height <= maxHeight))
        return image;
    // The tighter side decides: 1920 × 1080 within 640 × 640 gives 1/3, so 640 × 360.
    double scale = std::min(double(maxWidth) / image.width, double(maxHeight) / image.height);
    Image out;
    out.width = std::max(1, int(std::lround(image.width * scale)));
    out.height = std::max(1, int(std::lround(image.height * scale)));
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // An output row averages a run of source rows: 5 rows scaled to 3 are grouped as 0, 1–2
        // and 3–4.
        int y0 = int(double(y) * image.height / out.height), y1 = std::max(y0 + 1, int(double(y + 1) * image.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            int x0 = int(double(x) * image.width / out.width), x1 = std::max(x0 + 1, int(double(x + 1) * image.width / out.width));
            unsigned sum[4] = { 0, 0, 0, 0 };
            unsigned count = 0;
            for (int sy = y0; sy < y1 && sy < image.height; ++sy)
                for (int sx = x0; sx < x1 && sx < image.width; ++sx, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += image.rgba[(size_t(sy) * image.width + sx) * 4 + c];
            for (int c = 0; c < 4; ++c)
                out.rgba[(size_t(y) * out.width + x) * 4 + c] = uint8_t(count ? sum[c] / count : 0);
        }
    }
    return out;
}

}
