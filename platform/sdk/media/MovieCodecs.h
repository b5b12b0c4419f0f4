#pragma once

// What the movie module (libfirna-movie.so, on libavformat, libavcodec and libswscale) offers the
// program. The module is loaded the first time a movie is read or written; this header names no
// type of those libraries, so nothing else links them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

inline constexpr int kMovieCodecsVersion = 5;

// Frames larger than this are refused from the stream's header, before anything is decoded (a
// frame's pixels are held a few at a time while a movie plays).
inline constexpr int kMaxMovieSide = 4096;
inline constexpr int64_t kMaxMoviePixels = int64_t(3840) * 2160;
inline bool withinMovieLimit(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxMovieSide && height <= kMaxMovieSide && width * height <= kMaxMoviePixels;
}

// What a movie file holds.
struct MovieInfo {
    std::string container; // "mov,mp4,m4a,3gp,3g2,mj2" for MPEG-4 and QuickTime
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoCodec; // "h264" ...
    int width = 0;
    int height = 0;
    double duration = 0; // seconds
    double frameRate = 0; // of the first video stream, frames a second
};

// One decoded picture: 32-bit pixels in cairo's layout (B, G, R, A in memory), opaque, at the
// movie's size or at the size the decoder was asked to deliver (MovieDecoder::setOutputSize).
struct DecodedFrame {
    int width = 0; // the pixels held
    int height = 0;
    int movieWidth = 0; // the movie's own size
    int movieHeight = 0;
    int stride = 0;
    double time = 0; // when it shows, seconds from the start
    double duration = 0; // how long it shows
    std::vector<uint8_t> pixels;
};

// A movie being written: H.264 in an MPEG-4 (or QuickTime, for a .mov name) container.
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    // A frame in cairo's layout, fitted into the movie's size and centred on black.
    virtual bool addFrame(const uint8_t* pixels, int stride, int width, int height, std::string& error) = 0;
    virtual bool finish(std::string& error) = 0;
};

// A movie being read: its first video stream's frames in order; audio is skipped.
class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    // The length comes from the header, else from the stream's last frame.
    virtual const MovieInfo& info() const = 0;
    // The next frame. False at the end (with `error` empty) or when the movie cannot be decoded.
    virtual bool next(DecodedFrame& frame, std::string& error) = 0;
    // The next frame that still shows at `seconds` or later: the frames that end before it are
    // decoded and passed over without being converted (a player fallen behind its clock); at the
    // end of the movie the last frame. A decoder that cannot pass frames over gives the next.
    virtual bool nextShowing(double seconds, DecodedFrame& frame, std::string& error)
    {
        (void)seconds;
        return next(frame, error);
    }
    // Goes to `seconds`: the next frame is the one showing then.
    virtual bool seek(double seconds, std::string& error) = 0;
    // Goes to `seconds` as seek() does, but stops at the key frame decoding starts from: when it
    // shows before `seconds`, it comes converted into `keyFrame` (`shown` true) to show while the
    // frame at `seconds` decodes; nextShowing(seconds) then gives that frame. A decoder without
    // such a frame to show seeks (`shown` false).
    virtual bool seekShowingKeyFrame(double seconds, DecodedFrame& keyFrame, bool& shown, std::string& error)
    {
        (void)keyFrame;
        shown = false;
        return seek(seconds, error);
    }
    // When the last key frame at or before `seconds` starts, as far as the movie's index tells
    // (-1: unknown): decoding from it reaches `seconds` without the frames before it.
    virtual double keyFrameBefore(double seconds)
    {
        (void)seconds;
        return -1;
    }
    // Frames decoded from now on come scaled to `width` × `height` pixels (the place they take on
    // screen), on the decoding thread; 0 × 0 gives the movie's own size.
    virtual void setOutputSize(int width, int height) = 0;
};

class MovieCodecs {
public:
    virtual ~MovieCodecs() = default;
    // Where the codec libraries' warnings go (the program's log).
    virtual void setLog(void (*log)(const char* line)) const = 0;
    virtual std::unique_ptr<MovieEncoder> openEncoder(const std::string& path, int width, int height, int framesPerSecond,
        std::string& error) const = 0;
    // Reads the movie at `path`, or `bytes` when given (a movie fetched into memory).
    virtual std::unique_ptr<MovieDecoder> openDecoder(const std::string& path, std::shared_ptr<const std::vector<uint8_t>> bytes,
        std::string& error) const = 0;
    virtual std::optional<MovieInfo> probe(const std::string& path, std::string& error) const = 0;
    // Copies the streams of the movie at `input` into a new MPEG-4 file at `output` without
    // re-encoding them; `fastStart` puts the movie header first. Checks `cancelled` between
    // packets. On failure the output may be left part-written: the caller removes it.
    virtual bool remux(const std::string& input, const std::string& output, bool fastStart, const std::atomic<bool>& cancelled,
        std::string& error) const = 0;
};

// The module's interface, loaded on first use; null with `error` ("the movie library could not be
// loaded: …") when it cannot be.
const MovieCodecs* movieCodecs(std::string& error);

}
