#pragma once

#include "platform/sdk/media/MovieCodecs.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace player {

// A movie's frames decoded ahead on a thread of their own into a small bounded queue, so the main
// loop only picks the frame due and never waits for a decoder. However long the movie, no more
// than `kCapacity` frames are held (and the one on screen).
class FrameQueue {
public:
    static constexpr size_t kCapacity = 4;

    // `arrived` is posted to the main loop whenever new frames (or the end, or a failure) came.
    FrameQueue(std::shared_ptr<media::MovieDecoder> movie, std::function<void()> arrived);
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Main thread. Frames from `seconds` on are decoded next; what is queued is dropped. A frame
    // kept from a recent seek that shows at `seconds` shows at once (scrubbing back and forth
    // over the same stretch decodes nothing again); otherwise the key frame the decoder starts
    // from shows while the frame at `seconds` decodes.
    void seek(double seconds);
    // Main thread. The decoded frame that shows at `seconds` (null while none is decoded yet);
    // frames before it are dropped, and the decoder goes on filling the queue. A time well ahead
    // of what is decoded (a jump of the clock) is reached by a seek.
    std::shared_ptr<const media::DecodedFrame> frameAt(double seconds);
    // Main thread. The frames decoded from now on come scaled to `width` × `height` pixels, the
    // place they take on screen, so that showing one is a copy (0 × 0: the movie's own size).
    void setOutputSize(int width, int height);
    // Why the movie stopped decoding ("" while it decodes).
    std::string failure() const;
    // The movie ended without a single frame.
    bool empty() const;
    size_t queued() const;

    // Queues still decoding the frame due at the time last asked for (after a seek, its first),
    // and frames on the way to the main loop, in this process: the runner waits for none before
    // it goes on, as it does for replies. Filling the rest of the queue ahead does not count.
    // `framesDue` false: only movies being opened and frames on their way count.
    static size_t busyCount(bool framesDue = true);
    // Movie work on its way (a movie being opened) counts as busy while one of these lives.
    struct Busy {
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

private:
    void work();
    void tellArrived();
    bool hasWork() const;
    // Whether the frame due at m_wanted is still to be decoded (caller holds m_mutex).
    bool needed() const;
    void recountLocked();

    // Frames the main loop let go of, their pixels kept for the next frames decoded (a frame's
    // pixels are a few megabytes: made anew, each would be cleared and faulted in first).
    struct Spares;
    std::shared_ptr<media::DecodedFrame> spareFrame();

    // The frames last sought to, most recent last: a few, bounded in bytes.
    static constexpr size_t kSoughtKept = 8;
    static constexpr size_t kSoughtBytes = size_t(32) << 20;
    void keepSoughtLocked(const std::shared_ptr<const media::DecodedFrame>& frame);

    std::shared_ptr<Spares> m_spares;
    std::deque<std::shared_ptr<const media::DecodedFrame>> m_sought;
    std::shared_ptr<media::MovieDecoder> m_movie;
    std::function<void()> m_arrived;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<const media::DecodedFrame>> m_frames;
    bool m_stop = false;
    bool m_ended = false;
    bool m_anyFrame = false;
    bool m_seekPending = false;
    bool m_seekExact = false; // the decoder's seek is to a frame the main loop waits for
    double m_seekTo = 0;
    double m_wanted = 0; // the time the main loop last asked for
    int m_outputWidth = 0, m_outputHeight = 0; // asked for by the main loop
    int m_decoderWidth = 0, m_decoderHeight = 0; // told the decoder (its thread only)
    double m_decodedEnd = -1; // where the last frame decoded ends (its thread only; -1: none since a seek)
    uint64_t m_generation = 0;
    std::string m_failure;
    bool m_counted = false; // in busyCount
    std::thread m_thread;
};

}
