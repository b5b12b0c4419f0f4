// Movies written from pictures: the screen recorder's movie holds every frame it drew, in order,
// and the 1280 × 720 export re-encodes every frame of a movie fitted on black.
#include "TestClock.h"
#include "TestMovies.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ExportSession.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/media/Video.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>

using testing_support::KnownClip;
using testing_support::nearColor;

// A namespace of its own: the suite's sources are built as one.
namespace recording_tests {

// mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable local array
// and not a pointer to a literal. The pointer it gives back is into that array; returning
// std::string copies the name before the array goes.
std::string newFolder()
{
    char pattern[] = "/tmp/firna-recording-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

// The colour of a decoded frame at a pixel.
ui::Color colourAt(const media::DecodedFrame& frame, int x, int y)
{
    // Rows lie `stride` bytes apart, which may be more than width × 4, so the row offset must come
    // from the stride and not from the width. The casts make the multiplication run in size_t.
    const uint8_t* p = &frame.pixels[static_cast<size_t>(y) * frame.stride + static_cast<size_t>(x) * 4];
    // The bytes are stored blue, green, red, so the indices run backwards to give red first.
    return ui::Color::rgb255(p[2], p[1], p[0]);
}

// Every frame of the movie at `path`, decoded.
std::vector<media::DecodedFrame> framesOf(const std::string& path, std::string& error)
{
    // A movie that does not open gives an empty list. Callers look at `error` before they trust
    // the number of frames.
    std::vector<media::DecodedFrame> frames;
    auto movie = media::openMovie(path, nullptr, error);
    if (!movie)
        return frames;
    media::DecodedFrame frame;
    // The loop ends when `next` returns false, and the error text is what tells a broken movie
    // from a finished one. `push_back` copies, so reusing `frame` for the next read leaves the
    // kept frames alone.
    while (movie->next(frame, error))
        frames.push_back(frame);
    return frames;
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = newFolder();
        core::Settings::set("FIRNA_DATA_DIR", folder);
    }
    void TearDown() override
    {
        // The order matters: the recorder goes first, then the window it films, then the loop runs
        // what either left queued. The folder is removed last, when those tasks can no longer want
        // it.
        media::ScreenRecorder::reset();
        window.reset();
        core::RunLoop::main().runPending();
        core::Settings::set("FIRNA_DATA_DIR", "");
        std::filesystem::remove_all(folder);
    }

    testing_support::VirtualTime time;
    std::string folder;
    std::shared_ptr<ui::Window> window;
};

TEST_F(Recording, TheScreenMovieHoldsEveryFrameDrawnInTheOrderItWasDrawn)
{
    window = ui::Window::create(ui::Rect(0, 0, 60, 80));
    auto screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Colour k is set at k/3 + 1/60 s, half a frame after frame 10k: colour 1 comes at 0.35 s,
    // between frame 10 (0.333 s) and frame 11 (0.367 s). The half frame keeps a change from
    // falling on a drawing. The tasks hold this array by reference, so it has to outlive the two
    // seconds advanced below.
    const ui::Color colours[] = { ui::Color::rgba(1, 0, 0), ui::Color::rgba(0, 1, 0), ui::Color::rgba(0, 0, 1), ui::Color::rgba(1, 1, 0),
        ui::Color::rgba(0, 1, 1), ui::Color::rgba(1, 0, 1) };
    screen->view()->setBackgroundColor(colours[0]);
    // The screen changes colour every third of a second, between two frames.
    for (int k = 1; k < 6; ++k)
        core::RunLoop::main().postAfter(k / 3.0 + 1 / 60.0, [&, k] { screen->view()->setBackgroundColor(colours[k]); });

    auto& recorder = media::ScreenRecorder::shared();
    // Starts as an error text, so a completion that does not run fails the check below; an empty
    // optional means success.
    std::optional<std::string> started = "no answer";
    recorder.startRecording([&](std::optional<std::string> error) { started = error; });
    core::RunLoop::main().runPending();
    ASSERT_FALSE(started) << *started;
    // Two seconds at 30 a second add 60 frames to the one drawn at the start.
    time.advance(2);
    EXPECT_EQ(recorder.framesRecorded(), 61) << "one at the start and 30 a second";
    std::string url, failure = "no answer";
    recorder.stopRecording([&](std::string movie, std::optional<std::string> error) {
        url = movie;
        failure = error.value_or("");
    });
    core::RunLoop::main().runPending();
    ASSERT_EQ(failure, "");

    std::string error;
    const auto frames = framesOf(media::pathFromURL(url), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(frames.size(), 61u);
    // The 60 × 80 point window is recorded at two pixels a point.
    EXPECT_EQ(frames[0].width, 120);
    EXPECT_EQ(frames[0].height, 160);
    // Integer division finds the colour: frame 10 gives 19 / 20 = 0, frame 11 gives 21 / 20 = 1
    // and frame 60 gives 119 / 20 = 5. Frame 0 is a case of its own because 2 × 0 - 1 would wrap
    // round in size_t.
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frame i is drawn at i / 30 s; the colour then is the one set last.
        const int shown = i == 0 ? 0 : static_cast<int>((2 * i - 1) / 20);
        EXPECT_TRUE(nearColor(colourAt(frames[i], 60, 80), colours[shown])) << "frame " << i;
    }
}

TEST_F(Recording, TheExportFitsEveryFrameOnBlackAt1280By720InOrderAndACancelLeavesNoFile)
{
    const std::string clip = folder + "/clip.mp4";
    ASSERT_TRUE(KnownClip::write(clip, 4, 10));
    // Runs one export to its end and returns the session for its status. The wait does not turn
    // the main loop, so the completion must not depend on that loop. It has to come exactly once,
    // after a cancel too: without it the wait hangs, and a second `set_value` throws.
    auto exportTo = [&](const std::string& name, bool cancel) {
        auto session = media::ExportSession::create(media::Asset::assetWithURL("file://" + clip), media::kPreset1280x720);
        session->outputURL = "file://" + folder + "/" + name;
        session->outputFileType = media::kFileTypeMPEG4;
        std::promise<void> done;
        session->exportAsynchronously([&] { done.set_value(); });
        if (cancel)
            session->cancelExport();
        done.get_future().wait();
        return session;
    };

    auto session = exportTo("out.mp4", false);
    ASSERT_EQ(session->status(), media::ExportStatus::Completed) << session->error();
    std::string error;
    const auto frames = framesOf(folder + "/out.mp4", error);
    ASSERT_TRUE(error.empty()) << error;
    // Four seconds at ten frames a second.
    ASSERT_EQ(frames.size(), 40u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(frames[i].width, 1280);
        ASSERT_EQ(frames[i].height, 720);
        EXPECT_NEAR(frames[i].time, i / 10.0, 1e-3);
        // The clip's 72 × 128 picture stands 404 pixels wide in the middle; the sides are black.
        EXPECT_TRUE(nearColor(colourAt(frames[i], 640, 400), KnownClip::background(i / 10.0)));
        // The picture covers about columns 438 to 842, since (1280 - 404) / 2 = 438, so columns
        // 100 and 1180 lie well inside the side bars.
        EXPECT_TRUE(nearColor(colourAt(frames[i], 100, 360), ui::Color::rgba(0, 0, 0)));
        EXPECT_TRUE(nearColor(colourAt(frames[i], 1180, 360), ui::Color::rgba(0, 0, 0)));
    }

    auto cancelled = exportTo("cancelled.mp4", true);
    EXPECT_EQ(cancelled->status(), media::ExportStatus::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(folder + "/cancelled.mp4"));
}

}
