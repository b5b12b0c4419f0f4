#include "platform/sdk/media/ExportSession.h"

#include "platform/sdk/media/Video.h"

#include "platform/core/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace media {

const char* exportStatusName(ExportStatus status)
{
    switch (status) {
    case ExportStatus::Unknown:
        return "Unknown";
    case ExportStatus::Waiting:
        return "Waiting";
    case ExportStatus::Exporting:
        return "Exporting";
    case ExportStatus::Completed:
        return "Completed";
    case ExportStatus::Failed:
        return "Failed";
    case ExportStatus::Cancelled:
        return "Cancelled";
    }
    return "Unknown";
}

std::shared_ptr<ExportSession> ExportSession::create(std::shared_ptr<Asset> asset, std::string presetName)
{
    std::shared_ptr<ExportSession> session(new ExportSession());
    session->m_asset = std::move(asset);
    session->m_preset = std::move(presetName);
    return session;
}

std::string ExportSession::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void ExportSession::finish(ExportStatus status, std::string error)
{
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
    }
    m_status = status;
}

bool ExportSession::reencode(const std::string& path, std::string& error)
{
    if (std::filesystem::exists(path)) {
        error = "output file exists";
        return false;
    }
    auto info = probeMovie(m_asset->path(), error);
    if (!info)
        return false;
    if (info->videoStreams == 0) {
        error = "the movie has no video";
        return false;
    }
    int rate = info->frameRate > 0 ? static_cast<int>(std::lround(info->frameRate)) : 30;
    auto writer = VideoWriter::open(path, 1280, 720, rate, error);
    if (!writer)
        return false;
    bool ok = readMovieFrames(
        m_asset->path(), [&](const uint8_t* pixels, int stride, int w, int h) {
            return !m_cancelled && writer->addFrame(pixels, stride, w, h, error);
        },
        error);
    ok = writer->finish(error) && ok && !m_cancelled;
    if (!ok)
        std::filesystem::remove(path);
    return ok;
}

bool ExportSession::run(std::string& error)
{
    if (!m_asset || !m_asset->isReadable()) {
        error = m_asset ? m_asset->error() : "no asset";
        return false;
    }
    if (m_preset != kPresetPassthrough && m_preset != kPreset1280x720) {
        error = "re-encoding is not available for the preset " + m_preset;
        return false;
    }
    if (outputFileType != kFileTypeMPEG4) {
        error = "unsupported output type";
        return false;
    }
    std::string path = pathFromURL(outputURL);
    if (path.empty()) {
        error = "no output file";
        return false;
    }
    if (m_preset == kPreset1280x720)
        return reencode(path, error);
    // "x": never replace an existing file. The name is taken here, then the copy writes it.
    FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        error = std::filesystem::exists(path) ? "output file exists" : "cannot create output file";
        return false;
    }
    std::fclose(f);
    return remuxMovie(m_asset->path(), path, shouldOptimizeForNetworkUse, m_cancelled, error);
}

void ExportSession::exportAsynchronously(std::function<void()> handler)
{
    ExportStatus expected = ExportStatus::Unknown;
    if (!m_status.compare_exchange_strong(expected, ExportStatus::Waiting)) {
        finish(ExportStatus::Failed, "export already started");
        if (handler)
            core::BackgroundExecutor::shared().async(std::move(handler));
        return;
    }
    auto self = shared_from_this();
    core::BackgroundExecutor::shared().async([self, handler = std::move(handler)]() {
        if (self->m_cancelled) {
            self->finish(ExportStatus::Cancelled, "cancelled");
        } else {
            self->m_status = ExportStatus::Exporting;
            std::string error;
            bool ok = self->run(error);
            if (self->m_cancelled) {
                if (ok) {
                    std::error_code ignored;
                    std::filesystem::remove(pathFromURL(self->outputURL), ignored);
                }
                self->finish(ExportStatus::Cancelled, "cancelled");
            } else
                self->finish(ok ? ExportStatus::Completed : ExportStatus::Failed, ok ? std::string() : error);
        }
        if (handler)
            handler();
    });
}

void ExportSession::cancelExport()
{
    m_cancelled = true;
}

}
