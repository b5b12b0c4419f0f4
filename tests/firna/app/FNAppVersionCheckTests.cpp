// The version check that the base screen runs on every activation: its throttle over the stored
// keys and the clock, the card's decision, and the card itself.
#include "ScreenViews.h"
#include "SettingsFixture.h"

#include "firna/base/FNAppVersionCheck.h"
#include "firna/base/FNAppVersionPopView.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/ToolUtils.h"
#include "firna/foundation/LPUserDefaults.h"

#include <optional>

namespace {

// Checks when a screen asks the server for the latest app version and when it puts up the update
// card. The two table tests hand a fixed `now` to the static decisions, so a row's outcome hangs
// on the installed-version setting and the stored keys. The fixture tests go the whole way: an
// activation sends the request, the reply fills the keys and may raise the card, and those keys
// decide what the next activation does. Activations and clock steps therefore have to stay in
// their order.
class HostScreen : public FNBaseViewController { };

const char* const kVersionKeys[] = { "kAppLatestVersion", "KAPPMustUpdate", "VersionUpdateDict", "KAppNotUpdateTime" };

std::string seconds(int64_t value)
{
    return std::to_string(value);
}

// Each key: nullopt leaves it unset; a value is stored as it stands (text or number).
void store(const char* key, const std::optional<core::Json>& value)
{
    // Removing first matters for nullopt: without it a row would inherit the value that the row
    // before it stored.
    LPUserDefaults::removeValueWithKey(key);
    if (value)
        LPUserDefaults::saveValue(*value, key);
}

TEST(AppVersionThrottle, AsksByTheStoredKeysAndTheClock)
{
    testing_support::VirtualTime time;
    storage::ScopedDataDirectory data;
    const int64_t now = 1704096000;
    struct Case {
        const char* name;
        const char* installed;
        // An absent key and a stored empty text are different inputs, hence the optional. Statuses
        // are stored as numbers and times as text, the two forms the decision has to read.
        std::optional<core::Json> latest, mustUpdate, lastCheck;
        bool asks;
    } cases[] = {
        { "nothing stored yet", "1.2.0", std::nullopt, std::nullopt, std::nullopt, true },
        { "an empty stored version", "1.2.0", core::Json(""), 0, seconds(now - 10), true },
        { "up to date, checked less than a day ago", "1.2.0", core::Json("1.2.0"), 0, seconds(now - 86399), false },
        { "up to date, checked a day ago", "1.2.0", core::Json("1.2.0"), 0, seconds(now - 86400), true },
        { "up to date, never checked", "1.2.0", core::Json("1.2.0"), 0, std::nullopt, true },
        { "an older version stored", "1.3.0", core::Json("1.2.9"), 0, seconds(now - 100), false },
        { "newer, a status stored (any value)", "1.2.0", core::Json("1.3"), 0, seconds(now - 10), true },
        { "newer, forced status stored", "1.2.0", core::Json("1.3"), 1, seconds(now - 10), true },
        { "newer, no status, checked an hour ago", "1.2.0", core::Json("1.3"), std::nullopt, seconds(now - 3600), false },
        { "newer, no status, checked a day ago", "1.2.0", core::Json("1.3"), std::nullopt, seconds(now - 86400), true },
        { "newer, no status, never checked", "1.2.0", core::Json("1.3"), std::nullopt, std::nullopt, true },
        { "newer, no status, empty check time", "1.2.0", core::Json("1.3"), std::nullopt, core::Json(""), true },
    };
    // The day limit is inclusive: 86399 s after the last check the answer is no, at 86400 s it is
    // yes. With 1.3 stored over an installed 1.2.0, a stored status of 0 or 1 asks even 10 s after
    // a check; without a status the day limit applies again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Settings::set("FIRNA_APP_VERSION", c.installed);
        store("kAppLatestVersion", c.latest);
        store("KAPPMustUpdate", c.mustUpdate);
        store("VersionUpdateDict", c.lastCheck);
        EXPECT_EQ(FNAppVersionCheck::shouldRequestVersion(now), c.asks);
    }
    // The setting is shared by the whole process, so it must not stay behind for later tests.
    core::Settings::clear("FIRNA_APP_VERSION");
}

TEST(AppVersionCard, ShowsForANewerVersionUnlessCancelledThisWeek)
{
    testing_support::VirtualTime time;
    storage::ScopedDataDirectory data;
    core::Settings::set("FIRNA_APP_VERSION", "1.2.0");
    const int64_t now = 1704096000;
    struct Case {
        const char* name;
        const char* version;
        int64_t status;
        // The wait after a cancel is 7 × 86400 = 604800 s, inclusive: one second less hides the
        // card, exactly that many shows it. Status 1 ignores the cancel time, but no status shows
        // a card for a version that is not newer, as 1.2.0 against 1.2.0 proves.
        std::optional<core::Json> cancelled;
        bool shows;
    } cases[] = {
        { "optional, never cancelled", "1.3", 0, std::nullopt, true },
        { "optional, cancelled 6 days 23:59:59 ago", "1.3", 0, seconds(now - 604799), false },
        { "optional, cancelled 7 days ago", "1.3", 0, seconds(now - 604800), true },
        { "optional, empty cancel time", "1.3", 2, core::Json(""), true },
        { "forced, cancelled a moment ago", "1.3", 1, seconds(now - 10), true },
        { "forced but not newer", "1.2.0", 1, std::nullopt, false },
        { "optional, older than installed", "1.1.9", 0, std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FNAppVersionModel model;
        model.version = c.version;
        model.status = c.status;
        // The record goes in before the row's cancel time, so the cancel time the decision reads
        // is the one from the table.
        FNAppVersionCheck::storeVersionRecord(model, now);
        store("KAppNotUpdateTime", c.cancelled);
        EXPECT_EQ(FNAppVersionCheck::shouldShowCard(model, now), c.shows);
    }
    core::Settings::clear("FIRNA_APP_VERSION");
}

class AppVersionCheck : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because open() belongs to it, and the installed version is
        // in place before the screen exists.
        SettingsScreenTest::SetUp();
        core::Settings::set("FIRNA_APP_VERSION", "1.2.0");
        host = open<HostScreen>();
        check = host->versionCheck();
    }
    // What the app's activation runs on the screen that registered for it.
    void activate()
    {
        host->appActiveAction();
        // The reply has to be in before the clock moves, since the card appears only as a result
        // of it. The half second also counts towards the day and week limits, which the tests
        // below allow for.
        waitForReplies();
        app.advance(0.5); // the card's spring
    }
    void replyVersion(const std::string& version, int status)
    {
        // One call serves every later request until another reply replaces it, so a test with
        // several activations sets it once.
        server.reply("POST", "/app/appVersion/getVersion",
            okReply({ { "id", "9" }, { "version", version }, { "content", "修复了一些问题\n提升了稳定性" }, { "status", status },
                { "url", "https://store.example/app" }, { "currentVersion", "1.0" } }));
    }
    // Counts all requests since the test began, so the expectations are running totals, not the
    // requests of the last activation.
    size_t asked() const { return server.requests("/app/appVersion/getVersion").size(); }

    std::shared_ptr<HostScreen> host;
    std::shared_ptr<FNAppVersionCheck> check;
};

TEST_F(AppVersionCheck, TheFirstActivationAsksAndStoresTheRecord)
{
    replyVersion("1.2.0", 0);
    // Read before activate(), which moves the clock on by half a second after the request.
    const std::string askedAt = ToolUtils::getTimestampSince1970();
    activate();
    // Stops the test here if nothing was sent, because the next line indexes the first request
    // body.
    ASSERT_EQ(asked(), 1u);
    EXPECT_EQ(bodies("/app/appVersion/getVersion")[0], (core::Json { { "type", 1 } }));
    EXPECT_EQ(LPUserDefaults::valueWithKey("kAppLatestVersion"), "1.2.0");
    EXPECT_EQ(LPUserDefaults::valueWithKey("KAPPMustUpdate"), 0);
    EXPECT_EQ(LPUserDefaults::valueWithKey("VersionUpdateDict"), askedAt);
    EXPECT_FALSE(check->isShowingCard());
    ASSERT_TRUE(check->vModel);
    EXPECT_EQ(check->vModel->itemId, ""); // the reply's "id" does not fill it

    // Up to date: the next activation within a day asks nothing, a day later it asks again.
    app.advance(86399 - 1);
    // Half a second went by in the first activation, so this one comes 0.5 + 86398 = 86398.5 s
    // after the check. Its own half second makes 86399, and the step of 1 below brings the third
    // activation to 86400, where asking is allowed again.
    activate();
    EXPECT_EQ(asked(), 1u);
    app.advance(1);
    activate();
    EXPECT_EQ(asked(), 2u);
}

TEST_F(AppVersionCheck, AnOptionalUpdateCanBePutOffForAWeek)
{
    replyVersion("1.3", 0);
    activate();
    // The card is dereferenced below, so the test cannot go on without one.
    ASSERT_TRUE(check->isShowingCard());
    auto card = check->versionView();
    EXPECT_EQ(findViewNamed<ui::Label>(*card, "titleLabel")->text(), "新版本1.3");
    EXPECT_EQ(findViewNamed<ui::Label>(*card, "contentLabel")->text(), "修复了一些问题\n提升了稳定性");
    EXPECT_EQ(card->frame().width(), 270);
    EXPECT_EQ(card->frame().height(), FNAppVersionPopView::contentHeight("修复了一些问题\n提升了稳定性") + 110);
    EXPECT_TRUE(driver.shows("取消"));
    EXPECT_TRUE(driver.shows("更新"));

    // Taken before the tap for the same reason as the request time: the cancel is stored at the
    // tap, and the clock moves afterwards.
    const std::string cancelledAt = ToolUtils::getTimestampSince1970();
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);
    EXPECT_FALSE(check->isShowingCard());
    EXPECT_EQ(LPUserDefaults::valueWithKey("KAppNotUpdateTime"), cancelledAt);

    // While a newer version is known every activation asks, but the card waits seven days.
    app.advance(3600);
    // An hour is well inside the day limit. The request still goes out because the first reply
    // left version 1.3 together with status 0 in the keys.
    activate();
    EXPECT_EQ(asked(), 2u);
    EXPECT_FALSE(check->isShowingCard());
    // Comes on top of the hour already spent, so the seven days since the cancel are more than
    // over.
    app.advance(604800);
    activate();
    EXPECT_EQ(asked(), 3u);
    EXPECT_TRUE(check->isShowingCard());
}

TEST_F(AppVersionCheck, AForcedUpdateHasNoCancelAndComesBackOnEveryActivation)
{
    replyVersion("2.0.0", 1);
    activate();
    ASSERT_TRUE(check->isShowingCard());
    EXPECT_FALSE(driver.exists("#cancelButton"));
    auto* sure = driver.findVisible("#sureButton");
    ASSERT_NE(sure, nullptr);
    // With no cancel button beside it, the update button takes the full 270 of the card's width.
    EXPECT_EQ(sure->frame().width(), 270);

    ASSERT_TRUE(driver.tap("更新"));
    app.advance(0.5);
    EXPECT_FALSE(check->isShowingCard());
    // Choosing the update is not a cancel: no time is stored that could hold back a later card.
    EXPECT_TRUE(LPUserDefaults::valueWithKey("KAppNotUpdateTime").is_null());

    activate();
    EXPECT_TRUE(check->isShowingCard());

    // Another activation while the card is up takes the card where it is: one dimmed mask only.
    const size_t layers = host->view()->subviews().size();
    // The new version number lets the title below prove that the standing card took the second
    // reply, and not just that no layer was added.
    replyVersion("2.0.1", 1);
    activate();
    EXPECT_EQ(host->view()->subviews().size(), layers);
    EXPECT_EQ(findViewNamed<ui::Label>(*check->versionView(), "titleLabel")->text(), "新版本2.0.1");
    ASSERT_TRUE(driver.tap("更新"));
    app.advance(0.5);
    EXPECT_FALSE(check->isShowingCard());
    // One tap has to clear everything; a second card stacked under the first would still show this
    // title.
    EXPECT_FALSE(driver.shows("新版本2.0.1"));
}

TEST_F(AppVersionCheck, AFailedCheckStoresNothingAndSaysWhy)
{
    server.reply("POST", "/app/appVersion/getVersion", statusReply(500, "服务繁忙"));
    activate();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    // All four keys stay unset, the check time included. Had a failure stored that time, the day
    // limit could silence the next activation.
    for (const char* key : kVersionKeys)
        EXPECT_TRUE(LPUserDefaults::valueWithKey(key).is_null()) << key;

    // Nothing stored: the next activation asks again.
    activate();
    EXPECT_EQ(asked(), 2u);
}

TEST_F(AppVersionCheck, AReplyWithoutAVersionKeepsTheStoredOne)
{
    LPUserDefaults::saveValue("1.2.0", "kAppLatestVersion");
    server.reply("POST", "/app/appVersion/getVersion", okReply({ { "content", "x" }, { "status", 0 } }));
    // Called on the check itself, so activate()'s clock step is skipped; the reply must still be
    // waited for before the keys are read.
    check->versionUpdateAction();
    waitForReplies();
    EXPECT_EQ(LPUserDefaults::valueWithKey("kAppLatestVersion"), "1.2.0");
    // This key was unset before, so the 0 shows that the status was written although the version
    // was missing.
    EXPECT_EQ(LPUserDefaults::valueWithKey("KAPPMustUpdate"), 0);
}

}
