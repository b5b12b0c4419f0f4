#pragma once

// Small movie files for tests of the media stand-in and the tools over it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ImageCodec.h"

namespace movie_fixture {

inline void put32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline std::string box(const char* type, const std::string& payload)
{
    std::string s;
    put32(s, static_cast<uint32_t>(payload.size() + 8));
    s.append(type, 4);
    return s + payload;
}

inline std::string pngBytes(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), { r, g, b, 255 });
    return ui::encodePng(w, h, pixels.data());
}

// A QuickTime movie as a camera writes it: file type, media data, then the header whose chunk
// offset table points at the one frame (a PNG) inside the media data. `rotation` 0 or 90; a
// positive `seconds` gives the header its length.
inline std::string quickTimeMovie(int rotation, int w, int h, double seconds = 0)
{
    std::string ftyp = box("ftyp", std::string("qt  ") + std::string("\0\0\0\0", 4) + "qt  ");
    std::string frame = pngBytes(w, h, 200, 30, 40);
    std::string mdat = box("mdat", std::string(16, '\0') + frame);
    uint32_t frameOffset = static_cast<uint32_t>(ftyp.size() + 8 + 16);

    std::string tkhd(4 + 20, '\0');
    tkhd += std::string(16, '\0');
    int32_t a = rotation == 90 ? 0 : 1, b = rotation == 90 ? 1 : 0;
    int32_t matrix[9] = { a * 65536, b * 65536, 0, -b * 65536, a * 65536, 0, 0, 0, 0x40000000 };
    for (int32_t v : matrix)
        put32(tkhd, static_cast<uint32_t>(v));
    put32(tkhd, static_cast<uint32_t>(w) << 16);
    put32(tkhd, static_cast<uint32_t>(h) << 16);
    std::string stco;
    put32(stco, 0);
    put32(stco, 1);
    put32(stco, frameOffset);
    std::string mvhd;
    if (seconds > 0) {
        // version 0: flags, two times, the time scale (600 a second) and the duration.
        mvhd = std::string(12, '\0');
        put32(mvhd, 600);
        put32(mvhd, static_cast<uint32_t>(seconds * 600));
        mvhd += std::string(80, '\0');
        mvhd = box("mvhd", mvhd);
    }
    std::string moov = box("moov", mvhd + box("trak", box("tkhd", tkhd) + box("mdia", box("minf", box("stbl", box("stco", stco))))));
    return ftyp + mdat + moov;
}

}
