#include "platform/sdk/player/FrameQueue.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Threads.h"

#include <algorithm>

namespace player {

namespace {

    std::atomic<size_t>& busyQueues()
    {
        static std::atomic<size_t> count { 0 };
        return count;
    }
    // Movies being opened and frames on their way to the main loop.
    std::atomic<size_t>& busyOther()
    {
        static std::atomic<size_t> count { 0 };
        return count;
    }

    // How far the clock may run ahead of the decoded frames before a seek is quicker than decoding
    // every frame up to it.
    constexpr double kSeekAhead = 1.0;

}

struct FrameQueue::Spares {
    // The queue's frames, the one on screen and one on its way: more are never kept.
    static constexpr size_t kKept = kCapacity + 2;
    std::mutex mutex;
    std::vector<std::unique_ptr<media::DecodedFrame>> frames;
};

std::shared_ptr<media::DecodedFrame> FrameQueue::spareFrame()
{
    std::unique_ptr<media::DecodedFrame> frame;
    {
        std::lock_guard lock(m_spares->mutex);
        if (!m_spares->frames.empty()) {
            frame = std::move(m_spares->frames.back());
            m_spares->frames.pop_back();
        }
    }
    if (!frame)
        frame = std::make_unique<media::DecodedFrame>();
    // Let go of, the frame goes back to the spares (which outlive the queue while a frame of it
    // is still shown).
    return std::shared_ptr<media::DecodedFrame>(frame.release(), [spares = m_spares](media::DecodedFrame* released) {
        std::unique_ptr<media::DecodedFrame> owned(released);
        std::lock_guard lock(spares->mutex);
        if (spares->frames.size() < Spares::kKept)
            spares->frames.push_back(std::move(owned));
    });
}

size_t FrameQueue::busyCount(bool framesDue) { return busyOther().load() + (framesDue ? busyQueues().load() : 0); }

FrameQueue::Busy::Busy() { ++busyOther(); }
FrameQueue::Busy::~Busy() { --busyOther(); }

FrameQueue::FrameQueue(std::shared_ptr<media::MovieDecoder> movie, std::function<void()> arrived)
    : m_spares(std::make_shared<Spares>())
    , m_movie(std::move(movie))
    , m_arrived(std::move(arrived))
{
    // The thread first, then the count: a queue without its thread never counts as busy, and
    // its movie fails out loud (the player says it cannot play it) instead of waiting forever.
    std::string problem;
    m_thread = core::tryStartThread(
        "a movie's frames", [this] { work(); }, &problem);
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) {
        m_failure = problem;
        tellArrived();
        return;
    }
    recountLocked();
}

FrameQueue::~FrameQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_counted) {
            m_counted = false;
            --busyQueues();
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool FrameQueue::hasWork() const { return m_seekPending || (!m_ended && m_failure.empty() && m_frames.size() < kCapacity); }

bool FrameQueue::needed() const
{
    // A queue being let go of is never work again: its thread may come to its first count only
    // after the queue's end began (a seek asked for before it still pending).
    if (m_stop)
        return false;
    if (m_seekPending)
        return true;
    if (m_ended || !m_failure.empty())
        return false;
    if (m_frames.empty())
        return true;
    const auto& last = m_frames.back();
    constexpr double kEpsilon = 1e-6;
    return last->time + last->duration <= m_wanted + kEpsilon && last->time < m_wanted - kEpsilon;
}

void FrameQueue::recountLocked()
{
    const bool busy = needed();
    if (busy == m_counted)
        return;
    m_counted = busy;
    if (busy)
        ++busyQueues();
    else
        --busyQueues();
}

void FrameQueue::seek(double seconds)
{
    {
        std::lock_guard lock(m_mutex);
        m_frames.clear();
        // Whatever the decoder reached before (the movie's end among it), the frame sought to is
        // work until it is decoded: a key frame shown before it is not where the seek ends.
        m_ended = false;
        m_seekPending = true;
        m_seekExact = true;
        m_seekTo = seconds;
        m_wanted = seconds;
        constexpr double kEpsilon = 1e-6;
        for (const auto& kept : m_sought)
            if (kept->time <= seconds + kEpsilon && seconds < kept->time + kept->duration - kEpsilon) {
                // Shown at once; the decoder goes on from the frame after it.
                m_frames.push_back(kept);
                m_seekExact = false;
                m_seekTo = kept->time + kept->duration;
                break;
            }
        ++m_generation;
        recountLocked();
    }
    m_wake.notify_all();
}

void FrameQueue::keepSoughtLocked(const std::shared_ptr<const media::DecodedFrame>& frame)
{
    std::erase_if(m_sought, [&](const auto& kept) { return kept->time == frame->time; });
    m_sought.push_back(frame);
    size_t bytes = 0;
    for (const auto& kept : m_sought)
        bytes += kept->pixels.size();
    while (m_sought.size() > kSoughtKept || (m_sought.size() > 1 && bytes > kSoughtBytes)) {
        bytes -= m_sought.front()->pixels.size();
        m_sought.pop_front();
    }
}

std::shared_ptr<const media::DecodedFrame> FrameQueue::frameAt(double seconds)
{
    std::shared_ptr<const media::DecodedFrame> shown;
    bool jump = false;
    {
        std::lock_guard lock(m_mutex);
        constexpr double kEpsilon = 1e-6;
        while (m_frames.size() >= 2 && m_frames[1]->time <= seconds + kEpsilon)
            m_frames.pop_front();
        if (!m_frames.empty()) {
            const auto& last = m_frames.back();
            jump = !m_seekPending && last->time + last->duration + kSeekAhead < seconds && m_frames.size() >= kCapacity;
            if (m_frames.front()->time <= seconds + kEpsilon || m_frames.size() == 1)
                shown = m_frames.front();
        }
        m_wanted = m_seekPending ? std::max(seconds, m_seekTo) : seconds;
        recountLocked();
    }
    if (jump)
        seek(seconds);
    m_wake.notify_all();
    return shown;
}

void FrameQueue::setOutputSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    m_outputWidth = width;
    m_outputHeight = height;
}

std::string FrameQueue::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

bool FrameQueue::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_ended && !m_anyFrame;
}

size_t FrameQueue::queued() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

// The main loop hears of new frames (or the end, or a failure); the arrival counts as work until
// it is handled (or dropped).
void FrameQueue::tellArrived()
{
    core::RunLoop::main().post([arrived = m_arrived, token = std::make_shared<Busy>()] {
        if (arrived)
            arrived();
    });
}

void FrameQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        recountLocked();
        m_wake.wait(lock, [this] { return m_stop || hasWork(); });
        if (m_stop)
            return;
        const uint64_t generation = m_generation;
        const bool seeking = m_seekPending;
        const bool exact = m_seekExact;
        const double to = m_seekTo;
        // Frames that end before the time last asked for would be dropped unseen: they are
        // passed over in the decoder, never converted.
        const double wanted = m_wanted;
        const int width = m_outputWidth, height = m_outputHeight;
        m_seekPending = false;
        lock.unlock();
        if (width != m_decoderWidth || height != m_decoderHeight) {
            m_movie->setOutputSize(width, height);
            m_decoderWidth = width;
            m_decoderHeight = height;
        }
        std::string error;
        bool ok = true;
        auto frame = spareFrame();
        bool got = false;
        if (seeking && exact) {
            // The key frame the decoder starts from shows at once while the frame sought to
            // decodes after it.
            bool keyShown = false;
            ok = m_movie->seekShowingKeyFrame(to, *frame, keyShown, error);
            m_decodedEnd = -1;
            if (ok && keyShown) {
                m_decodedEnd = frame->time + frame->duration;
                std::lock_guard early(m_mutex);
                if (generation == m_generation && !m_stop && m_frames.empty()) {
                    m_frames.push_back(std::move(frame));
                    m_anyFrame = true;
                    tellArrived();
                }
                frame = spareFrame();
            }
        } else if (seeking) {
            ok = m_movie->seek(to, error);
        } else if (m_decodedEnd >= 0 && m_movie->keyFrameBefore(wanted) > m_decodedEnd + 1e-6) {
            // A key frame between the frames decoded and the one due: decoding goes on from it,
            // not through every frame before it (a clock run ahead, a wait in the runner).
            ok = m_movie->seek(wanted, error);
        }
        if (!got && ok)
            got = m_movie->nextShowing(seeking ? to : wanted, *frame, error);
        if (got)
            m_decodedEnd = frame->time + frame->duration;
        lock.lock();
        if (m_stop)
            return;
        if (generation != m_generation)
            continue; // a seek came meanwhile: this frame is of the old place
        if (seeking)
            m_ended = false;
        if (got && seeking && exact)
            keepSoughtLocked(frame);
        if (got) {
            m_anyFrame = true;
            m_frames.push_back(std::move(frame));
        } else if (!error.empty())
            m_failure = error;
        else
            m_ended = true;
        tellArrived();
        recountLocked();
    }
}

}
