#pragma once

#include "platform/sdk/media/MovieCodecs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Movies: writing H.264 in MPEG-4 from drawn frames, reading a movie's streams and frames. The
// work is the movie module's, loaded the first time one of these is used; when it cannot be
// loaded each of them fails with "the movie library could not be loaded: …".
namespace media {

// A movie file being written: H.264 (libx264 when the library has it) in an MPEG-4 container
// (QuickTime for a name ending in .mov), at a fixed size and frame rate. Frames of another size
// are scaled to fit and centred on black.
class VideoWriter {
public:
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Null, with `error` set, when the file cannot be made. Width and height must be even.
    static std::unique_ptr<VideoWriter> open(const std::string& path, int width, int height, int framesPerSecond, std::string& error);

    // One frame of 32-bit pixels in cairo's layout (B, G, R, A in memory, premultiplied), shown
    // for 1 / framesPerSecond seconds.
    bool addFrame(const uint8_t* pixels, int stride, int width, int height, std::string& error);
    // Ends the file; nothing can be added afterwards.
    bool finish(std::string& error);

    int frameCount() const { return m_frames; }

private:
    VideoWriter() = default;
    std::unique_ptr<MovieEncoder> m_encoder;
    int m_frames = 0;
    bool m_finished = false;
};

std::optional<MovieInfo> probeMovie(const std::string& path, std::string& error);

// Copies a movie's streams into a new MPEG-4 file (see MovieCodecs::remux); a failed copy leaves
// no output file behind.
bool remuxMovie(const std::string& input, const std::string& output, bool fastStart, const std::atomic<bool>& cancelled, std::string& error);
// Loads the movie module ahead of need on a background thread, so that the first movie finds it
// loaded: when a video post or tile comes into view, or once the first screen is up. With
// `afterSeconds`, the load starts that much clock time later (main thread; the screen that asked
// is drawn first). Once a process; nothing waits for it.
void preloadMovieCodecs(double afterSeconds = 0);
// Whether that load has begun (or a movie was read or written already).
bool movieCodecsRequested();

// Opens a movie for reading frame by frame: the file at `path`, or `bytes` when given.
std::unique_ptr<MovieDecoder> openMovie(const std::string& path, std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error);

// Decodes the first video stream's frames in order and hands each over in cairo's pixel layout.
// False, with `error`, when the file cannot be read; the callback may stop the reading by
// returning false.
using FrameSink = std::function<bool(const uint8_t* pixels, int stride, int width, int height)>;
bool readMovieFrames(const std::string& path, const FrameSink& sink, std::string& error);

}
