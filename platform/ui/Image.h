#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageCodec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

enum class ImageRenderingMode { Automatic,
    AlwaysOriginal,
    AlwaysTemplate };

// An image: named (an asset of the app), decoded from data, or a plain colour. There are no
// pixels on screen; what matters is the name, the size and the bytes that uploads send.
//
// Named images: the app's assets are not shipped here, so every non-empty name gives an image of
// that name. Its size is the one registered with registerNamed(), or 24 × 24 points.
class Image {
public:
    enum class Kind { Named,
        Data,
        Color };

    // Null for an empty name.
    static ImagePtr named(const std::string& name);
    // Null when the bytes are not a PNG or JPEG picture (only the header is read here).
    static ImagePtr fromData(std::string bytes, double scale = 1);
    // A 1 × 1 point image (or of the given size) filled with the colour.
    static ImagePtr withColor(const Color& color, Size size = { 1, 1 });
    // An empty image with no name (the platform's plain `new image`, e.g. an empty shadow image).
    static ImagePtr empty();

    static void registerNamed(const std::string& name, Size size);
    // Where a named image without a registered size takes its natural size from (the picture
    // files' own sizes, when the renderer provides them); nothing keeps 24 × 24.
    using NamedSizeProvider = std::function<std::optional<Size>(const std::string& name)>;
    static void setNamedSizeProvider(NamedSizeProvider provider);
    // A picture from RGBA pixels (4 bytes a pixel, rows top to bottom); null for a wrong size.
    static ImagePtr fromPixels(int width, int height, const std::vector<uint8_t>& rgba);

    // The pixels of a picture: decoded for images from data, filled for colour images; nothing
    // for named and empty images (their assets are not here).
    using Bitmap = Pixels;
    std::optional<Bitmap> bitmap() const;

    // Pictures from outside (the album, the camera, the network) larger than this are never
    // decoded: their pixels would take gigabytes. Their size is read from the header alone.
    static constexpr int kMaxPictureSide = ui::kMaxPictureSide;
    static constexpr int64_t kMaxPicturePixels = ui::kMaxPicturePixels;
    static bool withinPictureLimit(int64_t width, int64_t height) { return withinPictureBounds(width, height); }
    // An image from data whose header says it is over the limit (bitmap and pngData give nothing).
    bool exceedsPictureLimit() const;

    Kind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    Size size() const { return m_size; }
    double scale() const { return m_scale; }
    std::optional<Color> color() const { return m_color; }
    // The encoded bytes an image from data was made from.
    const std::string& data() const { return m_data; }
    ImageRenderingMode renderingMode() const { return m_renderingMode; }
    ImagePtr withRenderingMode(ImageRenderingMode mode) const;

    // PNG bytes of the image: the decoded pixels of an image from data, a plain fill for colour
    // images, a light grey fill of the image's size for named and empty images.
    std::string pngData() const;

    // Stable text for dumps: "logo", "color #FFFFFF", "data 64x64", "empty".
    std::string describe() const;

    Image() = default;

private:
    static NamedSizeProvider& namedSizeProvider();
    Kind m_kind = Kind::Named;
    std::string m_name;
    Size m_size;
    double m_scale = 1;
    std::optional<Color> m_color;
    std::string m_data;
    ImageRenderingMode m_renderingMode = ImageRenderingMode::Automatic;
};

}
