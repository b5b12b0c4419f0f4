/*
 * Makes images from names, encoded bytes, raw pixels or a colour, and gives them back as pixels,
 * PNG bytes or text. An image from data keeps its encoded bytes and reads only their header at
 * creation; the pixels are decoded when bitmap() or pngData() asks. Sizes are in points, so pixel
 * sizes are the points times the scale. The named sizes and their provider are shared by the whole
 * process and guarded by one mutex, while an image is handed out as const and changed only by
 * copying.
 */
#include "platform/ui/Image.h"

#include "platform/ui/ImageCodec.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace ui {

namespace {

    std::mutex& registryMutex()
    {
        static std::mutex m;
        return m;
    }

    std::map<std::string, Size>& registry()
    {
        static std::map<std::string, Size> sizes;
        return sizes;
    }

    // Sides below 1 are raised to 1, so an image of size 0 × 0 still encodes as one pixel.
    std::string encodeFill(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        w = std::max(1, w);
        h = std::max(1, h);
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = a;
        }
        return encodePng(w, h, pixels.data());
    }

    // Whether `bytes` are a PNG as encodePng writes one: 8-bit RGBA rows, not interlaced, and no
    // chunk but the header, the image data and the end (no text, profile or other metadata that
    // a copy made from the pixels would leave out).
    bool plainRgbaPng(const std::string& bytes)
    {
        static const unsigned char signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
        // 25 bytes are the whole IHDR chunk: 4 for the length, 4 for the type, 13 of data and 4
        // for the checksum.
        if (bytes.size() < 8 + 25 || bytes.compare(0, 8, reinterpret_cast<const char*>(signature), 8) != 0)
            return false;
        auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
        size_t offset = 8;
        bool first = true;
        // Each chunk has 12 bytes around its data. Checking for them first keeps the header reads
        // in range and the subtraction below from wrapping.
        while (offset + 12 <= bytes.size()) {
            const uint64_t length = (uint64_t(at(offset)) << 24) | (uint64_t(at(offset + 1)) << 16) | (uint64_t(at(offset + 2)) << 8) | at(offset + 3);
            const std::string type = bytes.substr(offset + 4, 4);
            // Compared with what is left rather than added to the offset, so a huge length in the
            // file cannot carry the walk past the end.
            if (length > bytes.size() - offset - 12)
                return false;
            if (first) {
                // IHDR: width, height, bit depth 8, colour type 6 (RGBA), compression, filter, no interlace.
                if (type != "IHDR" || length != 13 || at(offset + 16) != 8 || at(offset + 17) != 6 || at(offset + 20) != 0)
                    return false;
                first = false;
            } else if (type == "IEND") {
                // IEND has to finish exactly at the last byte; anything appended after it makes
                // the answer false.
                return offset + 12 + length == bytes.size();
            } else if (type != "IDAT") {
                return false;
            }
            offset += 12 + length;
        }
        // The bytes ran out before an IEND chunk.
        return false;
    }

    // Clamps to 0..1 before scaling, so the cast cannot wrap: 0.5 gives 127.5 and rounds to 128,
    // and 1.7 gives 255.
    unsigned char channel(double v)
    {
        return static_cast<unsigned char>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255));
    }

}

ImagePtr Image::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    auto image = std::make_shared<Image>();
    image->m_kind = Kind::Named;
    image->m_name = name;
    std::optional<Size> registered;
    // The provider is copied under the lock and called after it is released, so it may take its
    // time or call registerNamed() itself without blocking on this mutex.
    NamedSizeProvider provider;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(name);
        if (it != registry().end())
            registered = it->second;
        provider = namedSizeProvider();
    }
    // A registered size, else the picture file's own, else 24 × 24.
    std::optional<Size> natural = registered ? registered : provider ? provider(name)
                                                                     : std::nullopt;
    image->m_size = natural.value_or(Size { 24, 24 });
    return image;
}

// Returns a reference to the shared provider, so callers hold registryMutex() while they read or
// replace it.
Image::NamedSizeProvider& Image::namedSizeProvider()
{
    static NamedSizeProvider provider;
    return provider;
}

void Image::setNamedSizeProvider(NamedSizeProvider provider)
{
    std::lock_guard lock(registryMutex());
    namedSizeProvider() = std::move(provider);
}

// Registering a name again replaces its size. Images already made keep the size they were given.
void Image::registerNamed(const std::string& name, Size size)
{
    std::lock_guard lock(registryMutex());
    registry()[name] = size;
}

// The picture limit is not applied here: an oversized picture still gives an image with its size,
// and exceedsPictureLimit() keeps it from being decoded later.
ImagePtr Image::fromData(std::string bytes, double scale)
{
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    auto info = readPictureInfo(bytes);
    if (!info)
        return nullptr;
    const int w = info->width, h = info->height;
    auto image = std::make_shared<Image>();
    image->m_kind = Kind::Data;
    // A scale of zero or less counts as 1, which also keeps the division below valid. A 200 × 100
    // pixel picture at scale 2 measures 100 × 50 points.
    image->m_scale = scale > 0 ? scale : 1;
    image->m_size = Size { w / image->m_scale, h / image->m_scale };
    image->m_data = std::move(bytes);
    return image;
}

ImagePtr Image::withColor(const Color& color, Size size)
{
    auto image = std::make_shared<Image>();
    image->m_kind = Kind::Color;
    image->m_color = color;
    image->m_size = size;
    return image;
}

// The size stays 0 × 0 and the name empty, which describe() shows as "empty"; named() gives null
// for an empty name instead.
ImagePtr Image::empty()
{
    auto image = std::make_shared<Image>();
    image->m_kind = Kind::Named;
    return image;
}

ImagePtr Image::withRenderingMode(ImageRenderingMode mode) const
{
    // The copy takes everything, encoded bytes included, because the original may be shared and
    // must not change.
    auto copy = std::make_shared<Image>(*this);
    copy->m_renderingMode = mode;
    return copy;
}

ImagePtr Image::fromPixels(int width, int height, const std::vector<uint8_t>& rgba)
{
    // The sides are checked for being positive before the casts, since a negative one would turn
    // into a huge size_t.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    return fromData(encodePng(width, height, rgba.data()));
}

std::optional<Image::Bitmap> Image::bitmap() const
{
    Bitmap bitmap;
    if (m_kind == Kind::Color && m_color) {
        // Fractions are cut off, with at least one pixel a side: 10.7 gives 10 and 0.4 gives 1.
        bitmap.width = std::max(1, static_cast<int>(m_size.width));
        bitmap.height = std::max(1, static_cast<int>(m_size.height));
        bitmap.rgba.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4);
        for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
            bitmap.rgba[i] = channel(m_color->red);
            bitmap.rgba[i + 1] = channel(m_color->green);
            bitmap.rgba[i + 2] = channel(m_color->blue);
            bitmap.rgba[i + 3] = channel(m_color->alpha);
        }
        return bitmap;
    }
    // The limit is checked from the stored size before decodePicture() runs, so no pixel memory is
    // taken for an oversized picture.
    if (m_kind != Kind::Data || m_data.empty() || exceedsPictureLimit())
        return std::nullopt;
    return decodePicture(m_data);
}

bool Image::exceedsPictureLimit() const
{
    if (m_kind != Kind::Data)
        return false;
    // Multiplying by the scale undoes the division in fromData(). Rounding matters because a size
    // such as 100 / 3 may not come back as exactly 100.
    const int64_t w = std::llround(m_size.width * m_scale), h = std::llround(m_size.height * m_scale);
    return !withinPictureLimit(w, h);
}

std::string Image::pngData() const
{
    int w = static_cast<int>(std::lround(m_size.width * m_scale));
    int h = static_cast<int>(std::lround(m_size.height * m_scale));
    if (m_kind == Kind::Data) {
        if (exceedsPictureLimit())
            return {};
        // Decoded even when the stored bytes are then returned unchanged, so a picture with a good
        // header but damaged pixels gives an empty string.
        auto pixels = decodePicture(m_data);
        if (!pixels)
            return {};
        // A picture that is such a PNG already (a movie's frame, a drawn picture) goes as it is:
        // encoded again it would only come out the same picture.
        return plainRgbaPng(m_data) ? m_data : encodePng(*pixels);
    }
    if (m_kind == Kind::Color && m_color)
        return encodeFill(w, h, channel(m_color->red), channel(m_color->green), channel(m_color->blue), channel(m_color->alpha));
    // Reached by named and empty images, and by a colour image that holds no colour.
    return encodeFill(w, h, 0xEE, 0xEE, 0xEE, 0xFF);
}

std::string Image::describe() const
{
    switch (m_kind) {
    case Kind::Named:
        return m_name.empty() ? "empty" : m_name;
    case Kind::Color:
        return "color " + (m_color ? m_color->hexText() : std::string("none"));
    case Kind::Data:
        return "data " + pointText(m_size.width) + "x" + pointText(m_size.height);
    }
    return "";
}

}
