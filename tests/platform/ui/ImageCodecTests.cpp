// The picture codec: PNG and JPEG decoded to RGBA, sizes from the header, hostile bytes refused.
#include "Noise.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

// Appends `v` with its most significant byte first, as PNG stores its integers. 100000 is
// 0x000186A0, so the shifts 24, 16, 8 and 0 append 00 01 86 A0.
void put32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// One PNG chunk: length, type, data, checksum. The length counts the data alone while the checksum
// covers type and data, so an empty IEND still takes 12 bytes. `type` must point to at least four
// characters.
std::string chunk(const char* type, const std::string& data)
{
    std::string s;
    put32(s, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    s += body;
    put32(s, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return s;
}

// A PNG written by hand, so that the colour types the program's own writer never makes are read:
// `rows` are the raw bytes of each row (no filter byte), `extra` chunks go before the pixels.
std::string handPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const std::vector<std::string>& rows,
    const std::string& extra = {})
{
    std::string ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // Depth and colour type, then zeros for the compression method, the filter method and no
    // interlacing; with the two sizes before them they make the 13 bytes an IHDR holds.
    ihdr += std::string { char(depth), char(colourType), 0, 0, 0 };
    std::string raw;
    // Filter type 0 in front of a row says that its bytes stand as they are. With no rows the
    // stream unpacks to nothing, whatever size the header gives; the oversized pictures below are
    // made that way.
    for (const auto& row : rows)
        raw += '\0' + row;
    // `size` goes in as the room available and comes out as the bytes written. Without the
    // `resize` the chunk would carry the unused zero bytes at the end of the buffer.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + extra + chunk("IDAT", packed) + chunk("IEND", "");
}

// Rows without padding, four bytes a pixel. Alpha is below 255 from the second row on, so a codec
// that dropped it would be noticed. Pixel (4, 2) is 160, 120, 160, 195.
std::vector<uint8_t> pattern(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), { uint8_t(x * 40), uint8_t(y * 60), uint8_t(200 - x * 10), uint8_t(255 - y * 30) });
    return rgba;
}

TEST(PictureCodec, WrittenPicturesReadBackWithTheirSizeAndPixels)
{
    const auto pixels = pattern(5, 3);
    for (auto compression : { ui::PngCompression::Small, ui::PngCompression::Fast }) {
        std::string png = ui::encodePng(5, 3, pixels.data(), 0, compression);
        auto info = ui::readPictureInfo(png);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, ui::PictureFormat::Png);
        EXPECT_EQ(info->width, 5);
        EXPECT_EQ(info->height, 3);
        auto decoded = ui::decodePicture(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba, pixels) << "PNG is lossless";
    }
    // Rows with padding: the stride is honoured.
    std::vector<uint8_t> padded;
    // Each row becomes 20 bytes of pixels and 12 of filler, which is the stride of 32 passed
    // below. Were the rows taken as adjoining, the 0xAB bytes would turn up as pixels.
    for (int y = 0; y < 3; ++y) {
        padded.insert(padded.end(), pixels.begin() + y * 20, pixels.begin() + (y + 1) * 20);
        padded.insert(padded.end(), 12, 0xAB);
    }
    EXPECT_EQ(ui::decodePicture(ui::encodePng(5, 3, padded.data(), 32))->rgba, pixels);

    // JPEG: opaque and close, not exact.
    std::vector<uint8_t> flat(16 * 8 * 4, 0);
    // One flat colour leaves the lossy coder little to change, so a tolerance of 4 is enough. The
    // alpha of 7 has no place in a JPEG and must read back as 255.
    for (size_t i = 0; i < flat.size(); i += 4)
        flat[i] = 200, flat[i + 1] = 100, flat[i + 2] = 50, flat[i + 3] = 7;
    std::string jpeg = ui::encodeJpeg(16, 8, flat.data(), 90);
    auto info = ui::readPictureInfo(jpeg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, ui::PictureFormat::Jpeg);
    EXPECT_EQ(info->width, 16);
    EXPECT_EQ(info->height, 8);
    auto decoded = ui::decodePicture(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->rgba.size(), flat.size());
    EXPECT_NEAR(decoded->rgba[0], 200, 4);
    EXPECT_NEAR(decoded->rgba[1], 100, 4);
    EXPECT_NEAR(decoded->rgba[2], 50, 4);
    EXPECT_EQ(decoded->rgba[3], 255);

    // Input that cannot be encoded gives an empty string: a width of zero, or a stride of 8 where
    // a row needs 20.
    EXPECT_EQ(ui::encodePng(0, 3, pixels.data()), "");
    EXPECT_EQ(ui::encodePng(5, 3, pixels.data(), 8), "") << "a stride shorter than a row";
}

TEST(PictureCodec, EveryPngColourTypeBecomesRgba)
{
    // Palette with a transparent entry, two entries packed at 1 bit a pixel.
    std::string palette = chunk("PLTE", std::string("\xFF\x00\x00\x00\x00\xFF", 6)) + chunk("tRNS", std::string("\x00", 1));
    struct Case {
        const char* name;
        std::string png;
        std::vector<uint8_t> first, second;
    };
    // In the 2-bit grey case 0x70 begins with the bits 01 11, samples 1 and 3 of at most 3, which
    // scale by 85 to 0x55 and 0xFF. The 16-bit samples come out as their high bytes, 0x1234 giving
    // 0x12. The palette byte 0x40 begins with the bits 0 and 1: entry 0 is red with alpha 0 from
    // tRNS, entry 1 is blue and, as tRNS stops after one entry, opaque.
    const Case cases[] = {
        { "grey 8", handPng(2, 1, 8, 0, { "\x10\xF0" }), { 0x10, 0x10, 0x10, 255 }, { 0xF0, 0xF0, 0xF0, 255 } },
        { "grey 2", handPng(2, 1, 2, 0, { "\x70" }), { 0x55, 0x55, 0x55, 255 }, { 0xFF, 0xFF, 0xFF, 255 } },
        { "grey and alpha", handPng(2, 1, 8, 4, { std::string("\x20\x80\x40\xFF", 4) }), { 0x20, 0x20, 0x20, 0x80 }, { 0x40, 0x40, 0x40, 255 } },
        { "RGB 16", handPng(2, 1, 16, 2, { std::string("\x12\x34\x56\x78\x9A\xBC\x01\x02\x03\x04\x05\x06", 12) }), { 0x12, 0x56, 0x9A, 255 },
            { 0x01, 0x03, 0x05, 255 } },
        { "palette 1", handPng(2, 1, 1, 3, { "\x40" }, palette), { 0xFF, 0, 0, 0 }, { 0, 0, 0xFF, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto decoded = ui::decodePicture(c.png, &error);
        ASSERT_TRUE(decoded) << error;
        ASSERT_EQ(decoded->rgba.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(decoded->rgba.begin(), decoded->rgba.begin() + 4), c.first);
        EXPECT_EQ(std::vector<uint8_t>(decoded->rgba.begin() + 4, decoded->rgba.end()), c.second);
    }
}

TEST(PictureCodec, APictureKeepsItsPngBytesOnlyWhenTheyHoldNothingButItsPixels)
{
    const auto pixels = pattern(2, 2);
    const std::string plain = ui::encodePng(2, 2, pixels.data());
    const std::vector<std::string> rows { std::string(reinterpret_cast<const char*>(pixels.data()), 8),
        std::string(reinterpret_cast<const char*>(pixels.data()) + 8, 8) };
    // The length of 15 is spelled out because a zero byte parts keyword and text in a tEXt chunk,
    // and a plain C string would end there.
    const std::string withText = handPng(2, 2, 8, 6, rows, chunk("tEXt", std::string("Comment\0at home", 15)));
    std::string damaged = plain;
    // The last 12 bytes are IEND and the 4 before them the IDAT checksum, so the twentieth from
    // the end still belongs to the compressed data.
    damaged[damaged.size() - 20] ^= 0x5A; // inside the pixel data: its check fails
    struct Case {
        const char* name;
        std::string png;
        bool same; // the bytes go out as they are
        bool readable;
    };
    const Case cases[] = {
        { "plain RGBA, packed by another writer", handPng(2, 2, 8, 6, rows), true, true },
        { "RGBA with a text chunk", withText, false, true },
        { "grey", handPng(2, 2, 8, 0, { "\x10\xF0", "\x20\xE0" }), false, true },
        { "damaged", damaged, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the damaged picture gives an image here; its fault shows in `pngData`, which then
        // returns an empty string.
        auto image = ui::Image::fromData(c.png);
        ASSERT_TRUE(image);
        const std::string out = image->pngData();
        EXPECT_EQ(out == c.png, c.same);
        EXPECT_EQ(!out.empty(), c.readable);
        if (!c.readable)
            continue;
        EXPECT_EQ(out.find("tEXt"), std::string::npos);
        auto decoded = ui::decodePicture(out);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba, ui::decodePicture(c.png)->rgba);
    }
}

TEST(PictureCodec, DamagedOrHugePicturesAreRefusedWithoutDecoding)
{
    const auto pixels = pattern(4, 4);
    const std::string png = ui::encodePng(4, 4, pixels.data());
    const std::string jpeg = ui::encodeJpeg(4, 4, pixels.data(), 80);
    // Pictures of noise, large enough that a cut lands in their pixel data.
    const std::vector<uint8_t> large = testing_support::noiseBytes(64 * 64 * 4, 1);
    const std::string largePng = ui::encodePng(64, 64, large.data());
    const std::string largeJpeg = ui::encodeJpeg(64, 64, large.data(), 90);
    auto cut = [](const std::string& bytes, double share) { return bytes.substr(0, size_t(double(bytes.size()) * share)); };
    std::string badCrc = png;
    // The signature takes 8 bytes, the chunk's length and type 8 and its data 13, so the checksum
    // starts at byte 29.
    badCrc[29] ^= 0x01; // inside the header chunk's checksum
    std::string badZlib = png;
    // Steps over the 4 bytes of the type and the 2 of the zlib header, to the first byte of the
    // compressed stream.
    badZlib[png.find("IDAT") + 6] ^= 0x5A;
    // The header claims 100 000 × 100 000 pixels: 40 GB once decoded.
    std::string huge = handPng(100000, 100000, 8, 6, {});
    // A 5 KB bomb: 8192 × 4882 pixels (160 MB decoded), within the side bound but not the pixels'.
    std::string bomb = handPng(8192, 4882, 8, 6, {});
    std::string hugeJpeg = jpeg;
    size_t sof = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come two of length and one of sample precision, so the height is
    // at 5 and the width at 7, each high byte first. 0xFF00 is 65280.
    hugeJpeg[sof + 5] = '\xFF', hugeJpeg[sof + 6] = '\x00'; // height 65280
    hugeJpeg[sof + 7] = '\xFF', hugeJpeg[sof + 8] = '\x00'; // width 65280
    struct Case {
        const char* name;
        std::string bytes;
        bool headerRead;
        std::string error;
    };
    // The oversized PNGs carry no rows, so "picture too large" instead of "damaged PNG data" shows
    // that the bounds are tested before the pixels are unpacked. Damage in the pixel data leaves
    // the header readable, hence `headerRead` is true there.
    const Case cases[] = {
        { "empty", "", false, "not a PNG or JPEG picture" },
        { "text", "not a picture at all", false, "not a PNG or JPEG picture" },
        { "PNG signature alone", png.substr(0, 8), false, "damaged PNG header" },
        { "PNG cut in its pixels", png.substr(0, png.size() - 20), true, "damaged PNG data" },
        { "PNG header checksum", badCrc, false, "damaged PNG header" },
        { "PNG compressed data", badZlib, true, "damaged PNG data" },
        { "PNG over the bounds", huge, true, "picture too large" },
        { "PNG over the pixels' bound", bomb, true, "picture too large" },
        { "JPEG markers alone", jpeg.substr(0, 3), false, "damaged JPEG header" },
        { "JPEG over the bounds", hugeJpeg, true, "picture too large" },
        { "PNG cut to 60 %", cut(largePng, 0.6), true, "damaged PNG data" },
        { "PNG cut to 95 %", cut(largePng, 0.95), true, "damaged PNG data" },
        { "JPEG cut to 60 %", cut(largeJpeg, 0.6), true, "damaged JPEG data" },
        { "JPEG cut to 95 %", cut(largeJpeg, 0.95), true, "damaged JPEG data" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::readPictureInfo(c.bytes).has_value(), c.headerRead);
        std::string error;
        EXPECT_FALSE(ui::decodePicture(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
    auto info = ui::readPictureInfo(huge);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 100000) << "the size is read although the picture is never decoded";
}

}
