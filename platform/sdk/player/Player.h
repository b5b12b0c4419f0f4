#pragma once

#include "platform/core/RunLoop.h"
#include "platform/sdk/media/MovieCodecs.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class HttpClient;
}
namespace ui {
class Label;
}

namespace player {

class FrameQueue;
class MovieView;

enum class LoadState { Unknown,
    Prepare,
    Playable,
    PlaythroughOK,
    Stalled };

// The playback engine. A movie is fetched (http, https or a file path) and opened by the movie
// module off the main loop; its length comes from the stream. Its position runs with the clock
// while it plays, up to the length, and the engine's view shows the frame at the position: at
// the movie's rate while playing, held while paused or stalled, the frame at the new place after
// a seek. Frames are decoded ahead on a thread of their own, a few at a time. Sound is not
// played (there is no sound device). Callbacks come on the main loop: the load state as it
// changes, the play time every `timeRefreshInterval` of clock time while playing, the end, a
// failure (a movie that cannot be fetched or decoded; the view then keeps the movie's name).
class PlaybackEngine : public std::enable_shared_from_this<PlaybackEngine> {
public:
    using Bytes = std::vector<uint8_t>;
    // Fetches an address's bytes; `done` gets them or nothing with a reason.
    using Loader = std::function<void(const std::string& url, std::function<void(std::optional<Bytes>, std::string error)> done)>;

    static std::shared_ptr<PlaybackEngine> create();
    ~PlaybackEngine();

    // Stops what plays, then loads `url` and plays it from the start. An empty address only stops.
    void setAssetURL(const std::string& url);
    const std::string& assetURL() const { return m_url; }

    void play();
    void pause();
    // From the start again, playing.
    void replay();
    // Ends playing and forgets the movie.
    void stop();
    bool isPlaying() const { return m_playing; }
    bool isPreparedToPlay() const { return m_total > 0 || m_loaded; }
    double currentTime() const;
    double totalTime() const { return m_total; }
    LoadState loadState() const { return m_loadState; }
    // Moves the position (clamped to the movie); `completion` gets true once there.
    void seekToTime(double seconds, std::function<void(bool finished)> completion = {});

    // The stream runs dry while playing (the position stops) / comes back.
    void stall();
    void endStall();

    double timeRefreshInterval = 0.5;
    std::function<void()> playerDidToEnd;
    std::function<void(const std::string& error)> playerPlayFailed;
    std::function<void(LoadState state)> playerLoadStateChanged;
    std::function<void(double current, double total)> playerPlayTimeChanged;

    // Where movies come from (tests); the default fetches http(s) and reads files.
    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // Where engines without a loader of their own take movies from (tests keep the network out);
    // empty: fetched and read as above.
    static void setDefaultLoader(Loader loader);
    // The default: http(s) fetched, a path or file:// address read; `done` comes on the main loop.
    static void fetch(const std::string& url, std::function<void(std::optional<Bytes>, std::string error)> done);
    // The view the movie shows in: black, the frame drawn aspect-fit, or the movie's name while
    // there is no frame.
    const std::shared_ptr<ui::View>& view() const { return m_view; }
    MovieView& movieView() const { return *m_movieView; }

private:
    PlaybackEngine();
    void setLoadState(LoadState state);
    void loaded(uint64_t generation, std::optional<Bytes>&& bytes, const std::string& error);
    void opened(uint64_t generation, std::shared_ptr<media::MovieDecoder> movie, const std::string& error);
    void failed(const std::string& error);
    void showFrame();
    void frameTick();
    // Runs `step` after `seconds` of clock time unless the engine is gone by then.
    core::RunLoop::TaskId later(double seconds, void (PlaybackEngine::*step)());
    void startClock();
    void stopClock();
    void tick();
    void reachedEnd();

    std::string m_url;
    uint64_t m_generation = 0;
    bool m_loaded = false;
    bool m_wantsPlay = false;
    bool m_playing = false;
    bool m_stalled = false;
    double m_total = 0;
    double m_position = 0; // at m_since, while playing
    double m_since = 0;
    LoadState m_loadState = LoadState::Unknown;
    core::RunLoop::TaskId m_tick = 0;
    core::RunLoop::TaskId m_end = 0;
    core::RunLoop::TaskId m_frameTick = 0;
    double m_frameInterval = 1.0 / 30;
    std::unique_ptr<FrameQueue> m_frames;
    bool m_shownFrame = false;
    Loader m_loader;
    std::shared_ptr<MovieView> m_movieView;
    std::shared_ptr<ui::View> m_view;
    std::shared_ptr<ui::Label> m_title;
};

class PlayerController;

// A tap on the video, as the control view hears it: where it landed in the control view.
struct TapGesture {
    ui::Point location;
};

// The views a player lays over its video: the player hands them itself and the taps on the
// video (a double tap is two taps within `PlayerController::DoubleTapInterval`; a single tap is
// told once that time has passed without a second).
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void setPlayer(PlayerController* player) = 0;
    virtual void gestureSingleTapped(const TapGesture& gesture) = 0;
    virtual void gestureDoubleTapped(const TapGesture& gesture) = 0;
};

// A player on an engine and a container view: the engine's view fills the container, the
// control view lies over it. Portrait only. Releasing the controller stops the engine.
class PlayerController {
public:
    static constexpr double DoubleTapInterval = 0.25;
    static std::shared_ptr<PlayerController> create(std::shared_ptr<PlaybackEngine> engine, std::shared_ptr<ui::View> container);
    PlayerController(std::shared_ptr<PlaybackEngine> engine, std::shared_ptr<ui::View> container);
    ~PlayerController();

    // `view` is the control view's own view (kept by the caller too).
    void setControlView(std::shared_ptr<ui::View> view, ControlView* control);
    PlaybackEngine& currentPlayerManager() { return *m_engine; }
    const std::shared_ptr<PlaybackEngine>& engine() const { return m_engine; }
    ui::View& containerView() { return *m_container; }
    bool isPlaying() const { return m_engine->isPlaying(); }
    void play() { m_engine->play(); }
    void pause() { m_engine->pause(); }
    void seekToTime(double seconds, std::function<void(bool)> completion) { m_engine->seekToTime(seconds, std::move(completion)); }
    bool allowOrentitaionRotation = false;
    // Lays the engine's view and the control view out over the container again.
    void layout();

private:
    void tapped(ui::GestureRecognizer& recognizer);
    std::shared_ptr<PlaybackEngine> m_engine;
    std::shared_ptr<ui::View> m_container;
    std::shared_ptr<ui::View> m_controlView;
    ControlView* m_control = nullptr;
    std::shared_ptr<ui::TapGestureRecognizer> m_tap;
    core::RunLoop::TaskId m_pendingSingle = 0;
    double m_lastTap = -1;
};

}
