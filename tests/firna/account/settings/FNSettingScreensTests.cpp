// The settings screen, the push switches, the privacy switch and the about screen.
#include "ScreenViews.h"
#include "SettingsFixture.h"

#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/account/mine/FNBgImageModificationVC.h"
#include "firna/account/settings/FNAboutVC.h"
#include "firna/account/settings/FNMessagePushSetVC.h"
#include "firna/account/settings/FNPrivacySetVC.h"
#include "firna/account/settings/FNSettingVC.h"
#include "firna/account/settings/LPBoolAdwepVC.h"
#include "firna/base/FNLoginAlertView.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

namespace {

// Encodes a solid black image, which gives the cache tests real PNG bytes; different sizes make
// distinct entries.
std::string png(int w, int h) { return ui::Image::withColor(ui::Color::black(), ui::Size { double(w), double(h) })->pngData(); }

// Stores the status and the token together. Call it before opening the screen, which then comes up
// with the log-out title.
void signIn()
{
    LPUserDefaults::saveValue("1", "LoginStatus");
    LPUserDefaults::saveValue("token-abc", "LoginToken");
}

// ---------------------------------------------------------------- settings screen

class SettingsScreen : public SettingsScreenTest { };

TEST_F(SettingsScreen, ASignedOutUserSeesTheSignInButtonAndPromptsForPersonalRows)
{
    auto screen = open<FNSettingVC>();
    EXPECT_EQ(screen->title(), "设置");
    EXPECT_EQ(viewNamed<ui::Button>(driver, "loginButton").currentTitle(), "立即登录");
    // These rows are refused with a prompt, and top() must still be the settings screen. The
    // prompt is dismissed and given 0.5 s to leave before the next row is tapped.
    for (const char* row : { "消息推送设置", "账号与安全", "隐私设置" }) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.tap(row));
        app.advance(0.5);
        EXPECT_TRUE(driver.shows("此操作需要登录后才能操作呢"));
        EXPECT_EQ(top(), screen.get());
        ASSERT_TRUE(driver.tap("再想想"));
        app.advance(0.5);
    }
    // The background picture and about need no sign-in.
    ASSERT_TRUE(driver.tap("背景图设置"));
    app.settle();
    EXPECT_NE(dynamic_cast<FNBgImageModificationVC*>(top()), nullptr);
    // Returns to the settings screen without animation, so the next row is there to be tapped.
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("关于我们"));
    app.settle();
    EXPECT_NE(dynamic_cast<FNAboutVC*>(top()), nullptr);
}

TEST_F(SettingsScreen, ASignedInUserOpensPushAndPrivacySettings)
{
    signIn();
    // Empty records are enough, because this test checks which screen opens and not what it shows.
    // They have to be registered before the taps that push those screens.
    server.reply("POST", "/app/user/getSwitch", okReply(core::Json::object()));
    server.reply("POST", "/app/userSet/getSet", okReply(core::Json::object()));
    auto screen = open<FNSettingVC>();
    EXPECT_EQ(viewNamed<ui::Button>(driver, "loginButton").currentTitle(), "退出登录");
    // This row is found by its tag instead of its text: 1001 opens the push switches, and 1004
    // further down opens the privacy screen.
    ASSERT_TRUE(driver.tap("tag:1001"));
    app.settle();
    EXPECT_NE(dynamic_cast<FNMessagePushSetVC*>(top()), nullptr);
    // Lets the pushed screen's load finish before the screen is popped, so no reply is left over
    // for the next step.
    waitForReplies();
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("tag:1004"));
    app.settle();
    EXPECT_NE(dynamic_cast<FNPrivacySetVC*>(top()), nullptr);
    waitForReplies();
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("账号与安全"));
    app.settle();
    EXPECT_NE(dynamic_cast<FNAccountSecurityVC*>(top()), nullptr);
}

TEST_F(SettingsScreen, ClearingTheCacheEmptiesTheDiskStoreOnly)
{
    auto& cache = ui::ImageCache::shared();
    ASSERT_TRUE(cache.store("https://img.example/a.png", png(40, 40)));
    ASSERT_TRUE(cache.store("https://img.example/b.png", png(80, 80)));
    auto screen = open<FNSettingVC>();
    // The expected text is worked out from the store's present size with the same formatter, so
    // the test does not depend on how many bytes the PNGs take. The next check rules out an empty
    // store.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "CacheSizeLable").text(), ZKTools::convertFileSize(static_cast<int64_t>(cache.diskSize())));
    EXPECT_NE(viewNamed<ui::Label>(driver, "CacheSizeLable").text(), "0 B");

    ASSERT_TRUE(driver.tap("清除缓存"));
    app.advance(0.3);
    EXPECT_TRUE(driver.shows("清理缓存会提高运行效率，但图片加载会变慢，你确定要清理缓存？"));
    ASSERT_TRUE(driver.tap("确定"));
    app.advance(0.3);
    EXPECT_TRUE(driver.showsToast("缓存已经清空"));
    EXPECT_EQ(cache.diskSize(), 0u);
    EXPECT_EQ(viewNamed<ui::Label>(driver, "CacheSizeLable").text(), ZKTools::convertFileSize(0));
    // Clearing empties the disk store but leaves the memory copy, so a picture already loaded can
    // still be found there.
    EXPECT_NE(cache.imageFromMemory("https://img.example/a.png"), nullptr);

    // An empty store clears all the same.
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("清除缓存"));
    app.advance(0.3);
    ASSERT_TRUE(driver.tap("确定"));
    app.advance(0.3);
    // The wait of 1.5 s let the first toast go, so this one has to come from the second clearing.
    EXPECT_TRUE(driver.showsToast("缓存已经清空"));
}

// ---------------------------------------------------------------- push switches

const core::Json kSwitchRecord { { "id", "77" }, { "userUid", "u9" }, { "thumbs", 1 }, { "comments", 0 }, { "notice", 1 },
    { "friends", 2 }, { "concern", 0 }, { "privates", 1 } };

// Works on kSwitchRecord, whose fields mix 1, 0 and, for friends, 2. That odd value lets the tests
// tell "not 0" apart from "equal to 1".
class PushSettings : public SettingsScreenTest {
protected:
    // Registers the replies, opens the screen and waits for the record, so the switches take
    // touches on return. A test that wants another setSwitch reply registers it after this call,
    // since the later reply replaces this one.
    std::shared_ptr<FNMessagePushSetVC> openLoaded()
    {
        server.reply("POST", "/app/user/getSwitch", okReply(kSwitchRecord));
        server.reply("POST", "/app/user/setSwitch", statusReply(200, "设置成功"));
        auto screen = open<FNMessagePushSetVC>();
        waitForReplies();
        return screen;
    }
};

TEST_F(PushSettings, TheLoadedRecordSetsEverySwitch)
{
    auto screen = openLoaded();
    EXPECT_EQ(screen->title(), "消息推送设置");
    // Opening the screen makes exactly one load request, and its body is an empty object.
    EXPECT_EQ(bodies("/app/user/getSwitch"), (std::vector<core::Json> { core::Json::object() }));
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "likeSw").isOn());
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "commentSw").isOn());
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "notificateSw").isOn());
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "friendsSw").isOn()); // any value but 0 is on
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "concernSw").isOn());
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "letterSw").isOn());
}

// Changes add up over the loop. Tapping likeSw turns thumbs from 1 to 0, and the next request must
// carry that 0 along with comments changed from 0 to 1. A screen that sent its originally loaded
// record would fail at the second case.
TEST_F(PushSettings, EachSwitchSendsTheWholeRecordWithItsOwnFieldChanged)
{
    auto screen = openLoaded();
    struct Case {
        const char* sw;
        const char* field;
    } cases[] = { { "#likeSw", "thumbs" }, { "#commentSw", "comments" }, { "#notificateSw", "notice" }, { "#friendsSw", "friends" },
        { "#concernSw", "concern" }, { "#letterSw", "privates" } };
    core::Json expected = kSwitchRecord;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sw);
        // Requests from the previous case are dropped, so exactly one body is expected per tap.
        server.clearRequests();
        // Read before the tap, because the tap flips the switch. For friends the loaded 2 reads as
        // on, so the value sent is 0.
        bool wasOn = driver.findAs<ui::Switch>(c.sw)->isOn();
        ASSERT_TRUE(driver.tap(c.sw));
        waitForReplies();
        expected[c.field] = wasOn ? 0 : 1;
        auto sent = bodies("/app/user/setSwitch");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], expected);
        EXPECT_TRUE(driver.showsToast("设置成功"));
        // All cases share one toast text, so the toast has to be gone before the next case checks
        // for its own.
        app.advance(1.5);
    }
}

// The record starts with friends at 2. Switching off sends 0 and switching on again sends 1, so
// the loaded 2 is not restored.
TEST_F(PushSettings, FriendsSwitchedOffAndOnSendsZeroThenOne)
{
    auto screen = openLoaded();
    ASSERT_TRUE(driver.tap("#friendsSw"));
    waitForReplies();
    app.advance(1.5); // the toast goes
    ASSERT_TRUE(driver.tap("#friendsSw"));
    waitForReplies();
    auto sent = bodies("/app/user/setSwitch");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["friends"], 0);
    EXPECT_EQ(sent[1]["friends"], 1);
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "friendsSw").isOn());
}

TEST_F(PushSettings, ASwitchBeforeTheRecordHasLoadedDoesNothing)
{
    // A held reply keeps the load pending until release(), which gives the test a stretch of time
    // in which the screen is open without its record.
    devserver::Reply held = devserver::Reply::json(okReply(kSwitchRecord));
    held.held = true;
    server.reply("POST", "/app/user/getSwitch", held);
    auto screen = open<FNMessagePushSetVC>();
    // Waits until the server is holding the request, so the load is known to be under way and
    // unanswered.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 1; }, 10));

    EXPECT_FALSE(driver.tap("#likeSw")); // takes no touches yet
    // Goes round the touch lock by setting the switch and firing its event directly. The change
    // handler has to refuse by itself: it puts the switch back to off and sends nothing.
    viewNamed<ui::Switch>(driver, "likeSw").setOn(true);
    viewNamed<ui::Switch>(driver, "likeSw").sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "likeSw").isOn());
    // Gives queued work a chance to run first, so a request that was merely waiting its turn would
    // show up in the check.
    core::RunLoop::main().runPending();
    EXPECT_TRUE(server.requests("/app/user/setSwitch").empty());

    server.release();
    waitForReplies();
    EXPECT_TRUE(screen->testView().hasLoadedRecord);
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "likeSw").isEnabled());
    // The arriving record turns likeSw on, since thumbs is 1. Setting a switch from the record
    // must not count as a user change, so still nothing is sent.
    EXPECT_TRUE(server.requests("/app/user/setSwitch").empty());
}

// The toast is the server's own message. Without a record there is nothing complete to send back,
// so the switches stay locked after the failure.
TEST_F(PushSettings, AFailedLoadLeavesTheSwitchesLockedAndSaysWhy)
{
    server.reply("POST", "/app/user/getSwitch", statusReply(500, "用户不存在"));
    auto screen = open<FNMessagePushSetVC>();
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("用户不存在"));
    EXPECT_FALSE(screen->testView().hasLoadedRecord);
    EXPECT_FALSE(driver.tap("#letterSw"));
    EXPECT_TRUE(server.requests("/app/user/setSwitch").empty());
}

// There is no roll-back on refusal. The loaded thumbs of 1 becomes 0 with the tap, and both the
// switch and the model stay at 0 after the 500 reply.
TEST_F(PushSettings, ARefusedChangeKeepsTheNewValue)
{
    auto screen = openLoaded();
    server.reply("POST", "/app/user/setSwitch", statusReply(500, "保存失败"));
    ASSERT_TRUE(driver.tap("#likeSw"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("保存失败"));
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "likeSw").isOn());
    EXPECT_EQ(screen->testView().model.thumbs, 0);
}

// ---------------------------------------------------------------- privacy

TEST_F(SettingsScreenTest, PrivacySendsTheWholeRecordWithTheMedalChanged)
{
    // A medal of 1 shows as an on switch. The other fields are not shown by the switch but have to
    // come back unchanged, with id and userUid still numbers.
    server.reply("POST", "/app/userSet/getSet", okReply({ { "fans", 1 }, { "id", 31 }, { "userUid", 1000042 }, { "medal", 1 } }));
    server.reply("POST", "/app/userSet/setSet", statusReply(200, "修改成功"));
    auto screen = open<FNPrivacySetVC>();
    waitForReplies();
    EXPECT_EQ(screen->title(), "隐私设置");
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "statusSw").isOn());

    // The first tap sends medal 0 and the second sends 1. Requests are not cleared in between, so
    // both bodies are compared in order at the end.
    ASSERT_TRUE(driver.tap("#statusSw"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("修改成功"));
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("#statusSw"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/userSet/setSet"),
        (std::vector<core::Json> { { { "fans", 1 }, { "id", 31 }, { "userUid", 1000042 }, { "medal", 0 } },
            { { "fans", 1 }, { "id", 31 }, { "userUid", 1000042 }, { "medal", 1 } } }));
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "statusSw").isOn());
}

// The same rule as for the push switches: after a failed load the switch takes no touches, and an
// event fired directly is undone without a request.
TEST_F(SettingsScreenTest, PrivacyBeforeTheRecordHasLoadedDoesNothing)
{
    server.reply("POST", "/app/userSet/getSet", statusReply(500, "网络繁忙"));
    auto screen = open<FNPrivacySetVC>();
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("网络繁忙"));
    EXPECT_FALSE(driver.tap("#statusSw"));
    viewNamed<ui::Switch>(driver, "statusSw").setOn(true);
    viewNamed<ui::Switch>(driver, "statusSw").sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
    core::RunLoop::main().runPending();
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "statusSw").isOn());
    EXPECT_TRUE(server.requests("/app/userSet/setSet").empty());
}

// ---------------------------------------------------------------- about

class AboutScreen : public SettingsScreenTest {
protected:
    // Pins the version and the store address before a test opens the screen, so the label and the
    // update checks have known values to compare with.
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        core::Settings::set("FIRNA_APP_VERSION", "1.2.0");
        core::Settings::set("FIRNA_APP_STORE_URL", "https://apps.example/app/id100");
    }
};

TEST_F(AboutScreen, ShowsTheInstalledVersionAndYear)
{
    auto screen = open<FNAboutVC>();
    // The version in the label is the one set in SetUp, followed by the year in brackets.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "versionLabel").text(), "霜岭滑雪1.2.0(2024)");
}

TEST_F(AboutScreen, ANewerVersionOpensTheStorePageAndAnEqualOneSaysSo)
{
    // Against the installed 1.2.0, version 1.2.1 is newer and opens the store. The equal 1.2.0 and
    // the older 1.1 both end in the "already newest" toast.
    struct Case {
        const char* version;
        bool opensStore;
    } cases[] = { { "1.2.1", true }, { "1.2.0", false }, { "1.1", false } };
    auto screen = open<FNAboutVC>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Lets the toast of the previous case go, since two cases in a row expect the same text.
        app.advance(1.5);
        // The list of opened addresses is shared and keeps growing across cases, so each case
        // compares with the count taken just before its own tap.
        size_t opened = ui::Application::shared().openedURLs().size();
        server.reply("POST", "/app/appVersion/getVersion", okReply({ { "version", c.version }, { "status", 0 }, { "content", "" } }));
        // Taken right before the tap because the stored check time is compared for equality; time
        // must not move on between here and the moment the screen saves it.
        const std::string checkedAt = ToolUtils::getTimestampSince1970();
        ASSERT_TRUE(driver.tap("检查更新"));
        waitForReplies();
        EXPECT_EQ(LPUserDefaults::valueWithKey("kAppLatestVersion"), c.version);
        EXPECT_EQ(LPUserDefaults::valueWithKey("VersionUpdateDict"), checkedAt);
        EXPECT_EQ(LPUserDefaults::valueWithKey("KAPPMustUpdate"), 0);
        auto& urls = ui::Application::shared().openedURLs();
        if (c.opensStore) {
            ASSERT_EQ(urls.size(), opened + 1);
            EXPECT_EQ(urls.back(), "https://apps.example/app/id100");
        } else {
            EXPECT_EQ(urls.size(), opened);
            EXPECT_TRUE(driver.showsToast("当前已经是最新版本"));
        }
    }
    EXPECT_EQ(bodies("/app/appVersion/getVersion").back(), (core::Json { { "type", 1 } }));
}

TEST_F(AboutScreen, TheAgreementRowsOpenTheirPages)
{
    server.reply("POST", "/app/agreement/findOne", okReply(core::Json::object()));
    auto screen = open<FNAboutVC>();
    // The three rows open the same page class and differ in its Type, so the number is what tells
    // the agreements apart.
    const std::pair<const char*, int64_t> rows[] = { { "用户协议", 0 }, { "隐私政策", 1 }, { "社区规范", 2 } };
    for (const auto& [row, type] : rows) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.tap(row));
        app.settle();
        auto* page = dynamic_cast<LPBoolAdwepVC*>(top());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Type, type);
        // The page's request is allowed to finish before the pop, so it cannot run into the next
        // row's check.
        waitForReplies();
        navigation->popViewController(false);
        app.settle();
    }
}

}
