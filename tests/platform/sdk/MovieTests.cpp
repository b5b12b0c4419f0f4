// Movies decoded and shown: the playback engine's picture follows its clock on a clip whose
// frames are known, and bad movies fail cleanly.
#include "TestClock.h"
#include "TestMovies.h"

#include "platform/core/Threads.h"
#include "platform/render/DrawnView.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/MovieFile.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/FrameQueue.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Label.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

using testing_support::KnownClip;
using testing_support::nearColor;

namespace {

std::string tempFolder()
{
    char pattern[] = "/tmp/firna-movies-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t find(const std::vector<uint8_t>& bytes, const char* text, size_t from = 0)
{
    const size_t n = std::strlen(text);
    for (size_t i = from; i + n <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], text, n) == 0)
            return i;
    return std::string::npos;
}

// Zeroes every length the header gives: the movie's, the track's and the media's. False when
// one of those boxes is missing.
bool zeroLengths(std::vector<uint8_t>& bytes)
{
    for (const char* box : { "mvhd", "tkhd", "mdhd" }) {
        size_t at = find(bytes, box);
        if (at == std::string::npos)
            return false;
        const bool v1 = bytes[at + 4] == 1;
        const size_t field = at + 4 + 4 + (v1 ? 16 : 8) + (std::strcmp(box, "tkhd") == 0 ? (v1 ? 8 : 8) : 4);
        std::memset(&bytes[field], 0, v1 ? 8 : 4);
    }
    return true;
}

class Movies : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tempFolder();
        clip = folder + "/clip.mp4";
        std::string error;
        ASSERT_TRUE(KnownClip::write(clip, 4, 10, &error)) << error;
        engine = player::PlaybackEngine::create();
        engine->view()->setFrame(ui::Rect(0, 0, 100, 100));
        engine->playerPlayFailed = [this](const std::string& why) { failure = why; };
        engine->playerDidToEnd = [this] { ++ends; };
    }
    void TearDown() override
    {
        engine.reset();
        std::filesystem::remove_all(folder);
    }

    void load(std::vector<uint8_t> bytes)
    {
        engine->setLoader([bytes](const std::string&, auto done) {
            core::RunLoop::main().post([done, bytes] { done(bytes, ""); });
        });
        engine->setAssetURL("https://example.test/clip.mp4");
    }
    // Waits (in real time, bounded) until the decoder has caught up with the clock.
    void settle()
    {
        core::RunLoop::main().pumpUntil([] {
            return core::BackgroundExecutor::shared().busyCount() == 0 && player::FrameQueue::busyCount() == 0;
        });
        core::RunLoop::main().runPending();
    }
    const media::DecodedFrame* shown() const { return engine->movieView().movieFrame().get(); }
    // The colour of the shown frame at a point of the frame's own (pixels).
    ui::Color colorAt(int x, int y) const
    {
        const auto* f = shown();
        if (!f)
            return ui::Color::clear();
        const uint8_t* p = &f->pixels[static_cast<size_t>(y) * f->stride + static_cast<size_t>(x) * 4];
        return ui::Color::rgb255(p[2], p[1], p[0]);
    }

    testing_support::VirtualTime time;
    std::string folder, clip, failure;
    int ends = 0;
    std::shared_ptr<player::PlaybackEngine> engine;
};

TEST_F(Movies, ThePictureFollowsTheClockPausesHoldsItAndASeekShowsTheFrameThere)
{
    load(readBytes(clip));
    settle();
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_NEAR(engine->totalTime(), 4.0, 0.11) << "the stream's length";
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->width, KnownClip::kWidth);
    EXPECT_TRUE(nearColor(colorAt(10, 100), KnownClip::background(0))) << "red at the start";

    time.advance(1.5);
    settle();
    ASSERT_TRUE(shown());
    EXPECT_NEAR(shown()->time, 1.5, 0.11);
    EXPECT_TRUE(nearColor(colorAt(10, 100), KnownClip::background(1.5))) << "green in the second second";
    // The square has moved from the left edge.
    EXPECT_TRUE(nearColor(colorAt(2, 2), KnownClip::background(1.5)));

    engine->pause();
    const double held = shown()->time;
    time.advance(1.0);
    settle();
    EXPECT_DOUBLE_EQ(shown()->time, held) << "paused: the frame stays";

    bool sought = false;
    engine->seekToTime(2.5, [&](bool done) { sought = done; });
    settle();
    EXPECT_TRUE(sought);
    EXPECT_NEAR(shown()->time, 2.5, 0.11);
    EXPECT_TRUE(nearColor(colorAt(10, 100), KnownClip::background(2.5))) << "blue after the seek";

    engine->play();
    time.advance(2.0);
    settle();
    EXPECT_EQ(ends, 1) << "the end is heard once, at the movie's length";
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(nearColor(colorAt(10, 100), KnownClip::background(3.9))) << "the last frame stays";
}

TEST_F(Movies, TheFrameIsDrawnAspectFitOnBlack)
{
    load(readBytes(clip));
    settle();
    ASSERT_TRUE(shown());
    auto host = ui::View::create();
    host->setFrame(ui::Rect(0, 0, 100, 100));
    host->addSubview(engine->view());
    render::Picture picture;
    render::redraw(*host, picture, 1);
    ASSERT_FALSE(picture.isNull());
    // 72 × 128 fitted into 100 × 100: 56 points wide, centred, black on either side.
    EXPECT_TRUE(nearColor(picture.colorAt(ui::Point(50, 80)), KnownClip::background(0)));
    EXPECT_TRUE(nearColor(picture.colorAt(ui::Point(10, 50)), ui::Color::black(), 0.05));
    EXPECT_TRUE(nearColor(picture.colorAt(ui::Point(90, 50)), ui::Color::black(), 0.05));
}

// Frames come from the decoder at the size they take on screen, so the main thread only copies
// them: once the view has been drawn, later frames are decoded at its pixels (and again at new
// ones when it is drawn at another scale), and the picture is the same aspect-fit one.
TEST_F(Movies, FramesComeDecodedAtTheSizeTheViewShowsThem)
{
    load(readBytes(clip));
    settle();
    ASSERT_TRUE(shown());
    auto host = ui::View::create();
    host->setFrame(ui::Rect(0, 0, 100, 100));
    host->addSubview(engine->view());
    render::Picture picture;
    render::redraw(*host, picture, 1);
    EXPECT_EQ(engine->movieView().pixelSize(), ui::Size(56, 100)) << "72 × 128 fitted into 100 × 100";
    time.advance(0.5);
    settle();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->width, 56);
    EXPECT_EQ(shown()->height, 100);
    EXPECT_EQ(shown()->movieWidth, KnownClip::kWidth);
    render::redraw(*host, picture, 1);
    int lit = 0;
    for (int x = 0; x < 100; ++x)
        lit += !nearColor(picture.colorAt(ui::Point(x + 0.5, 80.5)), ui::Color::black(), 0.05);
    EXPECT_NEAR(lit, 56, 1) << "the frame keeps its place and shape";
    EXPECT_TRUE(nearColor(picture.colorAt(ui::Point(50, 80)), KnownClip::background(0.5)));
    render::redraw(*host, picture, 2);
    const ui::Size twice = engine->movieView().pixelSize();
    EXPECT_NEAR(twice.width, 112.5, 1) << "drawn at 2 pixels a point";
    EXPECT_EQ(twice.height, 200);
    time.advance(0.5);
    settle();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->width, twice.width);
}

// Drawn again and again as a window draws, a screen playing a movie is drawn again only where
// the movie lies while nothing but its frames changed, and comes out as drawn whole; any other
// change draws it whole.
TEST_F(Movies, OnlyTheMoviesRectangleIsDrawnAgainForItsNextFrame)
{
    auto host = ui::View::create();
    host->setFrame(ui::Rect(0, 0, 100, 200));
    auto label = ui::Label::create();
    label->setFrame(ui::Rect(0, 0, 100, 40));
    label->setText("雪道");
    host->addSubview(label);
    engine->view()->setFrame(ui::Rect(0, 100, 100, 100));
    host->addSubview(engine->view());
    load(readBytes(clip));
    settle();
    ASSERT_TRUE(shown());
    render::Redrawer redrawer;
    render::Picture picture;
    EXPECT_TRUE(redrawer.redraw(*host, picture, 1).whole) << "the first drawing";
    auto same = [&] {
        const render::Picture whole = render::draw(*host, 1);
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += !nearColor(picture.pixel(x, y), whole.pixel(x, y), 0.01);
        return differing;
    };
    const double before = shown()->time;
    time.advance(0.25);
    settle();
    ASSERT_GT(shown()->time, before) << "a later frame shows";
    const render::PixelArea area = redrawer.redraw(*host, picture, 1);
    EXPECT_FALSE(area.whole);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 100);
    EXPECT_EQ(area.width, 100);
    EXPECT_EQ(area.height, 100);
    EXPECT_EQ(same(), 0) << "as drawn whole";
    EXPECT_TRUE(redrawer.redraw(*host, picture, 1).empty()) << "nothing changed since";

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "a label's text", [&] { label->setText("滑雪"); } },
        { "a look the views do not count", [&] { label->layer().backgroundColor = ui::Color::rgb255(200, 0, 0); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::RunLoop::main().post(c.change);
        time.advance(0.1);
        settle();
        EXPECT_TRUE(redrawer.redraw(*host, picture, 1).whole);
        EXPECT_EQ(same(), 0);
    }
}

// A see-through shade that counts its drawings.
class CountedShade : public ui::View, public render::DrawnView {
public:
    void drawContent(render::Canvas& canvas, const ui::Rect& bounds) const override
    {
        ++drawings;
        cairo_t* cr = canvas.context();
        cairo_set_source_rgba(cr, 0, 0, 0.5, 0.4);
        cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height() / 2);
        cairo_fill(cr);
    }
    mutable int drawings = 0;
};

// What lies over a playing movie (a shade, a label, as a post's overlay does) is drawn once while
// nothing but the frames change, and laid over each new frame as drawn: the screen comes out as
// drawn whole. A change over it draws it again.
TEST_F(Movies, WhatLiesOverAMovieIsDrawnOnceWhileOnlyItsFramesChange)
{
    auto host = ui::View::create();
    host->setFrame(ui::Rect(0, 0, 100, 200));
    host->setBackgroundColor(ui::Color::whiteColor());
    auto holder = ui::View::create(); // the player's container
    holder->setFrame(host->bounds());
    host->addSubview(holder);
    engine->view()->setFrame(ui::Rect(0, 40, 100, 160));
    holder->addSubview(engine->view());
    auto shade = std::make_shared<CountedShade>();
    shade->setFrame(ui::Rect(0, 20, 100, 180));
    holder->addSubview(shade);
    auto label = ui::Label::create();
    label->setFrame(ui::Rect(10, 150, 80, 30));
    label->setText("粉雪天堂");
    label->setTextColor(ui::Color::whiteColor());
    host->addSubview(label);
    engine->timeRefreshInterval = 60; // no play time told meanwhile: only frames change
    load(readBytes(clip));
    settle();
    ASSERT_TRUE(shown());
    render::Redrawer redrawer;
    render::Picture picture;
    ASSERT_TRUE(redrawer.redraw(*host, picture, 1).whole);
    auto differing = [&] {
        const int before = shade->drawings;
        const render::Picture whole = render::draw(*host, 1);
        shade->drawings = before;
        int count = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                count += !nearColor(picture.pixel(x, y), whole.pixel(x, y), 0.01);
        return count;
    };
    const int drawnBefore = shade->drawings;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const double before = shown()->time;
        time.advance(0.2);
        settle();
        ASSERT_GT(shown()->time, before);
        const render::PixelArea area = redrawer.redraw(*host, picture, 1);
        EXPECT_FALSE(area.whole);
        EXPECT_EQ(area.y, 40);
        EXPECT_EQ(differing(), 0) << "as drawn whole";
    }
    EXPECT_EQ(shade->drawings, drawnBefore + 1) << "the shade drawn once for the four frames";
    // The label changes: drawn whole, the shade with it, and laid over the next frames again.
    core::RunLoop::main().post([&] { label->setText("雪道"); });
    time.advance(0.1);
    settle();
    EXPECT_TRUE(redrawer.redraw(*host, picture, 1).whole);
    time.advance(0.2);
    settle();
    EXPECT_FALSE(redrawer.redraw(*host, picture, 1).whole);
    EXPECT_EQ(differing(), 0);
    // See-through, the player's container mixes what is under and over the movie: drawn as before.
    holder->setAlpha(0.5);
    time.advance(0.1);
    settle();
    redrawer.redraw(*host, picture, 1);
    time.advance(0.2);
    settle();
    EXPECT_FALSE(redrawer.redraw(*host, picture, 1).whole);
    EXPECT_EQ(differing(), 0);
}

TEST_F(Movies, AMovieWithoutALengthInItsHeaderStillPlays)
{
    auto bytes = readBytes(clip);
    ASSERT_TRUE(zeroLengths(bytes));
    load(bytes);
    settle();
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_NEAR(engine->totalTime(), 4.0, 0.2);
    time.advance(2.2);
    settle();
    ASSERT_TRUE(shown());
    EXPECT_TRUE(nearColor(colorAt(10, 100), KnownClip::background(2.2)));
}

TEST_F(Movies, BadMoviesFailThroughTheCallbackAndKeepTheName)
{
    const auto good = readBytes(clip);
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
    } cases[] = {
        { "empty", [] { return std::vector<uint8_t>(); } },
        { "not a movie", [] { return std::vector<uint8_t>(5000, 'x'); } },
        { "truncated", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 3); } },
        { "frames declared 30,000 pixels wide", [&] {
             auto b = good;
             size_t at = find(b, "avc1");
             if (at != std::string::npos) {
                 b[at + 28] = 0x75, b[at + 29] = 0x30; // 30000 × 30000
                 b[at + 30] = 0x75, b[at + 31] = 0x30;
             }
             if (size_t config = find(b, "avcC"); config != std::string::npos)
                 std::memcpy(&b[config], "free", 4); // no parameter sets to correct it from
             return b;
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failure.clear();
        load(c.make());
        settle();
        time.advance(1.0);
        settle();
        EXPECT_FALSE(failure.empty());
        EXPECT_FALSE(engine->isPlaying());
        EXPECT_EQ(shown(), nullptr);
    }
}

// A movie whose frames get no thread fails out loud, and leaves nothing counted as busy: later
// waits for the movies to settle do not wait for it.
TEST_F(Movies, AMovieWithoutAThreadForItsFramesFailsAndLeavesNothingBusy)
{
    auto before = core::setThreadStarter([](const char* what, std::function<void()> body) -> std::thread {
        if (std::string(what) == "a movie's frames")
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    load(readBytes(clip));
    const bool settled = core::RunLoop::main().pumpUntil(
        [] { return core::BackgroundExecutor::shared().busyCount() == 0 && player::FrameQueue::busyCount() == 0; }, 5);
    core::RunLoop::main().runPending();
    core::setThreadStarter(before);
    EXPECT_TRUE(settled);
    EXPECT_EQ(player::FrameQueue::busyCount(), 0u);
    EXPECT_NE(failure.find("no thread could be made for a movie's frames"), std::string::npos) << failure;
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(shown(), nullptr);
    // With threads back, the same engine plays the next movie.
    failure.clear();
    load(readBytes(clip));
    settle();
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_NE(shown(), nullptr);
}

TEST_F(Movies, HostileLengthsAndCorruptPacketsStayBounded)
{
    // A ten-hour length in every header: the engine takes it, and holds no more frames than its
    // queue while it plays on past the last one.
    auto longOne = readBytes(clip);
    for (const char* box : { "mvhd", "mdhd" }) {
        size_t at = find(longOne, box);
        ASSERT_NE(at, std::string::npos);
        const size_t scale = at + 4 + 4 + 8;
        const uint32_t timescale = uint32_t(longOne[scale]) << 24 | uint32_t(longOne[scale + 1]) << 16 | uint32_t(longOne[scale + 2]) << 8 | longOne[scale + 3];
        const uint32_t length = timescale * 36000;
        for (int i = 0; i < 4; ++i)
            longOne[scale + 4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    load(longOne);
    settle();
    if (failure.empty()) {
        EXPECT_GT(engine->totalTime(), 3.9);
        time.advance(8);
        settle();
        EXPECT_TRUE(shown());
    }
    // Corrupt packets (the media data after the first frames scrambled) and boxes claiming far
    // more than the file holds: either it fails, or it shows what it could decode.
    auto corrupt = readBytes(clip);
    size_t mdat = find(corrupt, "mdat");
    ASSERT_NE(mdat, std::string::npos);
    for (size_t i = mdat + 2000; i < corrupt.size() && i < mdat + 60000; i += 3)
        corrupt[i] ^= 0x5A;
    auto wrongSizes = readBytes(clip);
    for (const char* box : { "moov", "trak", "stsz", "stco" })
        if (size_t at = find(wrongSizes, box); at != std::string::npos && at >= 4)
            wrongSizes[at - 4] = 0x7F;
    for (const auto& bytes : { corrupt, wrongSizes }) {
        failure.clear();
        load(bytes);
        settle();
        time.advance(4.5);
        settle();
        EXPECT_TRUE(!failure.empty() || shown());
        EXPECT_LE(engine->totalTime(), 24 * 3600.0);
    }
}

TEST(MovieReader, DecodesEveryFrameInOrderAndTheFirstFrameReadsAsACover)
{
    const std::string folder = tempFolder(), path = folder + "/clip.mp4";
    // The first frame comes out ahead of the rest; none comes twice or not at all, and they are
    // the frames a seek to the start gives: in movies shorter than the frames a decoder holds
    // back to order them, one of a single frame, and one whose header gives no length.
    const struct {
        int frames;
        bool lengthless;
    } cases[] = { { 1, false }, { 3, false }, { 20, false }, { 20, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << (c.lengthless ? " frames, no length" : " frames"));
        ASSERT_TRUE(KnownClip::write(path, c.frames / 10.0, 10));
        if (c.lengthless) {
            auto bytes = readBytes(path);
            ASSERT_TRUE(zeroLengths(bytes));
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        auto times = [&path](bool fromASeek) {
            std::vector<double> seen;
            std::string error;
            auto movie = media::openMovie(path, nullptr, error);
            EXPECT_TRUE(movie) << error;
            if (!movie || (fromASeek && !movie->seek(0, error)))
                return seen;
            media::DecodedFrame frame;
            while (movie->next(frame, error))
                seen.push_back(frame.time);
            EXPECT_TRUE(error.empty()) << error;
            return seen;
        };
        const std::vector<double> fromStart = times(false);
        ASSERT_EQ(fromStart.size(), static_cast<size_t>(c.frames));
        for (size_t i = 1; i < fromStart.size(); ++i)
            EXPECT_GT(fromStart[i], fromStart[i - 1]);
        EXPECT_EQ(times(true), fromStart);
    }
    std::filesystem::remove_all(folder);
}

TEST(MovieReader, FramesEndingBeforeATimeArePassedOverAndAtTheEndTheLastOneComes)
{
    const std::string folder = tempFolder(), path = folder + "/clip.mp4";
    ASSERT_TRUE(KnownClip::write(path, 2, 10));
    std::string error;
    auto movie = media::openMovie(path, nullptr, error);
    ASSERT_TRUE(movie) << error;
    // One frame read again and again, as the player's frames are: each call writes its pixels.
    media::DecodedFrame frame;
    auto colourAt = [&frame](int x, int y) {
        const uint8_t* p = &frame.pixels[static_cast<size_t>(y) * frame.stride + static_cast<size_t>(x) * 4];
        return ui::Color::rgb255(p[2], p[1], p[0]);
    };
    struct Step {
        double asked; // < 0: the next frame
        double time;
    };
    const Step steps[] = { { 0.55, 0.5 }, { -1, 0.6 }, { 1.25, 1.2 }, { 0.3, 1.3 }, { 5, 1.9 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        ASSERT_TRUE(step.asked < 0 ? movie->next(frame, error) : movie->nextShowing(step.asked, frame, error)) << error;
        EXPECT_NEAR(frame.time, step.time, 1e-6);
        EXPECT_TRUE(nearColor(colourAt(1, KnownClip::kHeight - 2), KnownClip::background(frame.time)));
    }
    EXPECT_FALSE(movie->nextShowing(5, frame, error));
    EXPECT_TRUE(error.empty()) << error;
    // A seek that shows its key frame first: the key frame (the first one here) comes, then the
    // frame sought to; a seek to a key frame itself holds that frame for the next call.
    bool shown = false;
    ASSERT_TRUE(movie->seekShowingKeyFrame(1.25, frame, shown, error)) << error;
    EXPECT_TRUE(shown);
    EXPECT_NEAR(frame.time, 0, 1e-6);
    EXPECT_TRUE(nearColor(colourAt(1, KnownClip::kHeight - 2), KnownClip::background(0)));
    ASSERT_TRUE(movie->nextShowing(1.25, frame, error)) << error;
    EXPECT_NEAR(frame.time, 1.2, 1e-6);
    ASSERT_TRUE(movie->seekShowingKeyFrame(0.05, frame, shown, error)) << error;
    EXPECT_FALSE(shown);
    ASSERT_TRUE(movie->nextShowing(0.05, frame, error)) << error;
    EXPECT_NEAR(frame.time, 0, 1e-6);
    std::filesystem::remove_all(folder);
}

// A test movie's frames let through one at a time: the first comes, the others when allowed.
class FrameGate {
public:
    void allow(int frames)
    {
        std::lock_guard lock(m_mutex);
        m_allowed += frames;
        m_open.notify_all();
    }

protected:
    // Waits until one more frame may come; how many came before it.
    int pass()
    {
        std::unique_lock lock(m_mutex);
        m_open.wait(lock, [this] { return m_given < m_allowed; });
        return m_given++;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    int m_given = 0, m_allowed = 1;
};

// A movie whose frames after the first come only when let through.
class GatedMovie : public media::MovieDecoder, public FrameGate {
public:
    const media::MovieInfo& info() const override { return m_info; }
    bool next(media::DecodedFrame& frame, std::string&) override
    {
        const int given = pass();
        frame.width = frame.height = 2;
        frame.stride = 8;
        frame.pixels.assign(16, 0);
        frame.time = given / 30.0;
        frame.duration = 1 / 30.0;
        return true;
    }
    bool seek(double, std::string&) override { return true; }
    void setOutputSize(int, int) override { }

private:
    media::MovieInfo m_info { "mp4", 1, 0, "h264", 2, 2, 10, 30 };
};

// Waiting for a queue means waiting for the frame due, not for the frames decoded ahead of it.
TEST(FrameQueueBusy, OnlyTheFrameDueCountsAsWork)
{
    auto movie = std::make_shared<GatedMovie>();
    auto queue = std::make_unique<player::FrameQueue>(movie, nullptr);
    auto idle = [] { return player::FrameQueue::busyCount() == 0; };
    EXPECT_TRUE(core::RunLoop::main().pumpUntil(idle, 5)) << "waits for more than the first frame";
    EXPECT_EQ(queue->queued(), 1u);
    ASSERT_TRUE(queue->frameAt(0));
    // The frame due two frames on is not decoded yet: that is work until it is.
    EXPECT_FALSE(queue->frameAt(2 / 30.0 + 0.001) && player::FrameQueue::busyCount() == 0);
    EXPECT_GT(player::FrameQueue::busyCount(), 0u);
    movie->allow(2);
    EXPECT_TRUE(core::RunLoop::main().pumpUntil(idle, 5));
    auto frame = queue->frameAt(2 / 30.0 + 0.001);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->time, 2 / 30.0, 1e-9);
    movie->allow(100);
    queue.reset();
    core::RunLoop::main().runPending(); // the arrivals it posted
    EXPECT_EQ(player::FrameQueue::busyCount(), 0u);
}

// A queue let go of before its thread first ran, with a seek still pending, leaves nothing
// counted as busy: its thread, coming late, finds the queue ending and counts nothing.
TEST(FrameQueueBusy, AQueueLetGoOfBeforeItsThreadRanLeavesNothingBusy)
{
    std::promise<void> letThrough;
    std::shared_future<void> gate = letThrough.get_future().share();
    auto before = core::setThreadStarter([gate](const char* what, std::function<void()> body) -> std::thread {
        if (std::string(what) != "a movie's frames")
            return std::thread(std::move(body));
        return std::thread([gate, body = std::move(body)] {
            gate.wait();
            body();
        });
    });
    auto queue = std::make_unique<player::FrameQueue>(std::make_shared<GatedMovie>(), nullptr);
    core::setThreadStarter(before);
    queue->seek(0.5);
    EXPECT_GT(player::FrameQueue::busyCount(), 0u);
    // Its thread goes on a moment after the queue's end began (which waits for the thread).
    std::thread opener([&letThrough] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        letThrough.set_value();
    });
    queue.reset();
    opener.join();
    core::RunLoop::main().runPending();
    EXPECT_EQ(player::FrameQueue::busyCount(), 0u);
}

// A movie of 0.1 s frames with a key frame each second, whose frames after a key frame come
// only when let through.
class ScrubMovie : public media::MovieDecoder, public FrameGate {
public:
    const media::MovieInfo& info() const override { return m_info; }
    bool next(media::DecodedFrame& frame, std::string& error) override { return nextShowing(m_at, frame, error); }
    bool nextShowing(double seconds, media::DecodedFrame& frame, std::string&) override
    {
        pass();
        make(frame, std::floor(std::max(seconds, m_at) * 10 + 1e-6) / 10);
        m_at = frame.time + 0.1;
        return true;
    }
    bool seek(double seconds, std::string&) override
    {
        m_at = seconds;
        return true;
    }
    bool seekShowingKeyFrame(double seconds, media::DecodedFrame& key, bool& shown, std::string&) override
    {
        make(key, std::floor(seconds));
        shown = key.time + 0.1 <= seconds;
        m_at = seconds;
        return true;
    }
    void setOutputSize(int, int) override { }

private:
    static void make(media::DecodedFrame& frame, double time)
    {
        frame.width = frame.height = 2;
        frame.stride = 8;
        frame.pixels.assign(16, 0);
        frame.time = time;
        frame.duration = 0.1;
    }
    media::MovieInfo m_info { "mp4", 1, 0, "h264", 2, 2, 10, 10 };
    double m_at = 0;
};

// Scrubbing: the key frame shows at once while the frame sought to decodes, and a frame sought to
// before shows again at once, with nothing to decode.
TEST(FrameQueueScrub, TheKeyFrameShowsAtOnceAndFramesSoughtToBeforeAreKept)
{
    auto movie = std::make_shared<ScrubMovie>();
    auto queue = std::make_unique<player::FrameQueue>(movie, nullptr);
    auto& loop = core::RunLoop::main();
    auto idle = [] { return player::FrameQueue::busyCount() == 0; };
    ASSERT_TRUE(loop.pumpUntil(idle, 5));
    auto timeAt = [&](double seconds) {
        auto frame = queue->frameAt(seconds);
        return frame ? frame->time : -1.0;
    };

    queue->seek(2.55);
    movie->allow(1); // the frame decoding ahead when the seek came, dropped
    ASSERT_TRUE(loop.pumpUntil([&] { return queue->queued() > 0; }, 5));
    EXPECT_NEAR(timeAt(2.55), 2.0, 1e-9) << "the key frame, while the frame at 2.55 s decodes";
    EXPECT_GT(player::FrameQueue::busyCount(), 0u) << "the frame sought to is still work";
    movie->allow(1);
    ASSERT_TRUE(loop.pumpUntil(idle, 5));
    EXPECT_NEAR(timeAt(2.55), 2.5, 1e-9);

    movie->allow(4); // the frames ahead after 2.5, then the seek below
    queue->seek(7.25);
    movie->allow(1);
    ASSERT_TRUE(loop.pumpUntil(idle, 5));
    EXPECT_NEAR(timeAt(7.25), 7.2, 1e-9);
    // Back to where the scrub was: shown before anything is decoded.
    queue->seek(2.58);
    EXPECT_NEAR(timeAt(2.58), 2.5, 1e-9) << "kept from the earlier seek";
    movie->allow(100);
    queue.reset();
    loop.runPending();
    EXPECT_EQ(player::FrameQueue::busyCount(), 0u);
}

}
