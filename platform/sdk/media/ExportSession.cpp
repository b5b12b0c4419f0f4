#include "platform/sdk/media/ExportSession.h"

#include "platform/sdk/media/Video.h"

#include "platform/core/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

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

namespace {

    // Adds the move of each top-level box to the chunk offsets found under `box`.
    bool moveChunkOffsets(std::vector<uint8_t>& moov, uint64_t moovOldOffset, const Box& box,
        const std::function<std::optional<uint64_t>(uint64_t)>& moved, std::string& error)
    {
        for (auto& child : box.children)
            if (!moveChunkOffsets(moov, moovOldOffset, child, moved, error))
                return false;
        bool is64 = box.type == "co64";
        if (box.type != "stco" && !is64)
            return true;
        uint64_t p = box.payloadOffset() - moovOldOffset;
        if (box.payloadSize() < 8) {
            error = "bad chunk offset table";
            return false;
        }
        uint64_t count = readU32(moov, p + 4);
        uint64_t entry = is64 ? 8 : 4;
        if (count > (box.payloadSize() - 8) / entry) {
            error = "bad chunk offset table";
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t at = p + 8 + i * entry;
            uint64_t old = is64 ? readU64(moov, at) : readU32(moov, at);
            auto now = moved(old);
            if (!now) {
                error = "chunk offset outside the file";
                return false;
            }
            if (is64) {
                writeU64(moov, at, *now);
            } else {
                if (*now > 0xFFFFFFFFull) {
                    error = "chunk offset too large";
                    return false;
                }
                writeU32(moov, at, uint32_t(*now));
            }
        }
        return true;
    }

}

bool remuxToMPEG4(const MovieFile& file, bool moovFirst, std::vector<uint8_t>& out, std::string& error)
{
    const auto& bytes = file.bytes();
    const Box* moovBox = file.topLevel("moov");
    if (!moovBox) {
        error = "movie has no header";
        return false;
    }
    // The new file-type box: MPEG-4, compatible with the base format.
    std::vector<uint8_t> ftyp(24);
    writeU32(ftyp, 0, 24);
    std::copy_n("ftypmp42", 8, ftyp.begin() + 4);
    writeU32(ftyp, 12, 0);
    std::copy_n("isommp42", 8, ftyp.begin() + 16);

    std::vector<const Box*> order;
    if (moovFirst)
        order.push_back(moovBox);
    for (auto& box : file.boxes())
        if (box.type != "ftyp" && !(moovFirst && &box == moovBox))
            order.push_back(&box);

    std::map<const Box*, uint64_t> newOffset;
    uint64_t at = ftyp.size();
    for (auto* box : order) {
        newOffset[box] = at;
        at += box->size;
    }
    auto moved = [&](uint64_t old) -> std::optional<uint64_t> {
        for (auto& [box, offset] : newOffset)
            if (old >= box->offset && old < box->offset + box->size)
                return old - box->offset + offset;
        return std::nullopt;
    };
    std::vector<uint8_t> moov(bytes.begin() + moovBox->offset, bytes.begin() + moovBox->offset + moovBox->size);
    if (!moveChunkOffsets(moov, moovBox->offset, *moovBox, moved, error))
        return false;

    out.clear();
    out.reserve(at);
    out.insert(out.end(), ftyp.begin(), ftyp.end());
    for (auto* box : order) {
        if (box == moovBox)
            out.insert(out.end(), moov.begin(), moov.end());
        else
            out.insert(out.end(), bytes.begin() + box->offset, bytes.begin() + box->offset + box->size);
    }
    return true;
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
    std::vector<uint8_t> out;
    if (!remuxToMPEG4(*m_asset->file(), shouldOptimizeForNetworkUse, out, error))
        return false;
    if (m_cancelled)
        return false;
    // "x": never replace an existing file.
    FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        error = std::filesystem::exists(path) ? "output file exists" : "cannot create output file";
        return false;
    }
    bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    written = (std::fclose(f) == 0) && written;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        error = "cannot write output file";
        return false;
    }
    return true;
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
