/*
 * Runs an export as a background job that ends in finish() and then the handler. run() checks the
 * asset, preset, file type and path, then hands the stream copy to remuxMovie() or calls
 * reencode(), where a decoding thread and the job's own thread pass frames through a relay.
 * Cancelling just sets a flag that the work polls. The output settings are read on the job's
 * thread without a lock, so they must be set before the export starts and left alone until the
 * handler runs.
 */
#include "platform/sdk/media/ExportSession.h"

#include "platform/sdk/media/Video.h"

#include "platform/core/RunLoop.h"

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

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

// Stores the message before the status, so a thread that sees a final status and then calls
// error() finds the message already in place.
void ExportSession::finish(ExportStatus status, std::string error)
{
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
    }
    m_status = status;
}

namespace {

    // Frames handed from the thread that decodes them to the one that encodes them, a few in
    // turn: the next frame is decoded while the last one is encoded.
    struct FrameRelay {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<DecodedFrame> decoded; // oldest first
        // Three buffers circulate for the whole export, which bounds how far decoding can run
        // ahead; moving a frame passes its pixel storage along instead of copying it.
        std::vector<DecodedFrame> spare = std::vector<DecodedFrame>(3); // encoded, to be decoded into
        bool ended = false; // no more frames come (the movie's end or a failure)
        bool stopped = false; // the encoding side gave up
        std::string error; // why the decoding failed
    };

    // The decoding side: every frame of the movie, in order, until the end or `stopped`.
    void decodeInto(FrameRelay& relay, MovieDecoder& movie, const std::atomic<bool>& cancelled)
    {
        for (;;) {
            DecodedFrame frame;
            {
                std::unique_lock lock(relay.mutex);
                relay.changed.wait(lock, [&] { return relay.stopped || !relay.spare.empty(); });
                if (relay.stopped)
                    return;
                frame = std::move(relay.spare.back());
                relay.spare.pop_back();
            }
            std::string error;
            // Decoding runs outside the lock so the encoding side can take and return frames
            // meanwhile. A cancel ends the stream with an empty error, and reencode() tells it
            // from the real end by checking the flag.
            const bool got = !cancelled && movie.next(frame, error);
            {
                std::lock_guard lock(relay.mutex);
                if (got) {
                    relay.decoded.push_back(std::move(frame));
                } else {
                    relay.error = error;
                    relay.ended = true;
                }
            }
            relay.changed.notify_all();
            if (!got)
                return;
        }
    }

}

bool ExportSession::reencode(const std::string& path, std::string& error)
{
    if (std::filesystem::exists(path)) {
        error = "output file exists";
        return false;
    }
    auto movie = openMovie(m_asset->path(), nullptr, error);
    if (!movie)
        return false;
    const double frameRate = movie->info().frameRate;
    // 29.97 becomes 30 and 23.976 becomes 24; a movie without a known rate is written at 30.
    int rate = frameRate > 0 ? static_cast<int>(std::lround(frameRate)) : 30;
    auto writer = VideoWriter::open(path, 1280, 720, rate, error);
    if (!writer)
        return false;
    FrameRelay relay;
    std::thread decoder;
    try {
        decoder = std::thread([&] { decodeInto(relay, *movie, m_cancelled); });
    } catch (const std::system_error&) {
        // No thread to decode on: the export fails, the program goes on.
        std::string ignored;
        writer->finish(ignored);
        std::filesystem::remove(path);
        error = "no thread could be made for the export";
        return false;
    }
    bool ok = true;
    for (;;) {
        DecodedFrame frame;
        {
            std::unique_lock lock(relay.mutex);
            // `ended` alone does not stop the loop: frames queued before it was set are still
            // encoded, and the break comes once the queue is empty.
            relay.changed.wait(lock, [&] { return relay.ended || !relay.decoded.empty(); });
            if (relay.decoded.empty())
                break;
            frame = std::move(relay.decoded.front());
            relay.decoded.pop_front();
        }
        ok = !m_cancelled && writer->addFrame(frame.pixels.data(), frame.stride, frame.width, frame.height, error);
        {
            std::lock_guard lock(relay.mutex);
            // The buffer goes back in the same locked step that sets `stopped`, so a decoder
            // waiting for a spare wakes and returns after a failure; otherwise the join below
            // could wait forever.
            relay.spare.push_back(std::move(frame));
            relay.stopped = !ok;
        }
        relay.changed.notify_all();
        if (!ok)
            break;
    }
    // The thread uses `relay` and `movie` by reference, so it has to end before they are
    // destroyed. After the join relay.error can be read without the lock.
    decoder.join();
    if (ok && !relay.error.empty()) {
        error = relay.error;
        ok = false;
    }
    // finish() stands first so that it runs even when `ok` is already false.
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
    // The status never returns to Unknown, so just one call can win this exchange and queue the
    // job.
    if (!m_status.compare_exchange_strong(expected, ExportStatus::Waiting)) {
        finish(ExportStatus::Failed, "export already started");
        if (handler)
            core::BackgroundExecutor::shared().async(std::move(handler));
        return;
    }
    // The job holds its own reference, so the session outlives a caller that drops it early.
    auto self = shared_from_this();
    core::BackgroundExecutor::shared().async([self, handler = std::move(handler)]() {
        if (self->m_cancelled) {
            self->finish(ExportStatus::Cancelled, "cancelled");
        } else {
            self->m_status = ExportStatus::Exporting;
            std::string error;
            bool ok = self->run(error);
            if (self->m_cancelled) {
                // A cancel that arrives after run() succeeded still wins, and the finished file is
                // deleted. When run() failed nothing is deleted here, since the path may belong to
                // an older file that made it fail.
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
    // The flag is never cleared, so a session cancelled before its export starts ends as Cancelled
    // without touching the output path.
    m_cancelled = true;
}

}
