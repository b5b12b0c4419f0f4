#pragma once

#include "platform/sdk/media/MovieFile.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

// Export presets.
inline constexpr const char* kPresetLowQuality = "LowQuality";
inline constexpr const char* kPresetMediumQuality = "MediumQuality";
inline constexpr const char* kPresetHighestQuality = "HighestQuality";
inline constexpr const char* kPresetPassthrough = "Passthrough";
// Re-encoded as H.264 at 1280 × 720 (a picture of another shape is fitted in and centred on black).
inline constexpr const char* kPreset1280x720 = "1280x720";

// A movie at a file path or "file://" URL. This stand-in reads the file's structure; it holds
// no codecs, so it can copy media (pass-through) and show pictures stored as still images in the
// movie data (Motion-JPEG or PNG frames), and nothing that needs decoding.
class Asset {
public:
    static std::shared_ptr<Asset> assetWithURL(const std::string& url);

    const std::string& path() const { return m_path; }
    bool isReadable() const { return m_file.has_value(); }
    const std::string& error() const { return m_error; }
    const MovieFile* file() const { return m_file ? &*m_file : nullptr; }
    // Seconds; 0 for a movie whose header gives none, or one that cannot be read.
    double duration() const { return m_file ? m_file->duration() : 0; }

private:
    std::string m_path;
    std::optional<MovieFile> m_file;
    std::string m_error;
};

// The presets an export of this asset can use: every preset for a readable movie, none otherwise.
std::vector<std::string> exportPresetsCompatibleWithAsset(const Asset& asset);

// A file path from a path or a "file://" URL (percent escapes decoded); empty for other schemes.
std::string pathFromURL(const std::string& url);

}
