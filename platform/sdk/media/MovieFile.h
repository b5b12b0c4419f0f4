#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// One box of an ISO base-media file (QuickTime and MPEG-4 share the layout).
struct Box {
    std::string type; // four characters
    uint64_t offset = 0; // of the box header in the file
    uint64_t size = 0; // header included
    uint64_t headerSize = 0;
    std::vector<Box> children; // filled for the containers this stand-in reads

    uint64_t payloadOffset() const { return offset + headerSize; }
    uint64_t payloadSize() const { return size - headerSize; }
};

// The structure of a movie file, read without decoding any media.
class MovieFile {
public:
    // Reads and checks the file; nullopt with `error` set when it is not a well-formed movie
    // (top-level boxes must tile the file and a "moov" box must be present).
    static std::optional<MovieFile> read(const std::string& path, std::string& error);
    // The same for a movie's bytes already in memory (downloaded); its path stays empty.
    static std::optional<MovieFile> parse(std::vector<uint8_t> bytes, std::string& error);

    const std::string& path() const { return m_path; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    const std::vector<Box>& boxes() const { return m_boxes; }
    // The "ftyp" major brand, or "qt  " for an old QuickTime file without one.
    const std::string& majorBrand() const { return m_brand; }
    const Box* topLevel(const std::string& type) const;

    // The first video track's preferred rotation in degrees (0, 90, 180 or 270), from its header's matrix.
    int preferredRotation() const;
    // The movie's length in seconds, from its header ("mvhd"); 0 when it has none.
    double duration() const;

private:
    std::string m_path;
    std::vector<uint8_t> m_bytes;
    std::vector<Box> m_boxes;
    std::string m_brand;
};

// Parses the boxes of bytes[begin, end); false when they do not tile the range exactly.
// Containers (moov, trak, mdia, minf, stbl, edts, udta) are read recursively.
bool parseBoxes(const std::vector<uint8_t>& bytes, uint64_t begin, uint64_t end, std::vector<Box>& out, int depth = 0);

uint32_t readU32(const std::vector<uint8_t>& bytes, uint64_t at);
uint64_t readU64(const std::vector<uint8_t>& bytes, uint64_t at);

}
