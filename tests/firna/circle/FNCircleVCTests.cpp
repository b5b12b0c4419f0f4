// The circle tab: its start-up duties, the header and pinned bar over the two feeds, the header's
// ways out (search, hub, leaderboard, camera and album to the composer) and the version card.

#include "ListsFixture.h"
#include "StandIns.h"
#include "TestMovies.h"
#include "firna/common/widgets/VideoEditorController.h"

#include "firna/base/FNAppVersionCheck.h"
#include "firna/circle/FNAddCircleVC.h"
#include "firna/circle/FNCircleListVC.h"
#include "firna/circle/FNCircleSearchVC.h"
#include "firna/circle/FNCircleVC.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/circle/PagingViewTableHeaderView.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/common/widgets/PhotoPickerCamera.h"
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/skiing/FNLeaderboardVC.h"
#include "platform/core/Log.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/category/PagingView.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

namespace {

using core::Json;

const char* kProfile = R"({"status":200,"msg":"","data":{"userUid":"u1001","name":"雪友","avatar":"https://img.example/a.png","phone":"13900002222"}})";

class CircleTab : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // Settings outlive a test, so TearDown clears both of these again.
        core::Settings::set("FIRNA_IM_SECRET_KEY", "a1b5b84efae9de881a94f4a4df80cb4d1aa8cf1b356adefa2e18fd54f69300ab");
        core::Settings::set("FIRNA_APP_STORE_URL", "https://store.example/app/firna");
        testing_support::resetStandIns();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("0", "lookaroundstatus");
        // A standing empty page, because opening the tab loads the shown feed; a test that needs
        // posts registers its own before openTab().
        server.reply("POST", "/app/circle/find", pageReply(Json::array()));
        server.reply("POST", "/app/user/setGpsToken", statusReply(200, "成功"));
    }
    void TearDown() override
    {
        ListsScreenTest::TearDown();
        testing_support::resetStandIns();
        core::Settings::clear("FIRNA_IM_SECRET_KEY");
        core::Settings::clear("FIRNA_APP_STORE_URL");
    }

    // May be called again within a test, as the loops below do; `circle`, and with it header(),
    // then means the newest tab.
    FNCircleVC& openTab(const std::string& profile = kProfile)
    {
        // Registered before the screen exists, since start-up sends this request without any tap.
        server.reply("POST", "/app/user/userInfo", profile);
        circle = open<FNCircleVC>();
        navigation->setNavigationBarHidden(true); // as the tab shell keeps it
        app.settle();
        waitForReplies();
        return *circle;
    }
    // The header in the tab's views (also while another screen covers the tab).
    PagingViewTableHeaderView& header() { return *findViewNamed<PagingViewTableHeaderView>(*circle->view(), "circleHeader"); }
    category::TitleBar& bar() { return viewNamed<category::TitleBar>(driver, "circleCategoryBar"); }
    category::PagingView& paging() { return viewNamed<category::PagingView>(driver, "circlePagingView"); }
    // The feed types in the order asked for, over both feeds: 1 is the first feed and 2 is 热门. A
    // repeated number is a reload.
    std::vector<int64_t> askedTypes()
    {
        std::vector<int64_t> types;
        for (const auto& body : bodies("/app/circle/find"))
            types.push_back(body["data"]["type"].get<int64_t>());
        return types;
    }

    std::shared_ptr<FNCircleVC> circle;
};

TEST_F(CircleTab, StartUpLoadsTheUserThenSignsInToChatAndKeepsThePhoneOutOfTheLog)
{
    // Created before the tab opens so that the first start-up lines are caught.
    core::LogCapture log;
    // Starts as "1", so the "0" read further down shows that start-up reset it.
    LPUserDefaults::saveValue("1", "deviceConnectStatus");
    LPUserDefaults::saveValue("ab0a", "deviceToken");
    openTab();
    // The chat profile is set after the login, so waiting for the nickname covers both steps.
    // Waiting for the profile reply alone would be too early.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([] { return im::IMManager::shared().selfNickName() == "雪友"; }, 5));

    // The user fetch goes out first, then the token upload (the log names each request as it is
    // sent; the two may reach the server in either order).
    const std::string sent = log.text();
    ASSERT_NE(sent.find("/app/user/userInfo"), std::string::npos);
    EXPECT_LT(sent.find("/app/user/userInfo"), sent.find("/app/user/setGpsToken"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");

    auto user = ZKTools::shareInstance().UserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userUid, "u1001");
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "13900002222");
    auto& chat = im::IMManager::shared();
    EXPECT_EQ(chat.getLoginUser(), "u1001") << "signed in with a signature the service accepted";
    EXPECT_EQ(chat.sdkAppID(), UserSigProvider::sdkAppId());
    EXPECT_EQ(chat.selfFaceURL(), "https://img.example/a.png");

    const std::string text = log.text();
    const size_t loggedIn = text.find("login,success");
    const size_t profileSet = text.find("userInfoSetSuccess");
    // Both positions are checked before they are compared: find() gives npos, the largest size_t,
    // for a missing line, and that would count as "later".
    ASSERT_NE(loggedIn, std::string::npos);
    ASSERT_NE(profileSet, std::string::npos);
    EXPECT_LT(loggedIn, profileSet);
    EXPECT_EQ(text.find("13900002222"), std::string::npos) << "the profile reply is not logged";
}

TEST_F(CircleTab, AProfileThatCannotBeHadOrUsedLeavesChatSignedOut)
{
    // Three ways to end up without chat. A status other than 200 in the body and a failed HTTP
    // request both show the server's message and keep no user. A good reply without userUid keeps
    // the user, shows nothing and logs why the login was skipped.
    struct Case {
        const char* name;
        devserver::Reply reply;
        const char* toast; // "" for none
        bool userKept;
        const char* logLine; // "" for none
    };
    const Case cases[] = {
        { "another status", devserver::Reply::json(statusReply(500, "服务繁忙")), "服务繁忙", false, "" },
        { "a failed request", devserver::Reply::json(R"({"message":"服务器开小差"})", 502), "服务器开小差", false, "" },
        { "no user id", devserver::Reply::json(R"({"status":200,"msg":"","data":{"name":"无名"}})"), "", true,
            "chat login skipped: the profile has no user id" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::LogCapture log;
        // The kept user and the chat manager outlive a screen, so both are reset for each case;
        // otherwise the outcome of one case could pass for that of the next.
        ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel> {});
        im::IMManager::install(nullptr);
        server.reply("POST", "/app/user/userInfo", c.reply);
        // Opened directly because openTab() takes a body text, while these cases also vary the
        // HTTP status.
        circle = open<FNCircleVC>();
        waitForReplies();
        // The first character is tested: an empty text means that nothing is expected.
        if (*c.toast) {
            EXPECT_TRUE(driver.showsToast(c.toast));
        }
        EXPECT_EQ(static_cast<bool>(ZKTools::shareInstance().UserInfo()), c.userKept);
        // Time is given for a late login to come through before the signed-out state is checked.
        app.advance(2);
        EXPECT_EQ(im::IMManager::shared().getLoginStatus(), im::LoginStatus::LoggedOut);
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
    }
}

TEST_F(CircleTab, AChatServiceStartedForAnotherApplicationRefusesTheLogin)
{
    core::LogCapture log;
    // The service is started first under an id one higher than the app's own, so the tab's login
    // meets a service that belongs to another application.
    im::IMManager::shared().initSDK(UserSigProvider::sdkAppId() + 1, im::SDKConfig {});
    openTab();
    app.advance(1);
    EXPECT_EQ(im::IMManager::shared().getLoginStatus(), im::LoginStatus::LoggedOut);
    EXPECT_TRUE(log.contains("login,failed,code:6017"));
    // A refused login must end the chain: the chat profile is not set after it.
    EXPECT_FALSE(log.contains("userInfoSetSuccess"));
}

TEST_F(CircleTab, HeaderAndBarHeightsFollowTheScreenWidth)
{
    struct Case {
        double width, header, bar;
    };
    // The numbers fit a design 375 wide, scaled and rounded up. At 414 the header is 194 × 414 /
    // 375 = 214.2, so 215, and the bar 46 × 414 / 375 = 50.8, so 51. At 320 they are 165.5, so
    // 166, and 39.3, so 40.
    for (const Case& c : { Case { 375, 194, 46 }, Case { 414, 215, 51 }, Case { 320, 166, 40 } }) {
        EXPECT_EQ(FNCircleVC::headerHeight(c.width), c.header) << c.width;
        EXPECT_EQ(FNCircleVC::pinnedBarHeight(c.width), c.bar) << c.width;
    }
    openTab();
    // The fixed sizes below hold for this width alone, so another screen stops the test here.
    ASSERT_EQ(ui::Screen::main().width, 375);
    EXPECT_EQ(header().frame().height(), 194);
    EXPECT_EQ(bar().frame().height(), 46);
    // The pinned bar spans the table; its titles are packed from the left.
    EXPECT_EQ(bar().frame().width(), 375);
    EXPECT_EQ(bar().itemFrame(0).x(), 20);
    EXPECT_EQ(viewNamed(driver, "circleSearchBox").frame().width(), 290);
    // The two buttons and the gap between them take 212 + 11 + 120 = 343 points, which leaves 32
    // of the 375.
    EXPECT_EQ(viewNamed(driver, "teachingAssistantButton").frame().width(), 212);
    EXPECT_EQ(viewNamed(driver, "leaderboardButton").frame().width(), 120);
    EXPECT_EQ(viewNamed(driver, "leaderboardButton").frame().x() - viewNamed(driver, "teachingAssistantButton").frame().maxX(), 11);

    // Scrolled to the end of the main table, the bar sits right under the status bar.
    auto& main = paging().mainTableView();
    // The main table can scroll by exactly the header's height, 194. One point more or less would
    // leave the bar above or below the top edge of the paging view.
    main.setContentOffset(ui::Point(0, main.maximumOffsetY()));
    main.layoutIfNeeded();
    EXPECT_EQ(main.maximumOffsetY(), 194);
    // Both tops are converted to the same outer coordinates, as the bar and the paging view have
    // different parents.
    const ui::Point barTop = bar().convertPointTo(ui::Point(0, 0), nullptr);
    EXPECT_DOUBLE_EQ(barTop.y, paging().convertPointTo(ui::Point(0, 0), nullptr).y);
}

TEST_F(CircleTab, TheBarSelectsTheFeedAndAPullReloadsOnlyTheSelectedOne)
{
    openTab();
    // Checked with ASSERT because the feeds are indexed below.
    ASSERT_EQ(circle->testView().VCList.size(), 2u);
    EXPECT_EQ(circle->testView().VCList[0]->type(), 1);
    EXPECT_EQ(askedTypes(), (std::vector<int64_t> { 1 })) << "only the shown feed loads";
    EXPECT_TRUE(navigation->interactivePopGestureEnabled);

    // The second feed makes its first request when it is selected, not when the tab opens.
    ASSERT_TRUE(driver.tap("热门"));
    waitForReplies();
    EXPECT_EQ(circle->testView().VCList[1]->type(), 2);
    EXPECT_EQ(askedTypes(), (std::vector<int64_t> { 1, 2 }));
    EXPECT_FALSE(navigation->interactivePopGestureEnabled) << "no swipe back while 热门 is selected";

    ASSERT_TRUE(driver.pullDown("#pagingMainTable", 80));
    waitForReplies();
    // The pull adds one more 2 and no further 1, so the hidden feed is left alone.
    EXPECT_EQ(askedTypes(), (std::vector<int64_t> { 1, 2, 2 }));
    EXPECT_EQ(bodies("/app/circle/find").back()["page"], 1);

    ASSERT_TRUE(driver.tap("最新"));
    waitForReplies();
    EXPECT_TRUE(navigation->interactivePopGestureEnabled);
}

TEST_F(CircleTab, ATileOpensItsPostOnTheTabsOwnStack)
{
    // Takes the place of the fixture's empty page before the first feed loads. Type "2" is a
    // picture post and "1" a video post, and the ids are numbers here, not strings.
    server.reply("POST", "/app/circle/find", pageReply(Json::array({ Json { { "id", 127 }, { "type", "2" }, { "title", "树林道探索" } }, Json { { "id", 128 }, { "type", "1" }, { "title", "小朋友学滑雪" } } })));
    openTab();
    auto& feed = *circle->testView().VCList[0];
    EXPECT_EQ(feed.parentViewController(), circle.get()) << "the feeds are the tab screen's children";
    struct Case {
        long row;
        const char* screen;
    } cases[] = { { 0, "FNImageCircleDetailsVC" }, { 1, "FNVIideoCircleDetailsVC" } };
    for (const auto& c : cases) {
        // Looked up inside the first feed's own view, so the row is surely that feed's and not one
        // of its neighbour.
        findViewNamed<ui::CollectionView>(*feed.view(), "CollectionView")->userSelectItem(ui::IndexPath::forItem(c.row, 0));
        app.settle();
        ASSERT_NE(top(), circle.get()) << c.screen;
        EXPECT_EQ(top()->className(), c.screen);
        navigation->popViewController(false);
        app.settle();
    }
}

TEST_F(CircleTab, APullDownStretchesTheHeaderImageUpward)
{
    openTab();
    auto& main = paging().mainTableView();
    main.drag(0, -60);
    // The image grows by the distance pulled and moves up by the same amount: -60 + 254 = 194, so
    // its lower edge stays where the header ends. It is measured while the finger is still down.
    EXPECT_EQ(findViewNamed(header(), "imageView")->frame(), ui::Rect(0, -60, 375, 194 + 60));
    main.release();
}

TEST_F(CircleTab, OnlyTheHubAsksASignedOutUserToSignIn)
{
    // Saved before the tab opens, so the whole visit is a signed-out one.
    LPUserDefaults::saveValue("0", "LoginStatus");
    openTab();
    struct Case {
        const char* button;
        // Tells the opened screen by its type; dynamic_cast gives null for another type, so a
        // wrong screen counts as not opened.
        std::function<bool(ui::ViewController*)> opened;
    };
    const Case cases[] = {
        { "#circleSearchBox", [](ui::ViewController* top) { return dynamic_cast<FNCircleSearchVC*>(top) != nullptr; } },
        { "#leaderboardButton", [](ui::ViewController* top) { return dynamic_cast<FNLeaderboardVC*>(top) != nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(driver.tap(c.button));
        app.settle();
        EXPECT_TRUE(c.opened(top()));
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
        navigation->popViewController(false);
        app.advance(1);
        app.settle();
    }
    // The add button brings up its sheet while signed out too. The sheet is cancelled so that the
    // next tap meets the tab itself.
    ASSERT_TRUE(driver.tap("#addCircleButton"));
    app.settle();
    for (const char* text : { "拍摄", "照片或视频", "从手机相册选择" })
        EXPECT_TRUE(driver.shows(text)) << text;
    ASSERT_TRUE(driver.tap("取消"));
    app.settle();
    EXPECT_FALSE(driver.shows("从手机相册选择"));

    ASSERT_TRUE(driver.tap("#teachingAssistantButton"));
    app.settle();
    EXPECT_TRUE(driver.shows("去登录"));
    // The sign-in prompt appears over the tab: the stack still holds the one screen, so the hub
    // was not pushed beneath it.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(CircleTab, TheCameraIsOfferedAsTheDeviceAndThePermissionAllow)
{
    // Availability comes before permission: without a camera even a granted permission gives the
    // toast. A permission not asked for yet counts as open, so the camera comes up as it does when
    // granted.
    struct Case {
        const char* name;
        bool available;
        picker::AuthorizationStatus status;
        const char* shows; // toast or popup title; "" when the camera opens
    };
    const Case cases[] = {
        { "no camera", false, picker::AuthorizationStatus::Authorized, "此设备不支持相机!" },
        { "denied", true, picker::AuthorizationStatus::Denied, "无法使用相机" },
        { "restricted", true, picker::AuthorizationStatus::Restricted, "无法使用相机" },
        { "not asked yet", true, picker::AuthorizationStatus::NotDetermined, "" },
        { "granted", true, picker::AuthorizationStatus::Authorized, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture device is shared by the whole process, so it is reinstalled and set again
        // for each case, before the tab opens.
        picker::CaptureDevice::install(nullptr);
        picker::CaptureDevice::shared().setAvailable(c.available);
        picker::CaptureDevice::shared().setAuthorizationStatus(c.status);
        openTab();
        ASSERT_TRUE(driver.tap("#addCircleButton"));
        app.settle();
        ASSERT_TRUE(driver.tap("拍摄"));
        app.settle();
        // Null when nothing is presented and also when something other than the camera is, so this
        // one pointer serves both outcomes.
        auto* camera = dynamic_cast<picker::ImagePickerController*>(circle->presentedViewController());
        if (*c.shows) {
            EXPECT_FALSE(camera);
            // The table does not say whether the text is a toast or a popup title, so either will
            // do.
            EXPECT_TRUE(driver.showsToast(c.shows) || driver.shows(c.shows));
            // Of the cases that end here, those without a granted permission show a popup with a
            // way to the system settings; the missing camera has just its toast.
            if (c.status != picker::AuthorizationStatus::Authorized) {
                EXPECT_TRUE(driver.shows("请在设置-隐私-相机中允许访问相机"));
                ASSERT_TRUE(driver.tap("前往"));
                app.advance(1);
                ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
                EXPECT_EQ(ui::Application::shared().openedURLs().back(), ui::Application::OpenSettingsURLString);
            }
            continue;
        }
        ASSERT_TRUE(camera);
        EXPECT_TRUE(camera->allowsEditing) << "pictures are cropped square";
        // The shot, its square crop, then the composer with the header's own choice.
        ASSERT_TRUE(driver.tap("拍照"));
        app.settle();
        ASSERT_TRUE(driver.tap("使用照片"));
        app.advance(1);
        app.settle();
        auto* composer = dynamic_cast<FNAddCircleVC*>(top());
        ASSERT_TRUE(composer);
        EXPECT_TRUE(composer->hidesBottomBarWhenPushed);
        // Compared by identity: the composer works on the header's own manager, so the picture
        // reaches it as that manager's selection.
        EXPECT_EQ(composer->manager(), header().manager());
        // The size is asserted before element 0 is read.
        ASSERT_EQ(composer->manager()->afterSelectedArray().size(), 1u);
        const auto& photo = composer->manager()->afterSelectedArray()[0];
        // Equal sides show that the cropped picture was handed on, not the full shot.
        EXPECT_EQ(photo.thumbPhoto->size().width, photo.thumbPhoto->size().height);
    }
}

TEST_F(CircleTab, TheAlbumsChoiceGoesToTheComposerAndALongVideoIsCutFirst)
{
    photopicker::PhotoModel longVideo;
    longVideo.type = photopicker::PhotoModel::Type::Video;
    longVideo.name = "长视频";
    // 40 seconds is over the limit of 15, so choosing this video leads to the editor before it can
    // be taken.
    longVideo.videoDuration = 40;
    // The album is shared by the whole process, so the video is put in before the tab and its
    // picker open.
    photopicker::Album::shared().items.insert(photopicker::Album::shared().items.begin(), longVideo);
    openTab();
    ASSERT_TRUE(driver.tap("#addCircleButton"));
    app.settle();
    ASSERT_TRUE(driver.tap("从手机相册选择"));
    app.advance(1);
    app.settle();
    ASSERT_TRUE(driver.tap("长视频"));
    app.advance(1);
    app.settle();
    EXPECT_TRUE(driver.shows("视频最长15秒，将保留前15秒"));
    ASSERT_TRUE(driver.tap("#videoEditorDone"));
    app.advance(1);
    app.settle();
    // Finishing the cut returns to the picker with the video chosen; the composer opens after the
    // picker is confirmed as well.
    ASSERT_TRUE(driver.tap("完成"));
    app.advance(1);
    app.settle();
    auto* composer = dynamic_cast<FNAddCircleVC*>(top());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->manager(), header().manager());
    ASSERT_EQ(composer->manager()->afterSelectedArray().size(), 1u);
    // The length that counts is the part to be played, 15 of the 40 seconds.
    EXPECT_EQ(composer->manager()->afterSelectedArray()[0].playedDuration(), 15);
}

TEST_F(CircleTab, ARecordingTooLongOpensTheEditorAndAnItemThatCannotBeTakenSaysWhy)
{
    // One recording on each side of the limits: 20 seconds is too long and goes to the editor, 2
    // seconds is under the minimum of 3 and gets a toast.
    struct Case {
        const char* name;
        double seconds;
        const char* shows; // the editor's note or the toast
    } cases[] = {
        { "20 s", 20, "视频最长15秒，将保留前15秒" },
        { "2 s", 2, "视频时长不能少于3秒" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = testing_support::ownTempFile("take.mov");
        ASSERT_TRUE(testing_support::KnownClip::write(file, c.seconds, 2));
        picker::CaptureDevice::install(nullptr);
        picker::CaptureDevice::shared().setNextMovie(file);
        openTab();
        ASSERT_TRUE(driver.tap("#addCircleButton"));
        app.settle();
        ASSERT_TRUE(driver.tap("拍摄"));
        app.settle();
        ASSERT_TRUE(driver.tap("录像"));
        app.advance(0.5);
        app.settle();
        EXPECT_TRUE(driver.shows(c.shows) || driver.showsToast(c.shows));
        // Neither recording may reach the composer directly, not even the one that can be cut.
        EXPECT_FALSE(dynamic_cast<FNAddCircleVC*>(top()));
        app.advance(2);
        // There may be nothing presented at this point, as the short recording is answered with a
        // toast, hence the null check.
        if (auto* editor = circle->presentedViewController())
            editor->dismissViewController(false);
        app.settle();
        // Removed last, after the editor that may have the clip open is dismissed.
        std::remove(file.c_str());
    }

    // In the album: a video after a photo is not taken, and the picker says why.
    photopicker::PhotoModel clip;
    clip.type = photopicker::PhotoModel::Type::Video;
    clip.name = "短视频";
    // Eight seconds is within the limits, so the refusal below can come only from the photo chosen
    // first.
    clip.videoDuration = 8;
    photopicker::PhotoModel picture;
    picture.name = "雪景";
    picture.thumbPhoto = ui::Image::withColor(ui::Color::whiteColor(), { 4, 4 });
    // `picture` keeps the model's default type, which the picker treats as a photo; both items go
    // into the shared album before it is opened.
    photopicker::Album::shared().items.insert(photopicker::Album::shared().items.begin(), { picture, clip });
    openTab();
    ASSERT_TRUE(driver.tap("#addCircleButton"));
    app.settle();
    ASSERT_TRUE(driver.tap("从手机相册选择"));
    app.advance(1);
    app.settle();
    ASSERT_TRUE(driver.tap("雪景"));
    ASSERT_TRUE(driver.tap("短视频"));
    app.settle();
    EXPECT_TRUE(driver.showsToast("图片和视频不能同时选择"));
}

TEST(CirclePickerPreset, NinePhotosOrOneVideoOfFifteenSeconds)
{
    // A fresh manager needs no screen or album, so the rules can be checked on bare models.
    auto manager = photopicker::PhotoManager::circlePreset();
    EXPECT_EQ(manager->type(), photopicker::SelectType::PhotoAndVideo);
    EXPECT_TRUE(manager->cropsSquare);
    auto photo = [] { return photopicker::PhotoModel {}; };
    auto video = [](double seconds, bool recording) {
        photopicker::PhotoModel model;
        model.type = photopicker::PhotoModel::Type::Video;
        model.videoDuration = seconds;
        // A file path is what marks a model as a recording here; no file is written, so the limits
        // have to work from the duration alone.
        if (recording)
            model.videoFile = "/tmp/take.mov";
        return model;
    };
    struct Case {
        const char* name;
        photopicker::PhotoModel model;
        bool fits, cut;
    };
    // The limit includes its end: 15 seconds fits as it is and 16 has to be cut. A recording of 2
    // seconds neither fits nor goes to the editor, since cutting cannot make it longer. In no row
    // are both flags true.
    const Case alone[] = {
        { "15 s album video", video(15, false), true, false },
        { "16 s album video", video(16, false), false, true },
        { "15 s recording", video(15, true), true, false },
        { "40 s recording", video(40, true), false, true },
        { "2 s recording", video(2, true), false, false },
    };
    for (const auto& c : alone) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->canAdd(c.model), c.fits);
        EXPECT_EQ(manager->needsEditing(c.model), c.cut);
    }
    // The editor gets the same 40 seconds that were refused above; its result passes because it
    // plays no more than 15.
    photopicker::VideoEditorController editor(video(40, false), 15);
    EXPECT_TRUE(manager->canAdd(editor.editedVideo())) << "cut to its first 15 s";

    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(manager->addSelected(photo())) << i;
    EXPECT_FALSE(manager->canAdd(photo())) << "nine at most";
    // canAdd() depends on what is already selected, so the selection is emptied before the next
    // rule is tried.
    manager->clearSelected();
    ASSERT_TRUE(manager->addSelected(photo()));
    EXPECT_FALSE(manager->canAdd(video(10, false))) << "never photos and a video";
    // Alone, 40 seconds would call for the editor, as the table above shows. Beside a photo the
    // video cannot be taken at all, so no cut is offered.
    EXPECT_FALSE(manager->needsEditing(video(40, false)));
    manager->clearSelected();
    // The same rule in the other order: a chosen video shuts out photos.
    ASSERT_TRUE(manager->addSelected(video(10, false)));
    EXPECT_FALSE(manager->canAdd(photo()));

    // The other pickers keep their own limits.
    photopicker::PhotoManager plain(photopicker::SelectType::PhotoAndVideo);
    // The select type is the same as the preset's, yet 180 seconds from the album and 60 recorded
    // are accepted and 200 is not sent to be cut. The 15-second limit is thus a matter of the
    // preset, and a change to it must not reach this constructor.
    EXPECT_TRUE(plain.canAdd(video(180, false)));
    EXPECT_TRUE(plain.canAdd(video(60, true)));
    EXPECT_FALSE(plain.needsEditing(video(200, false)));
}

TEST_F(CircleTab, AnActivationShowsTheVersionCardHereAndUpdateOpensTheStore)
{
    openTab();
    // The remembered version is emptied after the tab is open, so that nothing kept from an
    // earlier check stands in the way of the card.
    LPUserDefaults::saveValue(core::Json(), "kAppLatestVersion");
    // Registered before the activation, which is what sends the version request.
    server.reply("POST", "/app/appVersion/getVersion", R"({"status":200,"msg":"","data":{"version":"9.0.0","content":"新雪道","status":0}})");
    // Leaving and returning makes one activation; the tab is already open, so the card must come
    // from that and not from start-up.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    waitForReplies();
    EXPECT_TRUE(driver.shows("新版本9.0.0"));
    ASSERT_TRUE(driver.tap("更新"));
    app.advance(1);
    ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
    // The address is the one given in the settings by SetUp, not one from the server's reply.
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "https://store.example/app/firna");

    // An optional update is asked about again only a day later.
    const size_t asked = server.requests("/app/appVersion/getVersion").size();
    // A second activation with hardly any time passed: the request count must stay as it was.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    waitForReplies();
    EXPECT_EQ(server.requests("/app/appVersion/getVersion").size(), asked);
}

}
