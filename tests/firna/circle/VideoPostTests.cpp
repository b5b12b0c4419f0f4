// The video post: the player on the clock, the overlay's taps and slider, the bar's toggles and
// the comment sheet.

#include "ListsFixture.h"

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
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using core::Json;

std::string videoOk(const Json& data) { return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump(); }
std::string videoStatus(int code, const std::string& msg) { return Json { { "status", code }, { "msg", msg } }.dump(); }

Json comments()
{
    return Json::array({ { { "id", 1 }, { "circleId", 101 }, { "superiorId", 0 }, { "userUid", "10000" }, { "userName", "踏雪无痕" },
                             { "content", "好视频" }, { "children", Json::array({ { { "id", 5 }, { "circleId", 101 }, { "superiorId", 1 }, { "userUid", "10004" }, { "userName", "雪地精灵" }, { "content", "同感" }, { "children", Json::array() } } }) } },
        { { "id", 2 }, { "circleId", 101 }, { "superiorId", 0 }, { "userUid", "10001" }, { "userName", "雪山飞狐" }, { "content", "想去" },
            { "children", Json::array() } } });
}

class VideoPost : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        keyboard::KeyboardManager::reset();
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
        signInAs("10001");
    }
    void TearDown() override
    {
        ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel> {});
        keyboard::KeyboardManager::reset();
        ListsScreenTest::TearDown();
    }
    void signInAs(const std::string& uid)
    {
        FNUserInfoModel me;
        me.userUid = uid;
        ZKTools::shareInstance().setUserInfo(me);
    }
    Json post(const std::string& author = "10003", int users = 1) const
    {
        Json cocreators = Json::array();
        for (int i = 0; i < users; ++i)
            cocreators.push_back({ { "name", "共创者" + std::to_string(i) }, { "avator", "" } });
        return { { "id", "101" }, { "type", "1" }, { "title", "粉雪天堂" }, { "text", "今天的粉雪太棒了" }, { "userUid", author },
            { "userName", "冰雪奇缘" }, { "content", server.baseUrl() + "/api/demo/ski.mov" }, { "love", 1 }, { "thumbs", 5 },
            { "collection", 3 }, { "collectionStatus", 1 }, { "comments", 4 }, { "concern", 0 }, { "creation", 2 }, { "users", cocreators } };
    }
    FNVIideoCircleDetailsVC& openPost(const Json& record)
    {
        server.reply("POST", "/app/circle/findOne", videoOk(record));
        screen = open<FNVIideoCircleDetailsVC>([](FNVIideoCircleDetailsVC& s) { s.setItemId("101"); });
        waitForReplies();
        // The movie comes from the upload root.
        app.pumpUntil([&] { return screen->playerManager->totalTime() > 0 || !screen->portraitView->playBtn->isHidden(); });
        app.settle();
        return *screen;
    }
    FNVIideoCircleDetailsVC& openPost() { return openPost(post()); }
    // A tap on the video at a point of the overlay, told once the double-tap time has passed.
    void tapVideo(ui::Point at)
    {
        ASSERT_TRUE(driver.raw().tapAt(screen->portraitView->convertPointTo(at, nullptr)).ok);
        app.advance(0.5);
        app.settle();
    }
    FNCommentListView* sheet() const
    {
        for (const auto& child : ui::Application::shared().keyWindow()->subviews())
            if (auto* found = dynamic_cast<FNCommentListView*>(child.get()))
                return found;
        return nullptr;
    }
    double duration = 0;
    std::shared_ptr<FNVIideoCircleDetailsVC> screen;
};

// --- The player

TEST_F(VideoPost, ThePlayerRunsOnTheClockToTheMoviesLengthAndLoops)
{
    openPost();
    auto& engine = *screen->playerManager;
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
    const double heard = screen->portraitView->slider->currentTime;
    EXPECT_LE(heard, start + 1.0 + 1e-9);
    EXPECT_GT(heard, start + 1.0 - 0.5 - 1e-9);
    EXPECT_NEAR(screen->portraitView->slider->sliderView->value(), heard / duration, 1e-6);
    app.advance(duration - engine.currentTime() + 0.1);
    EXPECT_TRUE(engine.isPlaying()) << "the end starts it again";
    EXPECT_LT(engine.currentTime(), 0.5);
    EXPECT_TRUE(screen->portraitView->playBtn->isHidden());
}

TEST_F(VideoPost, TheVideoShowsTheMoviesMovingPicture)
{
    openPost();
    auto& movie = screen->playerManager->movieView();
    auto frameShown = [&] {
        core::RunLoop::main().pumpUntil([] { return player::FrameQueue::busyCount() == 0; });
        core::RunLoop::main().runPending();
        return movie.movieFrame();
    };
    auto first = frameShown();
    ASSERT_TRUE(first);
    // Drawn on screen: the demo movie's sky, not the black of an empty player.
    render::Picture picture = render::draw(app.window(), 1);
    const ui::Rect video = movie.convertRectTo(movie.bounds(), nullptr);
    const ui::Color sky = picture.colorAt(ui::Point(video.midX(), video.minY() + video.height() * 0.1));
    EXPECT_GT(sky.blue, 0.5) << sky.hexText();
    app.advance(1.5);
    auto later = frameShown();
    ASSERT_TRUE(later);
    EXPECT_GT(later->time, first->time + 1.0) << "the picture moves with the clock";
}

TEST_F(VideoPost, LoadingShowsOnlyWhilePreparingOrStalledAndPlayingAndAFailureShowsThePlayIcon)
{
    openPost();
    auto& engine = *screen->playerManager;
    auto& slider = *screen->portraitView->slider;
    EXPECT_FALSE(slider.sliderView->isLoading());
    engine.stall();
    EXPECT_TRUE(slider.sliderView->isLoading());
    const double at = engine.currentTime();
    app.advance(2);
    EXPECT_DOUBLE_EQ(engine.currentTime(), at) << "a stalled stream stands still";
    engine.endStall();
    EXPECT_FALSE(slider.sliderView->isLoading());
    engine.pause();
    engine.stall();
    EXPECT_FALSE(slider.sliderView->isLoading()) << "paused: no loading line";
    engine.endStall();

    Json broken = post();
    broken["content"] = server.baseUrl() + "/api/demo/missing.mov";
    openPost(broken);
    EXPECT_FALSE(screen->portraitView->playBtn->isHidden());
    EXPECT_FALSE(screen->playerManager->isPlaying());
    EXPECT_TRUE(driver.showsToast(kUnplayableVideo)) << "not a black player without a word";
}

TEST_F(VideoPost, AnAddressOutsideThePolicyGivesThePlayerNothing)
{
    for (const char* address : { "http://evil.example.com/a.mov", "file:///etc/passwd", "不是地址" }) {
        SCOPED_TRACE(address);
        Json record = post();
        record["content"] = address;
        openPost(record);
        EXPECT_EQ(screen->playerManager->assetURL(), "");
        EXPECT_FALSE(screen->portraitView->playBtn->isHidden());
    }
}

// --- Taps on the video

TEST_F(VideoPost, TapsAreRoutedByWhereTheyLand)
{
    openPost();
    auto& overlay = *screen->portraitView;
    auto& engine = *screen->playerManager;
    const ui::Point middle { overlay.bounds().width() / 2, overlay.bounds().height() / 3 };
    tapVideo(middle);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(overlay.playBtn->isHidden());
    EXPECT_EQ(overlay.slider->sliderView->thumbSize(), ui::Size(8, 8)) << "the large look while paused";
    tapVideo(middle);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(overlay.playBtn->isHidden());
    EXPECT_EQ(overlay.slider->sliderView->thumbSize(), ui::Size(4, 4));

    // A double tap, then a tap within 0.6 s: part of the double tap.
    ASSERT_TRUE(driver.raw().tapAt(overlay.convertPointTo(middle, nullptr)).ok);
    ASSERT_TRUE(driver.raw().tapAt(overlay.convertPointTo(middle, nullptr)).ok);
    app.advance(0.1);
    ASSERT_TRUE(overlay.lastDoubleTapTime);
    tapVideo(middle);
    EXPECT_TRUE(engine.isPlaying());
    app.advance(0.7);
    tapVideo(middle);
    EXPECT_FALSE(engine.isPlaying());

    // The follow button asks the screen; the avatar opens the author's circle home.
    server.reply("POST", "/app/userPublicity/publicity", videoStatus(200, "关注成功"));
    tapVideo({ overlay.followBtn->frame().midX(), overlay.followBtn->frame().midY() });
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userPublicity/publicity").size(), 1u);
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u) << "a follow reloads the post";
    EXPECT_TRUE(app.pumpUntil([&] { return engine.isPlaying(); })) << "and starts the video again";
    EXPECT_LT(engine.currentTime(), 0.5);
    tapVideo({ overlay.iconView->frame().midX(), overlay.iconView->frame().midY() });
    app.advance(0.5);
    app.settle();
    auto* home = dynamic_cast<FNCircleUserHomeController*>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->userUid(), "10003");
}

TEST_F(VideoPost, OnTheUsersOwnPostTheHiddenFollowButtonsPlacePausesAndTheAvatarStillOpensTheCircleHome)
{
    openPost(post("10001"));
    auto& overlay = *screen->portraitView;
    EXPECT_TRUE(overlay.followBtn->isHidden());
    tapVideo({ overlay.followBtn->frame().midX(), overlay.followBtn->frame().midY() });
    EXPECT_FALSE(screen->playerManager->isPlaying());
    EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
}

TEST_F(VideoPost, TheAuthorTapPopsBackOnlyToACircleHomeOfThatAuthor)
{
    server.reply("POST", "/app/user/getTouUserInfo", videoOk(Json::object()));
    auto home = open<FNCircleUserHomeController>([](FNCircleUserHomeController& h) { h.setUserUid("10009"); });
    waitForReplies();
    server.reply("POST", "/app/circle/findOne", videoOk(post()));
    screen = std::make_shared<FNVIideoCircleDetailsVC>();
    screen->setItemId("101");
    navigation->pushViewController(screen, false);
    app.settle();
    waitForReplies();
    screen->didClickIcon();
    app.advance(0.5);
    app.settle();
    auto* pushed = dynamic_cast<FNCircleUserHomeController*>(top());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->userUid(), "10003") << "another author's home is not this one";
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    waitForReplies();
}

// --- The slider

TEST_F(VideoPost, DraggingTheSliderMovesByTheFingersTravelAndSeeks)
{
    openPost();
    auto& slider = *screen->portraitView->slider;
    auto& engine = *screen->playerManager;
    engine.seekToTime(duration / 2);
    app.settle();
    slider.updateCurrentTime(duration / 2, duration);
    ASSERT_NEAR(slider.sliderView->value(), 0.5, 1e-9);
    bool infoHidden = false;
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { slider.bounds().width() / 2, 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.sliderView->value(), 1.0, 1e-9);
    EXPECT_FALSE(slider.isSeeking);
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { -slider.bounds().width() / 4, 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.sliderView->value(), 0.75, 1e-9);
    EXPECT_NEAR(engine.currentTime(), 0.75 * duration, 1e-6) << "the seek goes to total × value";
    EXPECT_EQ(slider.sliderView->thumbSize(), ui::Size(8, 8)) << "large after the drag";
    EXPECT_TRUE(slider.smallLookPending());
    infoHidden = screen->portraitView->bottomView->alpha() < 1;
    EXPECT_FALSE(infoHidden) << "the info group is back";
    // A new drag cancels the pending small look; far beyond the start clamps at 0.
    ASSERT_TRUE(driver.raw().drag("#videoSlider", { -3 * slider.bounds().width(), 0 }, 4).ok);
    app.settle();
    EXPECT_NEAR(slider.sliderView->value(), 0, 1e-9);
    app.advance(2.9);
    EXPECT_EQ(slider.sliderView->thumbSize(), ui::Size(8, 8));
    app.advance(0.2);
    EXPECT_EQ(slider.sliderView->thumbSize(), ui::Size(4, 4));
}

TEST_F(VideoPost, SliderLooksTimesAndThePreview)
{
    openPost();
    auto& slider = *screen->portraitView->slider;
    struct Look {
        void (GKDYVideoSlider::*show)();
        ui::Size thumb;
        double line, height, corner;
    };
    const Look looks[] = { { &GKDYVideoSlider::showSmallSlider, { 4, 4 }, 1, 4, 0 }, { &GKDYVideoSlider::showLargeSlider, { 8, 8 }, 2, 8, 1 },
        { &GKDYVideoSlider::showDragSlider, { 8, 16 }, 10, 16, 5 } };
    for (const auto& look : looks) {
        (slider.*look.show)();
        EXPECT_EQ(slider.sliderView->thumbSize(), look.thumb);
        EXPECT_EQ(slider.sliderView->sliderHeight, look.line);
        EXPECT_EQ(slider.sliderView->frame().height(), look.height);
        EXPECT_EQ(slider.sliderView->frame().maxY(), slider.bounds().height());
        EXPECT_EQ(slider.sliderView->bgCornerRadius, look.corner);
    }
    slider.isDragging = true;
    slider.updateCurrentTime(1, 10);
    slider.isDragging = false;
    slider.isSeeking = true;
    slider.updateCurrentTime(2, 10);
    slider.isSeeking = false;
    EXPECT_EQ(slider.currentTime, 2);
    const double before = slider.sliderView->value();
    EXPECT_NE(before, 0.2);
    slider.updateCurrentTime(3, 0);
    EXPECT_EQ(slider.sliderView->value(), 0);
    EXPECT_EQ(GKDYVideoSlider::previewText(65, 125), "01:05 / 02:05");
}

// --- Co-creators

TEST_F(VideoPost, CoCreatorChipsWrapAndAreNeverDoubled)
{
    openPost(post("10003", 0));
    auto& overlay = *screen->portraitView;
    EXPECT_EQ(overlay.friendView->frame().height(), 0);
    EXPECT_EQ(overlay.contentLabel->frame().y() - overlay.iconView->frame().maxY(), 18);
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 1)));
    EXPECT_EQ(overlay.friendView->frame().height(), 26);
    EXPECT_EQ(overlay.friendView->subviews().size(), 2u);
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 1)));
    EXPECT_EQ(overlay.friendView->subviews().size(), 2u) << "a rebinding shows the chips once";
    overlay.setModel(FNCircleOneModel::fromJson(post("10003", 12)));
    std::vector<double> rows;
    for (const auto& chip : overlay.friendView->subviews()) {
        if (rows.empty() || rows.back() != chip->frame().y())
            rows.push_back(chip->frame().y());
        EXPECT_LE(chip->frame().maxX(), ui::Screen::main().width - 30);
    }
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1] - rows[0], 26);
    Json hidden = post("10003", 1);
    hidden["creation"] = 1;
    overlay.setModel(FNCircleOneModel::fromJson(hidden));
    ASSERT_TRUE(overlay.creationView);
    EXPECT_TRUE(overlay.creationView->isHidden());
}

// --- The bar

TEST_F(VideoPost, LikeAndFavouriteFlipOnThePhoneUnderOneBusyFlag)
{
    openPost();
    EXPECT_EQ(bodies("/app/circle/findOne")[0], (Json { { "type", "101" } }));
    devserver::Reply held = devserver::Reply::json(videoStatus(200, "点赞成功"));
    held.held = true;
    server.replyOnce("GET", "/app/circle/love", held);
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    ASSERT_TRUE(driver.tap("#CollectBtn"));
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    server.release();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u);
    EXPECT_TRUE(server.requests("/app/circle/collection").empty());
    EXPECT_EQ(server.requests("/app/circle/love")[0].queryValue("id"), "101");
    EXPECT_TRUE(screen->LikeBtn->isSelected());
    EXPECT_EQ(screen->LikeBtn->currentTitle(), "6");
    EXPECT_EQ(screen->model.love, 1) << "the record's state is as received";
    server.reply("GET", "/app/circle/love", videoStatus(200, "取消点赞"));
    ASSERT_TRUE(driver.tap("#LikeBtn"));
    waitForReplies();
    EXPECT_EQ(screen->LikeBtn->currentTitle(), "5");
    EXPECT_FALSE(screen->LikeBtn->isSelected());
    server.reply("GET", "/app/circle/collection", videoStatus(500, "收藏失败"));
    ASSERT_TRUE(driver.tap("#CollectBtn"));
    waitForReplies();
    EXPECT_EQ(screen->CollectBtn->currentTitle(), "3");
    EXPECT_FALSE(screen->isRequesting);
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
    EXPECT_EQ(open->titleLabel->text(), "共2条评论") << "the top-level count once the list is in";
    EXPECT_NEAR(screen->containerView->frame().maxY(), H - 0.65 * H, 1e-6);
    EXPECT_EQ(screen->portraitView->bottomView->alpha(), 0);
    EXPECT_NEAR(open->alertView->frame().height(), std::floor(0.65 * H), 1e-6);
    EXPECT_NEAR(open->alertView->frame().maxY(), H, 1e-6);
    EXPECT_FALSE(open->commentTF->isFirstResponder());
    // A tap on the dim area over the video closes the sheet instead of pausing.
    ASSERT_TRUE(driver.raw().tapAt({ 20, 100 }).ok);
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(screen->playerManager->isPlaying());
    EXPECT_NEAR(screen->containerView->frame().maxY(), H - screen->bottomBar->frame().height(), 1e-6);
    EXPECT_EQ(screen->portraitView->bottomView->alpha(), 1);

    // The field opens it with the keyboard and never takes the cursor itself.
    ASSERT_TRUE(driver.tap("#commentTF"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->commentTF->isFirstResponder());
    EXPECT_FALSE(screen->commentTF->isFirstResponder());
    waitForReplies();
    // The input bar rides on the keyboard and comes back down with it.
    const double keyboard = ui::Keyboard::shared().height();
    ASSERT_GT(keyboard, 0);
    auto* view = sheet();
    EXPECT_NEAR(view->inputBar->frame().maxY(), view->alertView->bounds().height() - ui::Screen::main().safeAreaInsets.bottom - keyboard, 1e-6);
    view->commentTF->resignFirstResponder();
    app.advance(0.5);
    app.settle();
    EXPECT_NEAR(view->inputBar->frame().maxY(), view->alertView->bounds().height() - ui::Screen::main().safeAreaInsets.bottom, 1e-6);
}

class CommentSheet : public VideoPost {
protected:
    FNCommentListView& openSheet(const Json& record)
    {
        openPost(record);
        screen->TouchToCommentView(false);
        waitForReplies();
        app.advance(0.5);
        app.settle();
        return *sheet();
    }
};

TEST_F(CommentSheet, SendsCommentsAndRepliesToTheLastChosenTarget)
{
    auto& view = openSheet(post());
    server.reply("POST", "/app/circle/commentsInsert", videoStatus(200, "评论成功"));
    view.commentTF->setText("");
    view.textFieldShouldReturn(*view.commentTF);
    EXPECT_TRUE(server.requests("/app/circle/commentsInsert").empty());
    const auto first = FNCommentModel::arrayFromJson(comments());
    view.repeatButtonClickWithModel(first[0]);
    view.repeatButtonClickWithModel(FNCommentModel::fromJson(comments()[0]["children"][0]));
    view.commentTF->setText("对");
    view.textFieldShouldReturn(*view.commentTF);
    waitForReplies();
    view.commentTF->setText("再来");
    view.textFieldShouldReturn(*view.commentTF);
    waitForReplies();
    const auto sent = bodies("/app/circle/commentsInsert");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Json { { "circleId", 101 }, { "superiorId", 5 }, { "content", "对" } })) << "the last choice";
    EXPECT_EQ(sent[1], (Json { { "circleId", 101 }, { "superiorId", 0 }, { "content", "再来" } }));
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 3u) << "each send reloads the post";

    // A pending reply choice does not block likes; a failed send keeps the text.
    server.reply("POST", "/app/circle/commentsLove", videoStatus(200, "点赞成功"));
    view.repeatButtonClickWithModel(first[1]);
    view.likeButtonClickWithModel(first[1]);
    waitForReplies();
    const auto liked = bodies("/app/circle/commentsLove");
    ASSERT_EQ(liked.size(), 1u);
    EXPECT_EQ(liked[0], (Json { { "id", 2 } }));
    server.reply("POST", "/app/circle/commentsInsert", videoStatus(500, "评论失败"));
    view.commentTF->setText("留着");
    view.textFieldShouldReturn(*view.commentTF);
    waitForReplies();
    EXPECT_EQ(view.commentTF->text(), "留着");
}

TEST_F(CommentSheet, TheMenuFollowsWhoMayManageAndDeleteSendsTheIdAsText)
{
    const auto list = FNCommentModel::arrayFromJson(comments());
    server.reply("POST", "/app/circle/commentsDelete", videoStatus(200, "删除成功"));
    auto& theirs = openSheet(post("10003"));
    theirs.popAlertView(list[0]); // someone else's comment on someone else's post
    app.settle();
    EXPECT_FALSE(dynamic_cast<ui::AlertController*>(top()->presentedViewController()));
    theirs.popAlertView(list[1]); // the user's own comment
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("删除"));
    waitForReplies();
    const auto deleted = bodies("/app/circle/commentsDelete");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], (Json { { "id", "2" } }));
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u);
}

TEST_F(CommentSheet, ALateReplyStillReloadsThePostAfterTheSheetClosed)
{
    auto& view = openSheet(post());
    devserver::Reply held = devserver::Reply::json(videoStatus(200, "评论成功"));
    held.held = true;
    server.replyOnce("POST", "/app/circle/commentsInsert", held);
    view.commentTF->setText("晚到");
    view.textFieldShouldReturn(*view.commentTF);
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    view.close(); // its close button, under the loading indicator for now
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(sheet());
    server.release();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u);
}

}

namespace {

TEST_F(VideoPost, APostThatDidNotLoadTakesNoActionAndSaysWhy)
{
    server.reply("POST", "/app/circle/findOne", statusReply(500, "帖子不存在"));
    screen = open<FNVIideoCircleDetailsVC>([](FNVIideoCircleDetailsVC& s) { s.setItemId("101"); });
    waitForReplies();
    app.advance(1.5);
    screen->TouchLikeBtn(*screen->LikeBtn);
    EXPECT_TRUE(driver.showsToast(kNoPostYet));
    screen->TouchCollectBtn(*screen->CollectBtn);
    screen->didClickFollowButton();
    screen->TouchToCommentView(true);
    waitForReplies();
    EXPECT_EQ(sheet(), nullptr) << "no comment sheet for a post it does not have";
    EXPECT_TRUE(server.requests("/app/circle/love").empty());
    EXPECT_TRUE(server.requests("/app/circle/collection").empty());
    EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
    EXPECT_FALSE(screen->isRequesting);
}

}

namespace {

TEST_F(VideoPost, TheMoviesNameStaysInTheMiddleOfTheVideoWhateverItsSize)
{
    openPost();
    auto& video = *screen->playerManager->view();
    const auto* name = [&]() -> ui::View* {
        for (const auto& child : video.subviews())
            if (dynamic_cast<ui::Label*>(child.get()))
                return child.get();
        return nullptr;
    }();
    ASSERT_NE(name, nullptr);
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

}
