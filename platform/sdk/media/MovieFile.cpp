/*
 * Turns a movie's bytes into a tree of boxes and answers questions about rotation and length from
 * big-endian fields inside them. Loading from disk ends in the same parse step as bytes already in
 * memory, and parsing rejects the whole input if a box does not fit its range. The boxes hold
 * offsets into the stored bytes, not copies of their payload, so tree and bytes must stay together
 * and unchanged.
 */
#include "platform/sdk/media/MovieFile.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace media {

namespace {
    const std::set<std::string> kContainers = { "moov", "trak", "mdia", "minf", "stbl", "edts", "udta" };
    constexpr uint64_t kMaxFileSize = 2ull * 1024 * 1024 * 1024;
}

uint32_t readU32(const std::vector<uint8_t>& b, uint64_t at)
{
    // Big-endian: the bytes 00 00 00 18 give 24. There is no range check here, so the caller must
    // know that at + 4 stays within the bytes.
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
}

uint64_t readU64(const std::vector<uint8_t>& b, uint64_t at)
{
    return (uint64_t(readU32(b, at)) << 32) | readU32(b, at + 4);
}

bool parseBoxes(const std::vector<uint8_t>& bytes, uint64_t begin, uint64_t end, std::vector<Box>& out, int depth)
{
    // Top-level boxes are at depth 0. The limit bounds the recursion on deeply nested input, and
    // going past it fails the whole parse.
    if (depth > 8)
        return false;
    uint64_t at = begin;
    while (at < end) {
        if (end - at < 8)
            return false;
        Box box;
        box.offset = at;
        uint64_t size = readU32(bytes, at);
        box.type.assign(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        box.headerSize = 8;
        // A 32-bit size of 1 means that the real size is in the 64 bits after the type, which
        // makes the header 16 bytes long.
        if (size == 1) {
            if (end - at < 16)
                return false;
            size = readU64(bytes, at + 8);
            box.headerSize = 16;
        } else if (size == 0) {
            // `end` is the parent's end for a nested box, so such a box fills its container, not
            // the file.
            size = end - at; // runs to the end
        }
        // A size below the header's would make payloadSize() wrap around, and a size of 0 would
        // keep the loop in place. Comparing with end - at avoids the overflow that at + size could
        // have with a 64-bit size.
        if (size < box.headerSize || size > end - at)
            return false;
        box.size = size;
        if (kContainers.count(box.type) && !parseBoxes(bytes, box.payloadOffset(), at + size, box.children, depth + 1))
            return false;
        out.push_back(std::move(box));
        at += size;
    }
    return true;
}

std::optional<MovieFile> MovieFile::read(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    auto length = static_cast<uint64_t>(in.tellg());
    if (length > kMaxFileSize) {
        error = "file too large";
        return std::nullopt;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(length);
    // An empty file skips the read; parse then turns it down because it has no boxes.
    if (length && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length))) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto file = parse(std::move(bytes), error);
    if (file)
        file->m_path = path;
    return file;
}

std::optional<MovieFile> MovieFile::parse(std::vector<uint8_t> bytes, std::string& error)
{
    MovieFile file;
    file.m_bytes = std::move(bytes);
    const uint64_t length = file.m_bytes.size();
    if (!parseBoxes(file.m_bytes, 0, length, file.m_boxes) || file.m_boxes.empty()) {
        error = "not a movie file";
        return std::nullopt;
    }
    if (!file.topLevel("moov")) {
        error = "movie has no header";
        return std::nullopt;
    }
    file.m_brand = "qt  ";
    if (const Box* ftyp = file.topLevel("ftyp"); ftyp && ftyp->payloadSize() >= 4)
        file.m_brand.assign(reinterpret_cast<const char*>(&file.m_bytes[ftyp->payloadOffset()]), 4);
    return file;
}

// The first match wins. The pointer leads into m_boxes, so it must not outlive this object.
const Box* MovieFile::topLevel(const std::string& type) const
{
    for (auto& box : m_boxes)
        if (box.type == type)
            return &box;
    return nullptr;
}

int MovieFile::preferredRotation() const
{
    const Box* moov = topLevel("moov");
    if (!moov)
        return 0;
    for (auto& trak : moov->children) {
        if (trak.type != "trak")
            continue;
        for (auto& tkhd : trak.children) {
            if (tkhd.type != "tkhd" || tkhd.payloadSize() < 4)
                continue;
            uint64_t p = tkhd.payloadOffset();
            // The version sets the width of the times and the duration. In version 0 the matrix is
            // at p + 40 and the width at p + 76; in version 1 both are 12 bytes further on.
            int version = m_bytes[p];
            // version/flags, times, track id, reserved, duration, reserved, layer, group, volume, reserved
            uint64_t matrixAt = p + 4 + (version == 1 ? 32 : 20) + 8 + 8;
            uint64_t widthAt = matrixAt + 36;
            // The check before the loop body covers only the version bytes; this one covers every
            // field read below.
            if (widthAt + 8 > tkhd.offset + tkhd.size)
                continue;
            if (readU32(m_bytes, widthAt) == 0 || readU32(m_bytes, widthAt + 4) == 0)
                continue; // not a visual track
            // Signed 16.16 fixed point: 0x00010000 is 1.0 and 0xFFFF0000 is -1.0.
            auto fixed = [&](uint64_t at) { return static_cast<int32_t>(readU32(m_bytes, at)) / 65536.0; };
            double a = fixed(matrixAt), b = fixed(matrixAt + 4);
            int degrees = static_cast<int>(std::lround(std::atan2(b, a) * 180.0 / M_PI));
            // atan2 gives -180 to 180, so a = 0, b = -1 comes out as -90 and is brought to 270
            // here.
            return ((degrees % 360) + 360) % 360;
        }
    }
    return 0;
}

double MovieFile::duration() const
{
    const Box* moov = topLevel("moov");
    if (!moov)
        return 0;
    for (auto& mvhd : moov->children) {
        // Version 0 needs 20 bytes: five 32-bit fields, the last being the duration. Version 1 has
        // three 64-bit fields among them and needs 32.
        if (mvhd.type != "mvhd" || mvhd.payloadSize() < 20)
            continue;
        const uint64_t p = mvhd.payloadOffset();
        const int version = m_bytes[p];
        // version/flags, creation and modification times, the time scale, then the duration.
        if (version == 1 && mvhd.payloadSize() >= 32) {
            const uint32_t scale = readU32(m_bytes, p + 20);
            return scale ? static_cast<double>(readU64(m_bytes, p + 24)) / scale : 0;
        }
        const uint32_t scale = readU32(m_bytes, p + 12);
        // A time scale is units per second: 1500 units at a scale of 600 are 2.5 seconds. A scale
        // of 0 gives 0 instead of a division by zero.
        return scale ? static_cast<double>(readU32(m_bytes, p + 16)) / scale : 0;
    }
    return 0;
}

}
