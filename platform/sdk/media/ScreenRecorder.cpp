/*
 * Records the key window into an MP4 file, drawing on the main loop and encoding on a second
 * thread. A repeating timer draws a picture and queues it; the encoder takes it from the queue,
 * writes it and puts it back for reuse, with one mutex and one condition variable guarding the
 * exchange. Stopping depends on order: first the timer ends, then the queue is drained and the
 * thread joined, and only then is the file finished. Results are posted to the main loop, not
 * delivered inside the call.
 */
#include "platform/sdk/media/ScreenRecorder.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/Video.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace media {

namespace {

    constexpr int kFramesPerSecond = 30;

}

// The frames are drawn on the main loop and encoded on a thread of the recording's own, a few
// pictures in turn: the next frame is drawn while the last one is encoded. When every picture
// waits to be encoded, drawing waits for one to come back.
struct ScreenRecorder::Session {
    // Bounds both the memory for pictures and how far drawing can run ahead of encoding.
    static constexpr size_t kPictures = 3;

    // The encoder thread adds frames to it without the lock, so finish it only after close() has
    // joined that thread.
    std::unique_ptr<VideoWriter> writer;
    std::shared_ptr<core::Timer> frames;
    std::string path;
    // Counts frames put in the queue, whether or not they are encoded yet.
    int captured = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<render::Picture> drawn; // waiting to be encoded, oldest first
    std::vector<render::Picture> spare; // encoded, to be drawn over
    // Includes the pictures being drawn or encoded at the moment, which are in neither container.
    size_t pictures = 0; // made so far
    bool closing = false;
    std::string error; // the first failure; nothing is encoded after it
    std::thread encoder;

    // The thread uses the members above, so it must end before they are destroyed; destroying a
    // joinable std::thread would also terminate the program.
    ~Session() { close(); }

    // False when no thread could be made for the encoding (the recording does not start).
    bool start()
    {
        try {
            encoder = std::thread([this] { encode(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    // Encodes the frames drawn so far and ends the thread.
    void close()
    {
        {
            // Setting the flag under the mutex keeps the encoder from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard lock(mutex);
            closing = true;
        }
        changed.notify_all();
        // stopRecording calls close() and the destructor calls it again; the second time, or when
        // no thread was started, there is nothing to join.
        if (encoder.joinable())
            encoder.join();
    }

    std::string failure()
    {
        std::lock_guard lock(mutex);
        return error;
    }

    void encode()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closing || !drawn.empty(); });
            // An empty queue after the wait means closing. Since closing alone does not end the
            // loop, frames already queued are still handled first.
            if (drawn.empty())
                return;
            render::Picture picture = std::move(drawn.front());
            drawn.pop_front();
            const bool failed = !error.empty();
            // Encoding runs unlocked so that the main loop can draw the next picture meanwhile.
            // The picture was moved out of the queue, so no one else holds it.
            lock.unlock();
            std::string why;
            cairo_surface_t* s = picture.surface();
            const bool ok = failed
                || writer->addFrame(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), picture.width(), picture.height(), why);
            lock.lock();
            // An empty error stands for success elsewhere, so a failure without a text needs one
            // here.
            if (!ok && error.empty())
                error = why.empty() ? "a frame could not be encoded" : why;
            // The picture comes back even after a failure, and the notification wakes a capture()
            // that waits for one.
            spare.push_back(std::move(picture));
            changed.notify_all();
        }
    }

    void capture()
    {
        ui::Window* window = ui::Application::shared().keyWindow();
        if (!window || !writer)
            return;
        render::Picture picture;
        {
            std::unique_lock lock(mutex);
            // This blocks the main loop while all three pictures are queued or being encoded. A
            // failure ends the wait too, and no more frames are drawn after it.
            changed.wait(lock, [this] { return !error.empty() || !spare.empty() || pictures < kPictures; });
            if (!error.empty())
                return;
            if (spare.empty()) {
                ++pictures;
            } else {
                picture = std::move(spare.back());
                spare.pop_back();
            }
        }
        render::redraw(*window, picture, ui::Screen::main().scale);
        {
            std::lock_guard lock(mutex);
            // Without a surface the picture is dropped, so its place is given back. Otherwise
            // three such failures would leave capture() waiting for a picture that never comes.
            if (!picture.surface()) {
                --pictures;
                return;
            }
            drawn.push_back(std::move(picture));
            ++captured;
        }
        changed.notify_all();
    }
};

ScreenRecorder& ScreenRecorder::shared()
{
    static ScreenRecorder recorder;
    return recorder;
}

namespace {
    core::Configured<ScreenRecorder::PhoneSettings>& phoneSettings()
    {
        static core::Configured<ScreenRecorder::PhoneSettings> configured;
        return configured;
    }
}

void ScreenRecorder::setPhoneSettings(PhoneSettings settings)
{
    phoneSettings().set(std::move(settings));
}

void ScreenRecorder::reset()
{
    auto& r = shared();
    if (r.m_session && r.m_session->frames)
        r.m_session->frames->invalidate();
    // Releasing the last reference runs ~Session, which waits for the queued frames to be encoded.
    r.m_session.reset();
    r.m_recording = false;
}

// Any text other than "unavailable" counts as available.
bool ScreenRecorder::isAvailable() const { return core::read(phoneSettings().get().availability) != "unavailable"; }

int ScreenRecorder::framesRecorded() const { return m_session ? m_session->captured : 0; }

void ScreenRecorder::startRecording(std::function<void(std::optional<std::string> error)> handler)
{
    // Even errors found at once are posted, so the handler does not run before startRecording
    // returns.
    auto answer = [handler](std::optional<std::string> error) {
        core::RunLoop::main().post([handler, error] {
            if (handler)
                handler(error);
        });
    };
    if (m_recording)
        return answer(std::string("a recording is already running"));
    if (!isAvailable())
        return answer(std::string("screen recording is not available"));
    if (core::read(phoneSettings().get().answer) == "deny")
        return answer(std::string("the user declined to record the screen"));
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window)
        return answer(std::string("there is no screen to record"));
    std::string folder = storage::AppFolders::dataDirectory() + "/ScreenRecordings";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    static int counter = 0;
    auto session = std::make_shared<Session>();
    session->path = folder + "/recording-" + std::to_string(++counter) + ".mp4";
    // The counter starts again with each process, so a file of this name may be left from an
    // earlier run.
    std::filesystem::remove(session->path, ec);
    double scale = ui::Screen::main().scale;
    // Clears the lowest bit because the writer needs even sizes: 375 points at scale 3 are 1125
    // pixels and become 1124.
    int w = static_cast<int>(std::lround(window->bounds().width() * scale)) & ~1;
    int h = static_cast<int>(std::lround(window->bounds().height() * scale)) & ~1;
    std::string error;
    session->writer = VideoWriter::open(session->path, w, h, kFramesPerSecond, error);
    if (!session->writer)
        return answer("the recording could not start: " + error);
    if (!session->start()) {
        // Dropping the writer finishes its file, so this comes before the removal.
        session->writer.reset();
        std::filesystem::remove(session->path, ec);
        return answer("the recording could not start: no thread could be made for its encoding");
    }
    // The session owns the timer; a strong reference in the callback would keep both alive in a
    // cycle.
    std::weak_ptr<Session> weak = session;
    session->frames = core::Timer::scheduled(1.0 / kFramesPerSecond, true, [weak](core::Timer& timer) {
        if (auto s = weak.lock())
            s->capture();
        else
            timer.invalidate();
    });
    // Takes the first frame now instead of one timer interval later.
    session->capture();
    m_session = session;
    m_recording = true;
    answer(std::nullopt);
}

void ScreenRecorder::stopRecording(std::function<void(std::string movieURL, std::optional<std::string> error)> handler)
{
    // Moving the session out leaves the recorder without one, and the local reference keeps it
    // alive until this method is done.
    auto session = std::move(m_session);
    m_recording = false;
    std::string url;
    std::optional<std::string> failure;
    if (!session) {
        failure = "no recording is running";
    } else {
        session->frames->invalidate();
        session->close();
        std::string error = session->failure();
        // After a failed frame, finish is not called here and `error` keeps the first failure;
        // otherwise finish supplies the text.
        if (!error.empty() || !session->writer->finish(error))
            failure = "the recording failed: " + error;
        else
            url = "file://" + session->path;
    }
    core::RunLoop::main().post([handler, url, failure] {
        if (handler)
            handler(url, failure);
    });
}

}
