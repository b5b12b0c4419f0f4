/*
 * Wraps a cairo image surface as a picture and carries its pixels to and from PNG files. Both
 * constructors pass their surface through own, so a failed surface ends up as the null picture
 * that the other methods test for. rgba turns the surface into plain bytes through unpack; png
 * encodes those bytes, writePng stores the encoded result, and differenceFrom compares the bytes
 * of two pictures.
 */
#include "platform/render/Picture.h"

#include "platform/storage/AtomicFile.h"
#include "platform/ui/ImageCodec.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace render {

namespace {

    // Takes the caller's reference in every case. Cairo reports failure through a surface in an
    // error state rather than a null pointer, so such a surface is destroyed here and null
    // returned.
    std::shared_ptr<cairo_surface_t> own(cairo_surface_t* surface)
    {
        if (!surface)
            return nullptr;
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
    }

    // One pixel as r, g, b, a bytes, un-premultiplied.
    void unpack(uint32_t argb, uint8_t out[4])
    {
        uint8_t a = argb >> 24;
        uint8_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        // Alpha 0 would divide by zero and 255 needs no change. Adding a / 2 rounds to nearest:
        // red 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 covers a channel
        // larger than its alpha.
        if (a != 0 && a != 255) {
            r = static_cast<uint8_t>(std::min(255, (r * 255 + a / 2) / a));
            g = static_cast<uint8_t>(std::min(255, (g * 255 + a / 2) / a));
            b = static_cast<uint8_t>(std::min(255, (b * 255 + a / 2) / a));
        }
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = a;
    }

    struct Reader {
        const std::string* bytes;
        size_t at = 0;
    };

    // Cairo's read callback: it must deliver exactly `length` bytes or fail. A truncated file
    // therefore leaves an error surface, which own turns into a null picture.
    cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
    {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->bytes->size())
            return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes->data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    }

}

// Sizes below 1 are raised to 1, so an empty request still gives a surface that can be drawn on.
Picture::Picture(int width, int height, double scale)
    : m_surface(own(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))))
    , m_scale(scale)
{
}

Picture::Picture(cairo_surface_t* surface, double scale)
    : m_surface(own(surface))
    , m_scale(scale)
{
}

int Picture::width() const { return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0; }
int Picture::height() const { return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0; }

ui::Color Picture::pixel(int x, int y) const
{
    if (!m_surface || x < 0 || y < 0 || x >= width() || y >= height())
        return ui::Color::clear();
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(m_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    int stride = cairo_image_surface_get_stride(m_surface.get());
    uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    if (cairo_image_surface_get_format(m_surface.get()) == CAIRO_FORMAT_RGB24)
        argb |= 0xFF000000u; // its top byte is unused
    uint8_t c[4];
    unpack(argb, c);
    return ui::Color::rgb255(c[0], c[1], c[2], c[3] / 255.0);
}

std::vector<uint8_t> Picture::rgba() const
{
    std::vector<uint8_t> out;
    if (!m_surface)
        return out;
    cairo_surface_flush(m_surface.get());
    int w = width(), h = height();
    int stride = cairo_image_surface_get_stride(m_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
    // A surface without alpha (read from an opaque PNG, or drawn opaque) leaves its top byte unused.
    const uint32_t opaque = cairo_image_surface_get_format(m_surface.get()) == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    // Widened before multiplying, so a large picture does not overflow int.
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            unpack(row[x] | opaque, &out[(static_cast<size_t>(y) * w + x) * 4]);
    }
    return out;
}

std::string Picture::png() const
{
    if (!m_surface)
        return {};
    std::vector<uint8_t> pixels = rgba();
    return ui::encodePng(width(), height(), pixels.data(), 0, ui::PngCompression::Fast);
}

bool Picture::writePng(const std::string& path, std::string* error) const
{
    std::string bytes = png();
    if (bytes.empty()) {
        if (error)
            *error = "there is no picture to write";
        return false;
    }
    int code = 0;
    if (!storage::writeFileAtomically(path, bytes, 0644, &code)) {
        if (error)
            *error = std::strerror(code);
        return false;
    }
    return true;
}

Picture Picture::readPng(const std::string& path, double scale)
{
    auto bytes = storage::readWholeFile(path);
    if (!bytes)
        return {};
    // Both the bytes and the reader are locals: cairo reads the stream to its end before the call
    // returns.
    Reader reader { &*bytes };
    return Picture(cairo_image_surface_create_from_png_stream(readBytes, &reader), scale);
}

double Picture::differenceFrom(const Picture& other, int tolerance) const
{
    // Equal sizes also keep the loop's index into `b` within range.
    if (isNull() || other.isNull() || width() != other.width() || height() != other.height())
        return 1;
    auto a = rgba(), b = other.rgba();
    size_t differing = 0;
    // A pixel counts once however many channels differ. With tolerance 2, 10 against 12 matches
    // and 10 against 13 does not; one such pixel in four gives 0.25.
    for (size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return a.empty() ? 0 : double(differing) / double(a.size() / 4);
}

}
