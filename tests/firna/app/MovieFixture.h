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

inline void put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}

// A QuickTime movie as a camera writes it: file type, media data, then the header. Its one video
// track holds one frame, a PNG of `w` × `h` pixels (reddish, 200, 30, 40), inside the media data.
// `rotation` 0 or 90 (the track's matrix); a positive `seconds` is the movie's length (the frame
// shows that long), else the header gives no length and the frame shows for 1/30 s.
inline std::string quickTimeMovie(int rotation, int w, int h, double seconds = 0)
{
    std::string ftyp = box("ftyp", std::string("qt  ") + std::string("\0\0\0\0", 4) + "qt  ");
    std::string frame = pngBytes(w, h, 200, 30, 40);
    std::string mdat = box("mdat", std::string(16, '\0') + frame);
    uint32_t frameOffset = static_cast<uint32_t>(ftyp.size() + 8 + 16);
    const uint32_t scale = 600, length = static_cast<uint32_t>(seconds * scale), shown = seconds > 0 ? length : scale / 30;

    int32_t a = rotation == 90 ? 0 : 1, b = rotation == 90 ? 1 : 0;
    int32_t matrix[9] = { a * 65536, b * 65536, 0, -b * 65536, a * 65536, 0, 0, 0, 0x40000000 };
    std::string matrixBytes;
    for (int32_t v : matrix)
        put32(matrixBytes, static_cast<uint32_t>(v));

    // version 0: flags, two times, the time scale, the duration, rate, volume, reserved, matrix,
    // predefined, the next track's id.
    std::string mvhd(12, '\0');
    put32(mvhd, scale);
    put32(mvhd, length);
    put32(mvhd, 0x00010000);
    put16(mvhd, 0x0100);
    mvhd += std::string(10, '\0');
    put32(mvhd, 0x00010000), put32(mvhd, 0), put32(mvhd, 0), put32(mvhd, 0), put32(mvhd, 0x00010000), put32(mvhd, 0), put32(mvhd, 0);
    put32(mvhd, 0), put32(mvhd, 0x40000000);
    mvhd += std::string(24, '\0');
    put32(mvhd, 2);

    // Enabled and in the movie; track 1; its length; layer, group, volume; the matrix; the size.
    std::string tkhd;
    put32(tkhd, 3);
    put32(tkhd, 0), put32(tkhd, 0), put32(tkhd, 1), put32(tkhd, 0), put32(tkhd, length);
    tkhd += std::string(8 + 8, '\0');
    tkhd += matrixBytes;
    put32(tkhd, static_cast<uint32_t>(w) << 16);
    put32(tkhd, static_cast<uint32_t>(h) << 16);

    std::string mdhd(12, '\0');
    put32(mdhd, scale);
    put32(mdhd, shown);
    put32(mdhd, 0);
    std::string hdlr = std::string(4, '\0') + "mhlrvide" + std::string(12, '\0') + std::string(1, '\0');
    std::string vmhd;
    put32(vmhd, 1);
    vmhd += std::string(8, '\0');
    std::string dref;
    put32(dref, 0), put32(dref, 1);
    std::string url;
    put32(url, 1); // the media is in this file
    dref += box("url ", url);

    // The sample description: a 'png ' picture of the frame's size, 24 bits deep.
    std::string entry(6, '\0');
    put16(entry, 1);
    entry += std::string(16, '\0');
    put16(entry, static_cast<uint16_t>(w));
    put16(entry, static_cast<uint16_t>(h));
    put32(entry, 0x00480000), put32(entry, 0x00480000), put32(entry, 0);
    put16(entry, 1);
    entry += std::string(32, '\0');
    put16(entry, 24);
    put16(entry, 0xFFFF);
    std::string stsd;
    put32(stsd, 0), put32(stsd, 1);
    stsd += box("png ", entry);
    std::string stts, stsc, stsz, stco;
    put32(stts, 0), put32(stts, 1), put32(stts, 1), put32(stts, shown);
    put32(stsc, 0), put32(stsc, 1), put32(stsc, 1), put32(stsc, 1), put32(stsc, 1);
    put32(stsz, 0), put32(stsz, 0), put32(stsz, 1), put32(stsz, static_cast<uint32_t>(frame.size()));
    put32(stco, 0), put32(stco, 1), put32(stco, frameOffset);
    std::string stbl = box("stsd", stsd) + box("stts", stts) + box("stsc", stsc) + box("stsz", stsz) + box("stco", stco);
    std::string minf = box("vmhd", vmhd) + box("dinf", box("dref", dref)) + box("stbl", stbl);
    std::string mdia = box("mdhd", mdhd) + box("hdlr", hdlr) + box("minf", minf);
    std::string moov = box("moov", box("mvhd", mvhd) + box("trak", box("tkhd", tkhd) + box("mdia", mdia)));
    return ftyp + mdat + moov;
}

}
