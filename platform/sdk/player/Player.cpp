/*
 * Loads a movie, runs a position against the clock and keeps the frame due at that position on
 * screen; a controller stacks the engine's view and a control view in a container and sorts taps
 * into single and double. An address goes through setAssetURL, a loader, loaded and opened, and
 * the later steps carry a generation number so that a stale answer is dropped. While playing, the
 * position is m_position plus the clock time since m_since, and three main-loop tasks report the
 * time, show frames and mark the end. Pausing or stalling folds the elapsed time into m_position
 * before the state changes.
 */
#include "platform/sdk/player/Player.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/FrameQueue.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace player {

namespace {

    double clockNow() { return core::Clock::shared().now(); }

    // The last part of an address's path: what the movie view names.
    std::string movieName(const std::string& url)
    {
        // The query or fragment goes first, since it may hold slashes of its own:
        // "films/clip.mp4?from=a/b" gives "clip.mp4". An address ending in a slash gives an empty
        // name.
        std::string path = url.substr(0, url.find_first_of("?#"));
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

}

namespace {

    PlaybackEngine::Loader& defaultLoader()
    {
        // Made on first use, so a default can be set at any point of start-up. An empty loader
        // means none was set, and setAssetURL then falls back to fetch.
        static PlaybackEngine::Loader loader;
        return loader;
    }

}

void PlaybackEngine::setDefaultLoader(Loader loader) { defaultLoader() = std::move(loader); }

// The constructor is private, so an engine starts out owned by a shared_ptr; weak_from_this, which
// every delayed step relies on, needs that.
std::shared_ptr<PlaybackEngine> PlaybackEngine::create() { return std::shared_ptr<PlaybackEngine>(new PlaybackEngine); }

PlaybackEngine::PlaybackEngine()
{
    m_movieView = MovieView::create();
    // The same object under two types: m_movieView takes the frames, m_view is what view() hands
    // out by reference.
    m_view = m_movieView;
    m_view->setIdentifier("playerView");
    m_title = ui::Label::create();
    m_title->setTextColor(ui::Color::rgba(1, 1, 1, 0.35));
    m_title->setFont(ui::Font::system(12));
    m_title->setTextAlignment(ui::TextAlignment::Center);
    m_view->addSubview(m_title);
    // The movie's name stays in the middle of the view whatever its size (a comment sheet
    // shrinks the video).
    std::weak_ptr<ui::Label> title = m_title;
    // The view can outlive the engine in its container, so the closure holds only the label, and
    // weakly. In a view 200 high the label runs from 90 to 110.
    m_view->onLayoutSubviews = [title](ui::View& view) {
        if (auto label = title.lock())
            label->setFrame(ui::Rect(0, view.bounds().height() / 2 - 10, view.bounds().width(), 20));
    };
}

PlaybackEngine::~PlaybackEngine() { stopClock(); }

namespace {

    // What the background step hands back: a movie, or none and the reason.
    struct Opened {
        std::shared_ptr<media::MovieDecoder> movie;
        std::string error;
    };

}

void PlaybackEngine::setLoadState(LoadState state)
{
    // A repeated state is not told again. The new state is stored before the callback, so a
    // handler that asks loadState() gets it.
    if (m_loadState == state)
        return;
    m_loadState = state;
    if (playerLoadStateChanged)
        playerLoadStateChanged(state);
}

void PlaybackEngine::setAssetURL(const std::string& url)
{
    // Must come first: it clears m_wantsPlay and the old movie's state, which the lines below set
    // anew.
    stop();
    m_url = url;
    m_title->setText(movieName(url));
    m_view->setNeedsLayout();
    if (url.empty())
        return;
    const uint64_t generation = ++m_generation;
    // Only a wish until the movie is open; a pause() during loading takes it back, and opened()
    // then leaves the movie at its start.
    m_wantsPlay = true;
    setLoadState(LoadState::Prepare);
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    // Holds the engine weakly, so a slow load does not keep it alive, and brings the generation
    // back for loaded() to compare.
    auto done = [weak, generation](std::optional<Bytes>&& bytes, std::string error) {
        if (auto self = weak.lock())
            self->loaded(generation, std::move(bytes), error);
    };
    // The engine's own loader wins over the shared default, and fetch serves when neither is set.
    if (m_loader)
        return m_loader(url, std::move(done));
    if (defaultLoader())
        return defaultLoader()(url, std::move(done));
    fetch(url, std::move(done));
}

void PlaybackEngine::fetch(const std::string& url, std::function<void(std::optional<Bytes>, std::string error)> done)
{
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        // One client serves all fetches and is made at the first http one.
        static auto client = std::make_shared<net::HttpClient>();
        net::HttpRequest request;
        request.method = "GET";
        request.url = url;
        client->send(request, [done](net::HttpResult result) {
            if (!result.ok() || result.response.status != 200)
                return done(std::nullopt, "the movie could not be fetched");
            done(Bytes(result.response.body.begin(), result.response.body.end()), "");
        });
        return;
    }
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Posted rather than called, so for a file `done` does not run before fetch has returned,
        // on failure as on success.
        core::RunLoop::main().post([done] { done(std::nullopt, "the movie could not be opened"); });
        return;
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    core::RunLoop::main().post([done, bytes = std::move(bytes)]() mutable { done(std::move(bytes), ""); });
}

void PlaybackEngine::loaded(uint64_t generation, std::optional<Bytes>&& bytes, const std::string& error)
{
    // stop() and setAssetURL both raise m_generation, so an answer to an earlier request no longer
    // matches.
    if (generation != m_generation)
        return; // another movie was asked for since
    if (!bytes)
        return failed(error);
    // Opening reads the movie's streams (and, for a movie whose header has no length, its
    // packets): off the main loop.
    auto movieBytes = std::make_shared<const Bytes>(std::move(*bytes));
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    auto busy = std::make_shared<FrameQueue::Busy>();
    // The first function captures only the bytes and touches no engine state; the second takes the
    // result back to the engine, if it still exists.
    core::BackgroundExecutor::shared().async<Opened>(
        [movieBytes] {
            Opened result;
            result.movie = media::openMovie("", movieBytes, result.error);
            return result;
        },
        [weak, generation, busy](Opened result) {
            if (auto self = weak.lock())
                self->opened(generation, std::move(result.movie), result.error);
        });
}

void PlaybackEngine::opened(uint64_t generation, std::shared_ptr<media::MovieDecoder> movie, const std::string& error)
{
    // Checked again because the engine may have been stopped or given another address while the
    // movie was being opened.
    if (generation != m_generation)
        return;
    if (!movie)
        return failed(error);
    const media::MovieInfo info = movie->info();
    if (info.duration <= 0)
        return failed("the movie has no length");
    m_loaded = true;
    m_total = info.duration;
    m_position = 0;
    // Seconds between frame ticks, held between 1/60 and 0.5: 25 frames a second gives 0.04, 120
    // gives 1/60, one frame a second gives 0.5. A movie that tells no rate gets 1/30.
    m_frameInterval = info.frameRate > 0 ? std::clamp(1.0 / info.frameRate, 1.0 / 60, 0.5) : 1.0 / 30;
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    m_frames = std::make_unique<FrameQueue>(std::move(movie), [weak] {
        render::ContentChanges::taskBegins(); // a frame came: only the picture changes
        if (auto self = weak.lock())
            self->showFrame();
    });
    // Frames come decoded at the size the view shows them.
    m_movieView->onPixelSize = [weak](int width, int height) {
        if (auto self = weak.lock(); self && self->m_frames)
            self->m_frames->setOutputSize(width, height);
    };
    // onPixelSize fires only when the size changes, so a second movie shown at the same size would
    // not trigger it; the new queue is given the last known size here.
    const ui::Size shown = m_movieView->pixelSize();
    m_frames->setOutputSize(static_cast<int>(shown.width), static_cast<int>(shown.height));
    setLoadState(LoadState::PlaythroughOK);
    // Asked after the state callback, so a handler that pauses there is obeyed.
    if (m_wantsPlay)
        play();
}

// Common end for a failed load, open or first picture: drops the movie, brings the name back, and
// tells the load state before the error.
void PlaybackEngine::failed(const std::string& error)
{
    core::log("player: %s", error.c_str());
    m_frames.reset();
    m_loaded = false;
    m_total = 0;
    m_title->setHidden(false);
    m_movieView->setMovieFrame(nullptr);
    setLoadState(LoadState::Unknown);
    if (playerPlayFailed)
        playerPlayFailed(error);
}

// The frame at the position, once it is decoded.
void PlaybackEngine::showFrame()
{
    if (!m_frames)
        return;
    // Without a decoded frame for this time the picture already showing stays.
    if (auto frame = m_frames->frameAt(currentTime())) {
        m_shownFrame = true;
        m_title->setHidden(true);
        m_movieView->setMovieFrame(std::move(frame));
        return;
    }
    // A copy, as failed() drops the queue it came from.
    std::string why = m_frames->failure();
    if (why.empty() && m_frames->empty())
        why = "the movie has no picture";
    // A decoding failure ends playback only while no frame has been shown; after that the last
    // picture stays and the clock runs on.
    if (!why.empty() && !m_shownFrame) {
        stopClock();
        m_playing = false;
        failed(why);
    }
}

void PlaybackEngine::frameTick()
{
    // This task has run, so its id is cleared and stopClock will not cancel it.
    m_frameTick = 0;
    render::ContentChanges::taskBegins(); // the frame due shows: only the picture changes
    if (!m_playing || m_stalled)
        return;
    showFrame();
    m_frameTick = later(m_frameInterval, &PlaybackEngine::frameTick);
}

double PlaybackEngine::currentTime() const
{
    if (!m_playing || m_stalled)
        return m_position;
    // With m_position 10 and m_since 100, a clock at 103.5 gives 13.5. The cap holds the value at
    // the length if the end task runs late.
    return std::min(m_total, m_position + (clockNow() - m_since));
}

void PlaybackEngine::play()
{
    m_wantsPlay = true;
    if (!m_loaded || m_playing)
        return;
    // Playing from the end means playing again from the start.
    if (m_position >= m_total) {
        m_position = 0;
        if (m_frames)
            m_frames->seek(0);
    }
    m_playing = true;
    // Counting starts from now. During a stall the movie is marked as playing but its tasks wait
    // for endStall().
    m_since = clockNow();
    if (!m_stalled)
        startClock();
}

void PlaybackEngine::pause()
{
    m_wantsPlay = false;
    if (!m_playing)
        return;
    // Read before m_playing is cleared; afterwards currentTime() would return the old base and the
    // time played since would be lost.
    m_position = currentTime();
    m_playing = false;
    stopClock();
}

void PlaybackEngine::replay()
{
    if (!m_loaded)
        return;
    // play() does nothing on a movie that is already playing, so it is paused first.
    pause();
    m_position = 0;
    if (m_frames)
        m_frames->seek(0);
    play();
}

void PlaybackEngine::stop()
{
    stopClock();
    // Makes loads and opens still under way stale.
    ++m_generation;
    m_frames.reset();
    m_shownFrame = false;
    m_movieView->setMovieFrame(nullptr);
    m_title->setHidden(false);
    m_loaded = false;
    m_playing = false;
    m_wantsPlay = false;
    m_stalled = false;
    m_total = 0;
    m_position = 0;
    // Told last, so a handler finds the engine fully reset.
    setLoadState(LoadState::Unknown);
}

void PlaybackEngine::seekToTime(double seconds, std::function<void(bool)> completion)
{
    if (!m_loaded) {
        if (completion)
            core::RunLoop::main().post([completion] { completion(false); });
        return;
    }
    // A playing movie is paused and started again around the move, which renews m_since and sets
    // the end task for the new remaining time.
    const bool playing = m_playing;
    if (playing)
        pause();
    // In a 60 second movie, 75 becomes 60 and -3 becomes 0.
    m_position = std::clamp(seconds, 0.0, m_total);
    if (m_frames)
        m_frames->seek(m_position);
    if (playing)
        play();
    // Posted, so it runs after this call has returned; it does not wait for the frame at the new
    // place to be decoded.
    if (completion)
        core::RunLoop::main().post([completion] { completion(true); });
}

void PlaybackEngine::stall()
{
    if (m_stalled)
        return;
    // Taken before m_stalled is set, since currentTime() stops counting from then on. m_playing is
    // left alone so that endStall() knows whether to go on.
    m_position = currentTime();
    m_stalled = true;
    stopClock();
    setLoadState(LoadState::Stalled);
}

void PlaybackEngine::endStall()
{
    if (!m_stalled)
        return;
    m_stalled = false;
    // Counting restarts here, so the time spent stalled is not added to the position.
    m_since = clockNow();
    setLoadState(LoadState::PlaythroughOK);
    if (m_playing)
        startClock();
}

core::RunLoop::TaskId PlaybackEngine::later(double seconds, void (PlaybackEngine::*step)())
{
    std::weak_ptr<PlaybackEngine> weak = weak_from_this();
    return core::RunLoop::main().postAfter(seconds, [weak, step] {
        if (auto self = weak.lock())
            (self.get()->*step)();
    });
}

void PlaybackEngine::startClock()
{
    // Cancels earlier tasks so that two sets never run side by side.
    stopClock();
    m_tick = later(timeRefreshInterval, &PlaybackEngine::tick);
    // The remaining time: at 45 of 60 seconds the end is due in 15.
    m_end = later(std::max(0.0, m_total - m_position), &PlaybackEngine::reachedEnd);
    m_frameTick = later(m_frameInterval, &PlaybackEngine::frameTick);
}

void PlaybackEngine::stopClock()
{
    if (m_tick)
        core::RunLoop::main().cancel(m_tick);
    if (m_end)
        core::RunLoop::main().cancel(m_end);
    if (m_frameTick)
        core::RunLoop::main().cancel(m_frameTick);
    // Zero means that no task is pending.
    m_tick = m_end = m_frameTick = 0;
}

void PlaybackEngine::tick()
{
    m_tick = 0;
    if (!m_playing || m_stalled)
        return;
    if (playerPlayTimeChanged)
        playerPlayTimeChanged(currentTime(), m_total);
    m_tick = later(timeRefreshInterval, &PlaybackEngine::tick);
}

void PlaybackEngine::reachedEnd()
{
    m_end = 0;
    stopClock();
    // Set to the exact length, with m_playing off, so that showFrame() below asks for the last
    // position and a later play() starts over.
    m_position = m_total;
    m_playing = false;
    showFrame();
    if (playerPlayTimeChanged)
        playerPlayTimeChanged(m_total, m_total);
    // Comes after the final time report, with the state settled, so a handler may call replay().
    if (playerDidToEnd)
        playerDidToEnd();
}

// --- The controller

std::shared_ptr<PlayerController> PlayerController::create(std::shared_ptr<PlaybackEngine> engine, std::shared_ptr<ui::View> container)
{
    return std::make_shared<PlayerController>(std::move(engine), std::move(container));
}

PlayerController::PlayerController(std::shared_ptr<PlaybackEngine> engine, std::shared_ptr<ui::View> container)
    : m_engine(std::move(engine))
    , m_container(std::move(container))
{
    m_container->addSubview(m_engine->view());
    layout();
}

PlayerController::~PlayerController()
{
    // The waiting task and the tap recognizer both capture this controller bare, so both must go
    // before it does; the control view may live on with its owner.
    if (m_pendingSingle)
        core::RunLoop::main().cancel(m_pendingSingle);
    if (m_tap && m_controlView)
        m_controlView->removeGestureRecognizer(*m_tap);
    if (m_control)
        m_control->setPlayer(nullptr);
    // Stops the engine even when others still hold it.
    m_engine->stop();
}

void PlayerController::layout()
{
    // Runs only when called, so whoever resizes the container must call it again.
    const ui::Rect area = m_container->bounds();
    m_engine->view()->setFrame(area);
    if (m_controlView)
        m_controlView->setFrame(area);
}

void PlayerController::setControlView(std::shared_ptr<ui::View> view, ControlView* control)
{
    if (m_tap && m_controlView)
        m_controlView->removeGestureRecognizer(*m_tap);
    m_controlView = std::move(view);
    // Not owned: the control must stay alive until it is replaced or this controller is gone, as
    // the destructor still calls it.
    m_control = control;
    // Added after the engine's view, so it lies above the video.
    m_container->addSubview(m_controlView);
    layout();
    m_tap = ui::TapGestureRecognizer::create([this](ui::GestureRecognizer& recognizer) { tapped(recognizer); });
    m_controlView->addGestureRecognizer(m_tap);
    if (m_control)
        m_control->setPlayer(this);
}

void PlayerController::tapped(ui::GestureRecognizer& recognizer)
{
    if (!m_control)
        return;
    const TapGesture gesture { recognizer.locationInView(m_controlView.get()) };
    const double now = clockNow();
    // Taps at 1.00 and 1.20 make a double tap, and the waiting single is cancelled. With taps at
    // 1.00 and 1.40 the first is told as a single at about 1.25 and the second starts a wait of
    // its own.
    if (m_pendingSingle && now - m_lastTap <= DoubleTapInterval) {
        core::RunLoop::main().cancel(m_pendingSingle);
        m_pendingSingle = 0;
        m_lastTap = -1;
        m_control->gestureDoubleTapped(gesture);
        return;
    }
    m_lastTap = now;
    // The gesture is captured by value, so the delayed call reports where the finger was at the
    // time of the tap.
    m_pendingSingle = core::RunLoop::main().postAfter(DoubleTapInterval, [this, gesture] {
        m_pendingSingle = 0;
        if (m_control)
            m_control->gestureSingleTapped(gesture);
    });
}

}
