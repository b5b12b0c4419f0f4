#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Movies with libavcodec and libavformat: writing H.264 in MPEG-4 from drawn frames, reading a
// movie's streams and frames.
namespace media {

// A movie file being written: H.264 (libx264 when the library has it) in an MPEG-4 container,
// at a fixed size and frame rate. Frames of another size are scaled to fit and centred on black.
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
    struct State;
    std::unique_ptr<State> m_state;
    int m_frames = 0;
    bool m_finished = false;
};

// What a movie file holds.
struct MovieInfo {
    std::string container;  // "mov,mp4,m4a,3gp,3g2,mj2" for MPEG-4 and QuickTime
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoCodec; // "h264" ...
    int width = 0;
    int height = 0;
    double duration = 0;    // seconds
    double frameRate = 0;   // of the first video stream, frames a second
};
std::optional<MovieInfo> probeMovie(const std::string& path, std::string& error);

// Decodes the first video stream's frames in order and hands each over in cairo's pixel layout.
// False, with `error`, when the file cannot be read; the callback may stop the reading by
// returning false.
using FrameSink = std::function<bool(const uint8_t* pixels, int stride, int width, int height)>;
bool readMovieFrames(const std::string& path, const FrameSink& sink, std::string& error);

}
