#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's one picture codec: PNG through libpng and JPEG through libjpeg-turbo, for bytes
// from anywhere (the network, the album, the camera, files). Decoding never throws and never
// crashes on hostile bytes; a picture whose header gives a size over the bounds is never decoded.
namespace ui {

enum class PictureFormat { Png,
    Jpeg };

// What a picture's header says, read without decoding any pixels.
struct PictureInfo {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
};

// Pixels as 8-bit RGBA, rows top to bottom, no padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Pictures larger than this are never decoded: a few kilobytes of compressed bytes could ask for
// gigabytes of pixels. 4096 × 4096 pixels is 64 MB decoded.
constexpr int kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;
// A picture's bytes are bounded too, fetched or read: a picture this long is refused unread.
constexpr size_t kMaxPictureBytes = 8u << 20;
inline bool withinPictureBounds(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

// The format and size from the header; nothing for bytes that are neither PNG nor JPEG or whose
// header is damaged. The size may be over the bounds.
std::optional<PictureInfo> readPictureInfo(std::string_view bytes);

// The pixels; nothing for bytes that are not a whole picture, or whose size is over the bounds.
// `error`, when given, says why in a few words (never with any of the bytes).
std::optional<Pixels> decodePicture(std::string_view bytes, std::string* error = nullptr);

// PNG compression: `Small` for pictures that are kept or sent, `Fast` for screen pictures that are
// written often and looked at once.
enum class PngCompression { Small,
    Fast };

// PNG bytes of RGBA pixels with `stride` bytes a row (0: width × 4); "" for a wrong size.
std::string encodePng(int width, int height, const uint8_t* rgba, size_t stride = 0, PngCompression compression = PngCompression::Small);
inline std::string encodePng(const Pixels& pixels, PngCompression compression = PngCompression::Small)
{
    if (pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4)
        return {};
    return encodePng(pixels.width, pixels.height, pixels.rgba.data(), 0, compression);
}

// JPEG bytes of RGBA pixels (alpha dropped) at a quality from 1 to 100; "" for a wrong size.
std::string encodeJpeg(int width, int height, const uint8_t* rgba, int quality);

}
