/*
 * Draws a QR code as a greyscale page in memory, alters it as the variant asks, and turns it into
 * an image. Each variant works on the grey page, which is widened to RGBA only at the end.
 */
#include "QRPictures.h"

#include "platform/ui/ImageCodec.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdint>
#include <random>
#include <vector>

namespace qr_pictures {

namespace {

    // Pixels lie row by row, one byte each. at() checks no bounds, so px must hold w * h bytes
    // first.
    struct Gray {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
    };

    Gray code(const std::string& text, int side)
    {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(4);
        writer.setEncoding(ZXing::CharacterSet::UTF8);
        auto matrix = writer.encode(text, side, side);
        // The size is read from the matrix, not from side, so the buffer fits whatever the writer
        // returned.
        Gray g { matrix.width(), matrix.height(), {} };
        g.px.resize(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                g.at(x, y) = matrix.get(x, y) ? 0 : 255;
        return g;
    }

    std::vector<uint8_t> rgba(const Gray& g)
    {
        std::vector<uint8_t> out(g.px.size() * 4);
        for (size_t i = 0; i < g.px.size(); ++i) {
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = g.px[i];
            // Fully opaque.
            out[i * 4 + 3] = 255;
        }
        return out;
    }

}

ui::ImagePtr make(const std::string& text, Variant variant, int side)
{
    // Small ignores the side passed in.
    Gray g = code(text, variant == Variant::Small ? 64 : side);
    if (variant == Variant::Rotated) {
        // A quarter turn clockwise, so width and height swap: the top left pixel (0, 0) moves to
        // (h - 1, 0), the top right.
        Gray r { g.h, g.w, std::vector<uint8_t>(g.px.size()) };
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                r.at(g.h - 1 - y, x) = g.at(x, y);
        g = r;
    }
    if (variant == Variant::Noisy) {
        // The fixed seed repeats the same noise on each run.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-60, 60);
        // Clamped so a byte cannot wrap around: dark stays within 0 to 60 and light within 195 to
        // 255.
        for (auto& p : g.px)
            p = static_cast<uint8_t>(std::clamp(p + noise(random), 0, 255));
    }
    if (variant == Variant::TwoCodes) {
        Gray second = code("SECOND", side);
        // Twice as wide, so side 300 gives 600 by 300. The loop reads both codes with the first
        // one's bounds, so they must be equal in size.
        Gray both { g.w * 2, g.h, std::vector<uint8_t>(g.px.size() * 2, 255) };
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                both.at(x, y) = g.at(x, y);
                both.at(g.w + x, y) = second.at(x, y);
            }
        g = both;
    }
    // Encoded and decoded again, so the picture carries real compression losses.
    if (variant == Variant::Jpeg) {
        auto pixels = rgba(g);
        return ui::Image::fromData(ui::encodeJpeg(g.w, g.h, pixels.data(), 80));
    }
    return ui::Image::fromPixels(g.w, g.h, rgba(g));
}

ui::ImagePtr blank(int side)
{
    return ui::Image::fromPixels(side, side, std::vector<uint8_t>(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 255));
}

}
