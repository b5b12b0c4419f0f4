#pragma once

#include "platform/sdk/media/Asset.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace media {

inline constexpr const char* kFileTypeMPEG4 = "mpeg4";

enum class ExportStatus { Unknown,
    Waiting,
    Exporting,
    Completed,
    Failed,
    Cancelled };
const char* exportStatusName(ExportStatus status);

// Writes an asset to a new file. The pass-through preset copies the streams into an MPEG-4
// container without re-encoding them (libavformat, in the movie module); with network use
// optimised the movie header goes before the media data ("fast start"). The 1280 × 720 preset re-encodes the video as
// H.264 (libavcodec), the next frame decoded on a thread of its own while the last one is
// encoded; the movie's sound is not carried over. Other presets that re-encode fail.
// An existing output file is never overwritten: the export fails.
class ExportSession : public std::enable_shared_from_this<ExportSession> {
public:
    static std::shared_ptr<ExportSession> create(std::shared_ptr<Asset> asset, std::string presetName);

    std::string outputURL;
    std::string outputFileType;
    bool shouldOptimizeForNetworkUse = false;

    // Runs on a background thread; `handler` is called there once the export has ended.
    void exportAsynchronously(std::function<void()> handler);
    // Stops an export that has not finished; its handler still runs, with the status Cancelled.
    void cancelExport();

    ExportStatus status() const { return m_status.load(); }
    std::string error() const;
    const std::string& presetName() const { return m_preset; }

private:
    ExportSession() = default;
    bool run(std::string& error);
    bool reencode(const std::string& path, std::string& error);
    void finish(ExportStatus status, std::string error);

    std::shared_ptr<Asset> m_asset;
    std::string m_preset;
    std::atomic<ExportStatus> m_status { ExportStatus::Unknown };
    std::atomic<bool> m_cancelled { false };
    mutable std::mutex m_mutex;
    std::string m_error;
};

}
