/*
 * Forwards movie reading, writing and copying to a codec module that is loaded at run time. Each
 * operation first gets the module's interface and fails with the loader's error when there is
 * none. The writer adds the rule that a movie is finished once and takes no frames afterwards. The
 * shared atomic flag records that a load was asked for, not that it succeeded.
 */
#include "platform/sdk/media/Video.h"

#include "platform/core/Log.h"
#include "platform/core/Module.h"
#include "platform/core/RunLoop.h"

#include <atomic>

#include <filesystem>

namespace media {

namespace {
    std::atomic<bool> g_requested { false };
}

void preloadMovieCodecs(double afterSeconds)
{
    if (g_requested.load())
        return;
    // A delayed ask does not set the flag. If a movie is used in the meantime, the call that comes
    // due finds the flag set and returns.
    if (afterSeconds > 0) {
        // Each ask waits its own time (a few a screen); the first to come due loads the module.
        core::RunLoop::main().postAfter(afterSeconds, [] { preloadMovieCodecs(0); });
        return;
    }
    // Two threads can both pass the first test; exchange lets just one of them start the load.
    if (g_requested.exchange(true))
        return;
    core::BackgroundExecutor::shared().async([] {
        std::string error;
        movieCodecs(error);
    });
}

bool movieCodecsRequested() { return g_requested.load(); }

const MovieCodecs* movieCodecs(std::string& error)
{
    g_requested = true;
    auto* codecs = core::loadModule<MovieCodecs>("firna-movie", kMovieCodecsVersion, "movie", error);
    if (!codecs)
        return nullptr;
    // A static initialiser runs once, even with several threads, and this one is reached only
    // after a successful load. The comma expression merely supplies a value to store.
    static const bool logRouted = (codecs->setLog([](const char* line) { core::logLine(line); }), true);
    (void)logRouted;
    return codecs;
}

VideoWriter::~VideoWriter()
{
    // Ends a file its owner did not finish. The error is lost here, so call finish() to learn
    // whether the movie is complete.
    if (!m_finished && m_encoder) {
        std::string ignored;
        finish(ignored);
    }
}

std::unique_ptr<VideoWriter> VideoWriter::open(const std::string& path, int width, int height, int framesPerSecond, std::string& error)
{
    const MovieCodecs* codecs = movieCodecs(error);
    if (!codecs)
        return nullptr;
    auto encoder = codecs->openEncoder(path, width, height, framesPerSecond, error);
    if (!encoder)
        return nullptr;
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<VideoWriter> writer(new VideoWriter());
    writer->m_encoder = std::move(encoder);
    return writer;
}

bool VideoWriter::addFrame(const uint8_t* pixels, int stride, int width, int height, std::string& error)
{
    if (m_finished) {
        error = "the movie is finished";
        return false;
    }
    if (!m_encoder->addFrame(pixels, stride, width, height, error))
        return false;
    ++m_frames;
    return true;
}

bool VideoWriter::finish(std::string& error)
{
    if (m_finished)
        return true;
    // Set before the call, so that the destructor does not try a failed finish again.
    m_finished = true;
    return m_encoder->finish(error);
}

std::optional<MovieInfo> probeMovie(const std::string& path, std::string& error)
{
    const MovieCodecs* codecs = movieCodecs(error);
    return codecs ? codecs->probe(path, error) : std::nullopt;
}

bool remuxMovie(const std::string& input, const std::string& output, bool fastStart, const std::atomic<bool>& cancelled, std::string& error)
{
    const MovieCodecs* codecs = movieCodecs(error);
    if (codecs && codecs->remux(input, output, fastStart, cancelled, error))
        return true;
    // The separate error code keeps the removal from throwing and leaves the reason for the failed
    // copy in `error`.
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    return false;
}

std::unique_ptr<MovieDecoder> openMovie(const std::string& path, std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error)
{
    const MovieCodecs* codecs = movieCodecs(error);
    return codecs ? codecs->openDecoder(path, std::move(bytes), error) : nullptr;
}

bool readMovieFrames(const std::string& path, const FrameSink& sink, std::string& error)
{
    auto movie = openMovie(path, nullptr, error);
    if (!movie)
        return false;
    // One frame object serves the whole loop, so a sink that needs the pixels later must copy
    // them.
    DecodedFrame frame;
    while (movie->next(frame, error))
        if (!sink(frame.pixels.data(), frame.stride, frame.width, frame.height))
            return true;
    // next() returns false at the end and on failure alike; only the text tells them apart, so
    // pass `error` in empty.
    return error.empty();
}

}
