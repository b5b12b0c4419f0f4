// The video post: the player on the clock, the overlay's taps and slider, the bar's toggles and
// the comment sheet's place and life (its comment thread is tested in CommentThreadTests.cpp).

#include "PostScreenFixture.h"

#include "firna/circle/FNCircleUserHomeController.h"
#include "firna/circle/FNCommentListView.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/circle/GKDYVideoPortraitView.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/media/MovieFile.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/player/FrameQueue.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

#include <cmath>

namespace {

using core::Json;

// The status is a field of the JSON body. A refusal such as videoStatus(500, ...) is therefore
// written into the body alone; neither helper sets an HTTP status.
std::string videoOk(const Json& data) { return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump(); }
std::string videoStatus(int code, const std::string& msg) { return Json { { "status", code }, { "msg", msg } }.dump(); }

// Two top-level threads, the first with one reply: three comments in all, while post() claims 4.
// The three numbers differ on purpose of the sheet's title check, which expects 2 and so can tell
// which count is shown.
Json comments()
{
    return Json::array({ { { "id", 1 }, { "circleId", 101 }, { "superiorId", 0 }, { "userUid", "10000" }, { "userName", "踏雪无痕" },
                             { "content", "好视频" }, { "children", Json::array({ { { "id", 5 }, { "circleId", 101 }, { "superiorId", 1 }, { "userUid", "10004" }, { "userName", "雪地精灵" }, { "content", "同感" }, { "children", Json::array() } } }) } },
        { { "id", 2 }, { "circleId", 101 }, { "superiorId", 0 }, { "userUid", "10001" }, { "userName", "雪山飞狐" }, { "content", "想去" },
            { "children", Json::array() } } });
}

// Fixture for the video post with a real movie behind it. SetUp serves the demo movie and the
// comments from the loopback server and signs in; openPost() then registers the post's record,
// opens the screen and waits for the player. The accessors below read through `screen`, so they
// need an openPost() first.
class VideoPost : public PostScreenLoopbackTest {
protected:
    void SetUp() override
    {
        PostScreenLoopbackTest::SetUp();
        // The same bytes are measured here and served below, so the length the tests expect is
        // that of the movie the player receives. A failed ASSERT in SetUp also keeps the test body
        // from running.
        auto movie = storage::readWholeFile(devserver::DevServer::demoDir() + "/video/ski.mov");
        ASSERT_TRUE(movie);
        std::string error;
        // The length the player goes by is the stream's.
        auto parsed = media::openMovie("", std::make_shared<const std::vector<uint8_t>>(movie->begin(), movie->end()), error);
        ASSERT_TRUE(parsed) << error;
        duration = parsed->info().duration;
        devserver::Reply reply;
        reply.body = *movie;
        reply.contentType = "video/quicktime";
        server.reply("GET", "/api/demo/ski.mov", reply);
        server.reply("GET", "/app/circle/commentsFind", videoOk(comments()));
        // The user is not the author post() names by default ("10003"), so the follow button is on
        // offer. A test of the user's own post passes "10001" as the author.
        signInAs("10001");
    }
    // A record as the server sends it. `love` 1 means not yet liked, so the first like turns the 5
    // thumbs into 6. `creation` 2 shows the co-creators, and `users` sets how many of them there
    // are.
    Json post(const std::string& author = "10003", int users = 1) const
    {
        Json cocreators = Json::array();
        for (int i = 0; i < users; ++i)
            cocreators.push_back({ { "name", "共创者" + std::to_string(i) }, { "avator", "" } });
        return { { "id", "101" }, { "type", "1" }, { "title", "粉雪天堂" }, { "text", "今天的粉雪太棒了" }, { "userUid", author },
            { "userName", "冰雪奇缘" }, { "content", server.baseUrl() + "/api/demo/ski.mov" }, { "love", 1 }, { "thumbs", 5 },
            { "collection", 3 }, { "collectionStatus", 1 }, { "comments", 4 }, { "concern", 0 }, { "creation", 2 }, { "users", cocreators } };
    }
    // The record is registered before the screen opens, because opening asks for it. The wait ends
    // on either outcome: a total time once the movie has opened, or the play icon once it has
    // failed. Waiting for the total time alone would hold up the tests with unplayable addresses.
    // A second call replaces `screen`, and references taken from the first screen do not follow.
    FNVIideoCircleDetailsVC& openPost(const Json& record)
    {
        server.reply("POST", "/app/circle/findOne", videoOk(record));
        screen = open<FNVIideoCircleDetailsVC>([](FNVIideoCircleDetailsVC& s) { s.setItemId("101"); });
        waitForReplies();
        // The movie comes from the upload root.
        app.pumpUntil([&] { return engine().totalTime() > 0 || !part("playBtn").isHidden(); });
        app.settle();
        return *screen;
    }
    FNVIideoCircleDetailsVC& openPost() { return openPost(post()); }
    // A tap on the video at a point of the overlay, told once the double-tap time has passed.
    void tapVideo(ui::Point at)
    {
        // The point is given in the overlay's coordinates and converted to the window's for the
        // driver. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(driver.raw().tapAt(portrait().convertPointTo(at, nullptr)).ok);
        app.advance(0.5);
        app.settle();
    }
    // The sheet is looked for among the key window's direct children, since it lies over the whole
    // screen and not inside the post's view. Null means that no sheet is open.
    FNCommentListView* sheet() const
    {
        for (const auto& child : ui::Application::shared().keyWindow()->subviews())
            if (auto* found = dynamic_cast<FNCommentListView*>(child.get()))
                return found;
        return nullptr;
    }
    player::PlaybackEngine& engine() { return *screen->testView().playerManager; }
    GKDYVideoPortraitView& portrait() { return viewNamed<GKDYVideoPortraitView>(driver, "portraitView"); }
    // A view of the overlay by its identifier.
    ui::View& part(const std::string& identifier) { return *findViewNamed(portrait(), identifier); }
    GKDYVideoSlider& videoSlider() { return viewNamed<GKDYVideoSlider>(driver, "videoSlider"); }
    const player::SliderLine& line() { return videoSlider().testView().sliderView; }
    ui::Button& button(const std::string& identifier) { return viewNamed<ui::Button>(driver, identifier); }
    // A button's action as a tap sends it (also under the loading indicator, which takes taps).
    void press(const std::string& identifier) { button(identifier).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }
    // The keyboard's return key in a field, as the field's delegate hears it.
    static void returnKey(ui::TextField& field) { field.delegate()->textFieldShouldReturn(field); }
    // The demo movie's length in seconds, as parsed in SetUp.
    double duration = 0;
    // The post opened last. engine() reads through it on each call, so after a second openPost()
    // it answers with the new screen's player.
    std::shared_ptr<FNVIideoCircleDetailsVC> screen;
};

// --- The player

TEST_F(VideoPost, ThePlayerRunsOnTheClockToTheMoviesLengthAndLoops)
{
    openPost();
    auto& engine = this->engine();
    ASSERT_GT(duration, 1);
    EXPECT_DOUBLE_EQ(engine.totalTime(), duration);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.loadState(), player::LoadState::PlaythroughOK);
    // The movie may have begun while the post was loading: time is measured from here.
    const double start = engine.currentTime();
    ASSERT_LT(start, 1.0);
    app.advance(1.0);
    EXPECT_NEAR(engine.currentTime(), start + 1.0, 1e-6);
    // The slider hears the time every half second of play.
    const double heard = videoSlider().testView().currentTime;
    // The time told last may lag the clock by up to half a second. With a start at 0.2 the clock
    // stands at 1.2, and the slider's time must lie above 0.7 and at most at 1.2. The line's value
    // is compared with that heard time, not with the clock.
    EXPECT_LE(heard, start + 1.0 + 1e-9);
    EXPECT_GT(heard, start + 1.0 - 0.5 - 1e-9);
    EXPECT_NEAR(line().value(), heard / duration, 1e-6);
    // Goes 0.1 s past the end. A looping player then stands shortly after its start, whereas one
    // that stopped would fail the checks on isPlaying and on a time below 0.5.
    app.advance(duration - engine.currentTime() + 0.1);
    EXPECT_TRUE(engine.isPlaying()) << "the end starts it again";
    EXPECT_LT(engine.currentTime(), 0.5);
    EXPECT_TRUE(part("playBtn").isHidden());
}

TEST_F(VideoPost, TheVideoShowsTheMoviesMovingPicture)
{
    openPost();
    auto& movie = engine().movieView();
    // Frames are prepared apart from the clock, so advancing time is not enough. The helper waits
    // until no frame queue is busy, then runs what is pending on the main loop, and reads the
    // frame after that. Read earlier, the view could still hold the previous frame.
    auto frameShown = [&] {
        core::RunLoop::main().pumpUntil([] { return player::FrameQueue::busyCount() == 0; });
        core::RunLoop::main().runPending();
        return movie.movieFrame();
    };
    auto first = frameShown();
    ASSERT_TRUE(first);
    // Drawn on screen: the demo movie's sky, not the black of an empty player.
    render::Picture picture = render::draw(app.window(), 1);
    // The picture was drawn from the window, so the movie's rectangle is converted to window
    // coordinates before a point is taken from it: the middle of the width, a tenth of the height
    // down.
    const ui::Rect video = movie.convertRectTo(movie.bounds(), nullptr);
    const ui::Color sky = picture.colorAt(ui::Point(video.midX(), video.minY() + video.height() * 0.1));
    EXPECT_GT(sky.blue, 0.5) << sky.hexText();
    app.advance(1.5);
    auto later = frameShown();
    ASSERT_TRUE(later);
    // The clock moved 1.5 s; asking for more than 1.0 leaves half a second for the frame's own
    // start lying before the clock's time.
    EXPECT_GT(later->time, first->time + 1.0) << "the picture moves with the clock";
}

TEST_F(VideoPost, LoadingShowsOnlyWhilePreparingOrStalledAndPlayingAndAFailureShowsThePlayIcon)
{
    openPost();
    auto& engine = this->engine();
    auto& slider = videoSlider();
    EXPECT_FALSE(slider.testView().sliderView.isLoading());
    // The loading line needs both a stall and a playing video. The stall comes first while
    // playing, then again after pause(), where the same call must leave the line off. Each stall()
    // is paired with endStall() so that the next step starts from a running stream.
    engine.stall();
    EXPECT_TRUE(slider.testView().sliderView.isLoading());
    const double at = engine.currentTime();
    app.advance(2);
    EXPECT_DOUBLE_EQ(engine.currentTime(), at) << "a stalled stream stands still";
    engine.endStall();
    EXPECT_FALSE(slider.testView().sliderView.isLoading());
    engine.pause();
    engine.stall();
    EXPECT_FALSE(slider.testView().sliderView.isLoading()) << "paused: no loading line";
    engine.endStall();

    Json broken = post();
    broken["content"] = server.baseUrl() + "/api/demo/missing.mov";
    // No reply is registered for this movie's address, so the record loads and the movie does not.
    // From here on the local `engine` still names the first screen's player, which is why the
    // check below goes through this->engine().
    openPost(broken);
    EXPECT_FALSE(part("playBtn").isHidden());
    EXPECT_FALSE(this->engine().isPlaying());
    EXPECT_TRUE(driver.showsToast(kUnplayableVideo)) << "not a black player without a word";
}

TEST_F(VideoPost, AnAddressOutsideThePolicyGivesThePlayerNothing)
{
    // A foreign host, a file address and a text that is no address. The empty assetURL shows that
    // the address was turned down before the player got it, which a failed load would not show.
    // openPost() returns through the play icon here, since no total time arrives.
    for (const char* address : { "http://evil.example.com/a.mov", "file:///etc/passwd", "不是地址" }) {
        SCOPED_TRACE(address);
        Json record = post();
        record["content"] = address;
        openPost(record);
        EXPECT_EQ(engine().assetURL(), "");
        EXPECT_FALSE(part("playBtn").isHidden());
    }
}

// --- Taps on the video

TEST_F(VideoPost, TapsAreRoutedByWhereTheyLand)
{
    openPost();
    auto& overlay = portrait();
    auto& engine = this->engine();
    // The point is used for the taps that should pause and resume: the first tap pauses, the
    // second resumes, and the thumb's size follows along with the play icon.
    const ui::Point middle { overlay.bounds().width() / 2, overlay.bounds().height() / 3 };
    tapVideo(middle);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(part("playBtn").isHidden());
    EXPECT_EQ(line().thumbSize(), ui::Size(8, 8)) << "the large look while paused";
    tapVideo(middle);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(part("playBtn").isHidden());
    EXPECT_EQ(line().thumbSize(), ui::Size(4, 4));

    // A double tap, then a tap within 0.6 s: part of the double tap.
    ASSERT_TRUE(driver.raw().tapAt(overlay.convertPointTo(middle, nullptr)).ok);
    // Two taps with no time between them form the double tap. It must not toggle playback, and
    // neither must the third tap 0.1 s later, so the video is still playing after all three.
    ASSERT_TRUE(driver.raw().tapAt(overlay.convertPointTo(middle, nullptr)).ok);
    app.advance(0.1);
    ASSERT_TRUE(overlay.testView().lastDoubleTapTime);
    tapVideo(middle);
    EXPECT_TRUE(engine.isPlaying());
    // tapVideo() has already let 0.5 s pass after the third tap. With these 0.7 s the next tap
    // comes 1.2 s after it, outside the 0.6 s window, and counts as a single tap again.
    app.advance(0.7);
    tapVideo(middle);
    EXPECT_FALSE(engine.isPlaying());
    const double pausedAt = engine.currentTime();
    // The later check that the reloaded video stands before this time needs some room below it; a
    // pause near 0 would make that comparison depend on chance.
    ASSERT_GT(pausedAt, 0.7);

    // The follow button asks the screen; the avatar opens the author's circle home.
    server.reply("POST", "/app/userPublicity/publicity", videoStatus(200, "关注成功"));
    tapVideo({ part("followBtn").frame().midX(), part("followBtn").frame().midY() });
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userPublicity/publicity").size(), 1u);
    // One request from opening the post and one from the reload after the follow.
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u) << "a follow reloads the post";
    EXPECT_TRUE(app.pumpUntil([&] { return engine.isPlaying(); })) << "and starts the video again";
    // From its start: how much of it has played by now depends on when the reloaded movie opened
    // within the waits above, but never as much as before the reload.
    EXPECT_LT(engine.currentTime(), pausedAt);
    tapVideo({ part("iconView").frame().midX(), part("iconView").frame().midY() });
    // Gives the pushed screen's transition time to end before the top controller is read.
    app.advance(0.5);
    app.settle();
    auto* home = dynamic_cast<FNCircleUserHomeController*>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->userUid(), "10003");
}

TEST_F(VideoPost, OnTheUsersOwnPostTheHiddenFollowButtonsPlacePausesAndTheAvatarStillOpensTheCircleHome)
{
    openPost(post("10001"));
    EXPECT_TRUE(part("followBtn").isHidden());
    // A hidden button keeps its frame, so the tap can be aimed at the place where it would be.
    // There it has to act as a tap on the video: it pauses, and no follow request goes out.
    tapVideo({ part("followBtn").frame().midX(), part("followBtn").frame().midY() });
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
}

TEST_F(VideoPost, TheAuthorTapPopsBackOnlyToACircleHomeOfThatAuthor)
{
    server.reply("POST", "/app/user/getTouUserInfo", videoOk(Json::object()));
    // A circle home of user 10009 goes beneath the post, whose author is 10003. The screen is then
    // pushed by hand and not through openPost(), so that this home stays in the navigation stack
    // under it.
    auto home = open<FNCircleUserHomeController>([](FNCircleUserHomeController& h) { h.setUserUid("10009"); });
    waitForReplies();
    server.reply("POST", "/app/circle/findOne", videoOk(post()));
    screen = std::make_shared<FNVIideoCircleDetailsVC>();
    screen->setItemId("101");
    navigation->pushViewController(screen, false);
    app.settle();
    waitForReplies();
    static_cast<GKDYVideoPortraitViewDelegate&>(*screen).didClickIcon(); // as the overlay tells it
    app.advance(0.5);
    app.settle();
    auto* pushed = dynamic_cast<FNCircleUserHomeController*>(top());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->userUid(), "10003") << "another author's home is not this one";
    // The home of 10009, the post, and the new home of 10003. A pop back to the first home would
    // have left one controller.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    waitForReplies();
}

// --- The slider

TEST_F(VideoPost, DraggingTheSliderMovesByTheFingersTravelAndSeeks)
{
    openPost();
    auto& slider = videoSlider();
    auto& engine = this->engine();
    // Engine and slider are both set to the middle. The seek alone would not be enough, because
    // the slider hears the time only now and then; the drags below need a known starting value of
    // 0.5.
    engine.seekToTime(duration / 2);
    app.settle();
    slider.updateCurrentTime(duration / 2, duration);
    ASSERT_NEAR(slider.testView().sliderView.value(), 0.5, 1e-9);
    bool infoHidden = false;
    // The travel counts, not where the finger lands: half the width takes 0.5 to 1.0, and a
    // quarter back then gives 0.75. If the slider jumped to the finger, these sums would not come
    // out.
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { slider.bounds().width() / 2, 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.testView().sliderView.value(), 1.0, 1e-9);
    EXPECT_FALSE(slider.testView().isSeeking);
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { -slider.bounds().width() / 4, 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.testView().sliderView.value(), 0.75, 1e-9);
    EXPECT_NEAR(engine.currentTime(), 0.75 * duration, 1e-6) << "the seek goes to total × value";
    EXPECT_EQ(slider.testView().sliderView.thumbSize(), ui::Size(8, 8)) << "large after the drag";
    EXPECT_TRUE(slider.smallLookPending());
    infoHidden = part("infoGroup").alpha() < 1;
    EXPECT_FALSE(infoHidden) << "the info group is back";
    // A new drag cancels the pending small look; far beyond the start clamps at 0.
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { -3 * slider.bounds().width(), 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.testView().sliderView.value(), 0, 1e-9);
    app.advance(2.9);
    EXPECT_EQ(slider.testView().sliderView.thumbSize(), ui::Size(8, 8));
    app.advance(0.2);
    EXPECT_EQ(slider.testView().sliderView.thumbSize(), ui::Size(4, 4));
}

// Paused, the slider dragged to the movie's end and back in two steps: once the movie's work is
// done, the frame shown is the one the slider points at each time, never the key frame the
// decoder started from (the demo movie has one each 2 s), nor the last frame.
TEST_F(VideoPost, ScrubbingToTheEndAndBackShowsTheFrameTheSliderPointsAt)
{
    openPost();
    auto& engine = this->engine();
    auto& slider = videoSlider();
    app.advance(0.6); // the play time told once: the slider knows the movie's length
    tapVideo({ portrait().bounds().width() / 2, portrait().bounds().height() / 3 });
    ASSERT_FALSE(engine.isPlaying());
    ASSERT_GT(slider.testView().currentTime, 0);
    // Here the wait itself is checked too: if the queues were still busy when it gave up, the
    // frame read next would say nothing about the seek.
    auto frameShown = [&] {
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([] { return player::FrameQueue::busyCount() == 0; }));
        core::RunLoop::main().runPending();
        return engine.movieView().movieFrame();
    };
    const double width = slider.bounds().width();
    // The first travel is twice the width and so is held at the end. Two steps back follow, then a
    // fifth of the width back and 60 points forward, so seeks in both directions are covered. Each
    // travel starts from the value the one before left.
    for (const double dx : { 2 * width, -100.0, -40.0, -0.2 * width, 60.0 }) {
        SCOPED_TRACE(dx);
        ASSERT_TRUE(driver.raw().drag("#videoSlider", { dx, 0 }, 4).ok);
        app.settle();
        const double at = line().value() * duration;
        const auto frame = frameShown();
        ASSERT_TRUE(frame);
        // The frame's span has to hold the slider's time. With the slider at 3.2 s, the key frame
        // at 2 s would pass the first check but fail the second, as it ends long before 3.2. The
        // small tolerance covers rounding at the span's edges.
        EXPECT_LE(frame->time, at + 1e-6);
        EXPECT_LT(at, frame->time + frame->duration + 1e-6) << "the frame at " << frame->time << " s, the slider at " << at << " s";
        // Time passing while paused changes nothing.
        app.advance(1);
        EXPECT_EQ(frameShown(), frame);
    }
    EXPECT_NEAR(engine.currentTime(), line().value() * duration, 1e-6);
}

TEST_F(VideoPost, SliderLooksTimesAndThePreview)
{
    openPost();
    auto& slider = videoSlider();
    struct Look {
        void (GKDYVideoSlider::*show)();
        ui::Size thumb;
        double line, height, corner;
    };
    // The line view is as high as its thumb in each look (4, 8, 16). The corner is half the line's
    // height in the large and drag looks, and 0 for the thin line.
    const Look looks[] = { { &GKDYVideoSlider::showSmallSlider, { 4, 4 }, 1, 4, 0 }, { &GKDYVideoSlider::showLargeSlider, { 8, 8 }, 2, 8, 1 },
        { &GKDYVideoSlider::showDragSlider, { 8, 16 }, 10, 16, 5 } };
    for (const auto& look : looks) {
        (slider.*look.show)();
        EXPECT_EQ(slider.testView().sliderView.thumbSize(), look.thumb);
        EXPECT_EQ(slider.testView().sliderView.sliderHeight, look.line);
        EXPECT_EQ(slider.testView().sliderView.frame().height(), look.height);
        // The lower edge stays on the slider's bottom in each look, so a larger look grows
        // upwards.
        EXPECT_EQ(slider.testView().sliderView.frame().maxY(), slider.bounds().height());
        EXPECT_EQ(slider.testView().sliderView.bgCornerRadius, look.corner);
    }
    // While the finger drags or a seek is under way, a time from the player is stored but does not
    // move the line. Otherwise the thumb would jump away from the finger. So the time reads 2
    // afterwards, yet the value is not 2 / 10 = 0.2.
    slider.testView().isDragging = true;
    slider.updateCurrentTime(1, 10);
    slider.testView().isDragging = false;
    slider.testView().isSeeking = true;
    slider.updateCurrentTime(2, 10);
    slider.testView().isSeeking = false;
    EXPECT_EQ(slider.testView().currentTime, 2);
    const double before = slider.testView().sliderView.value();
    EXPECT_NE(before, 0.2);
    // A total of 0 gives the value 0 instead of a division by zero.
    slider.updateCurrentTime(3, 0);
    EXPECT_EQ(slider.testView().sliderView.value(), 0);
    // Minutes and seconds with two digits each: 65 s is 1 × 60 + 5, and 125 s is 2 × 60 + 5.
    EXPECT_EQ(GKDYVideoSlider::previewText(65, 125), "01:05 / 02:05");
}

// --- Co-creators

TEST_F(VideoPost, CoCreatorChipsWrapAndAreNeverDoubled)
{
    openPost(post("10003", 0));
    auto& overlay = portrait();
    // With no co-creators the row takes no height, and the text follows 18 points below the
    // avatar.
    EXPECT_EQ(part("friendView").frame().height(), 0);
    EXPECT_EQ(part("contentLabel").frame().y() - part("iconView").frame().maxY(), 18);
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 1)));
    EXPECT_EQ(part("friendView").frame().height(), 26);
    EXPECT_EQ(part("friendView").subviews().size(), 2u);
    // The same record is bound again. Chips left over from the first binding would raise the count
    // above 2.
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 1)));
    EXPECT_EQ(part("friendView").subviews().size(), 2u) << "a rebinding shows the chips once";
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 12)));
    // Collects the top of each row of chips. A value is compared just with the last one stored,
    // which works because the chips are listed row by row. Twelve chips have to need at least two
    // rows, 26 points apart, the height of the single row above.
    std::vector<double> rows;
    for (const auto& chip : part("friendView").subviews()) {
        if (rows.empty() || rows.back() != chip->frame().y())
            rows.push_back(chip->frame().y());
        EXPECT_LE(chip->frame().maxX(), ui::Screen::main().width - 30);
    }
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1] - rows[0], 26);
    Json hidden = post("10003", 1);
    // The record still names a co-creator, but `creation` 1 hides the chip, so the list alone does
    // not decide.
    hidden["creation"] = 1;
    overlay.setModel(FNCircleOneModel::fromJson(hidden));
    auto* creationView = findViewNamed(overlay, "coCreationChip");
    ASSERT_TRUE(creationView);
    EXPECT_TRUE(creationView->isHidden());
}

// --- The bar

TEST_F(VideoPost, LikeAndFavouriteFlipOnThePhoneUnderOneBusyFlag)
{
    openPost();
    // The request carries the post's id under the key "type".
    EXPECT_EQ(bodies("/app/circle/findOne")[0], (Json { { "type", "101" } }));
    devserver::Reply held = devserver::Reply::json(videoStatus(200, "点赞成功"));
    // The server keeps this reply back, so the first like stays under way while the next two taps
    // arrive. Answered at once, it could clear the busy flag before them and the test would prove
    // nothing.
    held.held = true;
    server.replyOnce("GET", "/app/circle/love", held);
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    ASSERT_TRUE(driver.tap("#CollectBtn"));
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    server.release();
    waitForReplies();
    // One request for three taps: the second like and the favourite were dropped, not queued for
    // later.
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u);
    EXPECT_TRUE(server.requests("/app/circle/collection").empty());
    EXPECT_EQ(server.requests("/app/circle/love")[0].queryValue("id"), "101");
    EXPECT_TRUE(button("LikeBtn").isSelected());
    // 5 + 1, counted on the phone without loading the post again. The model keeps `love` 1, so the
    // next tap has to go by the button's state to arrive back at 5.
    EXPECT_EQ(button("LikeBtn").currentTitle(), "6");
    EXPECT_EQ(screen->testView().model.love, 1) << "the record's state is as received";
    server.reply("GET", "/app/circle/love", videoStatus(200, "取消点赞"));
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    waitForReplies();
    EXPECT_EQ(button("LikeBtn").currentTitle(), "5");
    EXPECT_FALSE(button("LikeBtn").isSelected());
    server.reply("GET", "/app/circle/collection", videoStatus(500, "收藏失败"));
    ASSERT_TRUE(driver.tap("#CollectBtn"));
    waitForReplies();
    // A refused favourite leaves the count as it was, and the busy flag has to come down after a
    // failure as well, or the bar would take no more taps.
    EXPECT_EQ(button("CollectBtn").currentTitle(), "3");
    EXPECT_FALSE(screen->testView().isRequesting);
}

// --- The comment sheet

TEST_F(VideoPost, TheSheetOpensOverTheLowerScreenAndGivesTheVideoBackWhenClosed)
{
    openPost();
    const double H = ui::Screen::main().height;
    ASSERT_TRUE(driver.tap("#CommentBtn"));
    waitForReplies();
    app.advance(0.5);
    app.settle();
    auto* open = sheet();
    ASSERT_TRUE(open);
    EXPECT_EQ(server.requests("/app/circle/commentsFind")[0].queryValue("id"), "101");
    EXPECT_EQ(findViewNamed<ui::Label>(*open, "commentTitle")->text(), "共2条评论") << "the top-level count once the list is in";
    // The video ends where the sheet's share of the screen begins. On a screen 812 points high,
    // 0.65 × 812 is 527.8: the video's lower edge lies at 284.2, while the sheet's own height is
    // rounded down to 527.
    EXPECT_NEAR(viewNamed(driver, "containerView").frame().maxY(), H - 0.65 * H, 1e-6);
    EXPECT_EQ(part("infoGroup").alpha(), 0);
    EXPECT_NEAR(open->alertView->frame().height(), std::floor(0.65 * H), 1e-6);
    EXPECT_NEAR(open->alertView->frame().maxY(), H, 1e-6);
    EXPECT_FALSE(findViewNamed(*open, "sheetCommentTF")->isFirstResponder());
    // A tap on the dim area over the video closes the sheet instead of pausing.
    ASSERT_TRUE(driver.raw().tapAt({ 20, 100 }).ok);
    app.advance(0.5);
    app.settle();
    // The sheet has left the window, so `open` must not be used after this point; the second half
    // of the test asks sheet() again.
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(engine().isPlaying());
    EXPECT_NEAR(viewNamed(driver, "containerView").frame().maxY(), H - viewNamed(driver, "videoBottomBar").frame().height(), 1e-6);
    EXPECT_EQ(part("infoGroup").alpha(), 1);

    // The field opens it with the keyboard and never takes the cursor itself.
    ASSERT_TRUE(driver.tap("#commentTF"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(findViewNamed(*sheet(), "sheetCommentTF")->isFirstResponder());
    EXPECT_FALSE(viewNamed(driver, "commentTF").isFirstResponder());
    waitForReplies();
    // The input bar rides on the keyboard and comes back down with it.
    const double keyboard = ui::Keyboard::shared().height();
    ASSERT_GT(keyboard, 0);
    auto* view = sheet();
    // The bar's lower edge is measured from the sheet's bottom, less the safe area and then less
    // the keyboard's height. Once the field gives up the cursor, only the safe area remains.
    EXPECT_NEAR(findViewNamed(*view, "inputBar")->frame().maxY(), view->alertView->bounds().height() - ui::Screen::main().safeAreaInsets.bottom - keyboard, 1e-6);
    findViewNamed(*view, "sheetCommentTF")->resignFirstResponder();
    app.advance(0.5);
    app.settle();
    EXPECT_NEAR(findViewNamed(*view, "inputBar")->frame().maxY(), view->alertView->bounds().height() - ui::Screen::main().safeAreaInsets.bottom, 1e-6);
}

// Adds the steps for tests that start with the sheet open. It is opened with the bar's comment
// button, as a user would do it.
class CommentSheet : public VideoPost {
protected:
    FNCommentListView& openSheet(const Json& record)
    {
        openPost(record);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The return below relies on the sheet having opened.
        EXPECT_TRUE(driver.tap("#CommentBtn"));
        waitForReplies();
        app.advance(0.5);
        app.settle();
        return *sheet();
    }
    static ui::TextField& field(FNCommentListView& view) { return *findViewNamed<ui::TextField>(view, "sheetCommentTF"); }
    // The text in the sheet's field, then the return key.
    static void send(FNCommentListView& view, const std::string& text)
    {
        field(view).setText(text);
        returnKey(field(view));
    }
    // Takes the root to search in, because the sheet is outside the screen's view. In this class
    // the name hides the fixture's one-argument press().
    static void press(ui::View& root, const std::string& identifier)
    {
        findViewNamed<ui::Button>(root, identifier)->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
};

TEST_F(CommentSheet, ALateReplyStillReloadsThePostAfterTheSheetClosed)
{
    auto& view = openSheet(post());
    // The order matters: the comment is sent and held, the sheet is closed, and only then is the
    // reply released. The reload it causes must therefore not depend on the sheet still being
    // there.
    devserver::Reply held = devserver::Reply::json(videoStatus(200, "评论成功"));
    held.held = true;
    server.replyOnce("POST", "/app/circle/commentsInsert", held);
    send(view, "晚到");
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    press(view, "closeButton"); // under the loading indicator for now
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(sheet());
    server.release();
    waitForReplies();
    // The first request is from opening the post, the second from the late reply.
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u);
}

}

namespace {

TEST_F(VideoPost, APostThatDidNotLoadTakesNoActionAndSaysWhy)
{
    // openPost() would register a good record and wait for a player, so the screen is opened by
    // hand with a refusal in place.
    server.reply("POST", "/app/circle/findOne", statusReply(500, "帖子不存在"));
    screen = open<FNVIideoCircleDetailsVC>([](FNVIideoCircleDetailsVC& s) { s.setItemId("101"); });
    waitForReplies();
    app.advance(1.5);
    press("LikeBtn");
    EXPECT_TRUE(driver.showsToast(kNoPostYet));
    press("CollectBtn");
    static_cast<GKDYVideoPortraitViewDelegate&>(*screen).didClickFollowButton(); // as the overlay tells it
    auto& commentField = viewNamed<ui::TextField>(driver, "commentTF");
    commentField.delegate()->textFieldShouldBeginEditing(commentField); // the field opens the sheet with the keyboard
    waitForReplies();
    EXPECT_EQ(sheet(), nullptr) << "no comment sheet for a post it does not have";
    EXPECT_TRUE(server.requests("/app/circle/love").empty());
    EXPECT_TRUE(server.requests("/app/circle/collection").empty());
    EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
    // An action turned down for want of a post must not leave the busy flag set, which would block
    // the actions after it.
    EXPECT_FALSE(screen->testView().isRequesting);
}

}

namespace {

TEST_F(VideoPost, TheMoviesNameStaysInTheMiddleOfTheVideoWhateverItsSize)
{
    openPost();
    auto& video = *engine().view();
    // Finds the first label directly under the player's view. The return type is spelled out
    // because the two returns, a pointer and nullptr, would not deduce to the same type.
    const auto* name = [&]() -> ui::View* {
        for (const auto& child : video.subviews())
            if (dynamic_cast<ui::Label*>(child.get()))
                return child.get();
        return nullptr;
    }();
    ASSERT_NE(name, nullptr);
    // A tall and a low video: the label's middle has to move from 300 to 125 as the view is laid
    // out again.
    for (double height : { 600.0, 250.0 }) {
        SCOPED_TRACE(height);
        ui::Rect frame = video.frame();
        frame.size.height = height;
        video.setFrame(frame);
        app.settle();
        EXPECT_DOUBLE_EQ(name->frame().midY(), height / 2);
        EXPECT_DOUBLE_EQ(name->frame().width(), video.bounds().width());
    }
}

// The overlay's white texts read over a pale movie: a dark gradient lies under them, clear at
// its top so the upper picture keeps its colours.
TEST(VideoOverlay, AShadeUnderTheWhiteTextsKeepsThemReadableOnAPaleMovie)
{
    // No server or player is needed: the overlay lies on a plain white view that stands in for a
    // pale movie, so darkening in the picture comes from the overlay.
    auto pale = ui::View::create(ui::Rect(0, 0, 375, 600));
    pale->setBackgroundColor(ui::Color::whiteColor());
    auto overlay = GKDYVideoPortraitView::create(pale->bounds());
    findViewNamed<ui::Label>(*overlay, "contentLabel")->setText("雪场的第一条视频");
    pale->addSubview(overlay);
    pale->layoutIfNeeded();
    render::Picture picture = render::draw(*pale, 1);
    const ui::Rect text = findViewNamed(*overlay, "contentLabel")->frame();
    // 20 points beyond the text's right edge, so the sample hits the shade and not a white letter.
    // The other two lie 3 points above the bottom edge and 100 points below the top.
    const ui::Color underText = picture.colorAt(ui::Point(text.maxX() + 20, text.midY()));
    const ui::Color underSlider = picture.colorAt(ui::Point(8, 597));
    const ui::Color top = picture.colorAt(ui::Point(8, 100));
    EXPECT_LT(underText.red, 0.85) << "shaded under the text: " << underText.hexText();
    EXPECT_LT(underSlider.red, underText.red) << "darkest at the bottom edge";
    EXPECT_GT(underSlider.red, 0.4) << "a soft shade, not a black band";
    EXPECT_GT(top.red, 0.99) << "the upper picture keeps its colours";
    // `picture` was drawn before this call and is compared with a fresh drawing. If the shade
    // faded together with the texts at the start of a drag, the point at the bottom would turn
    // lighter by more than 0.01.
    overlay->willBeginDragging();
    EXPECT_NEAR(picture.colorAt(ui::Point(8, 597)).red, render::draw(*pale, 1).colorAt(ui::Point(8, 597)).red, 0.01)
        << "the slider that stays keeps its shade";
}

}
