#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// A decoded picture: 8-bit RGBA rows, top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

// PNG bytes of the image (empty for an empty image).
std::string pngData(const Image& image);

// The image turned clockwise by 0, 90, 180 or 270 degrees.
Image rotated(const Image& image, int degrees);
// The image scaled down (area average) to fit inside maxWidth × maxHeight, keeping its aspect;
// a zero bound or an image that already fits leaves it as it is.
Image scaledToFit(const Image& image, int maxWidth, int maxHeight);

}
