#include "firna/common/FNUserHelmetModel.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"

#include "StandIns.h"
#include "TestClock.h"
#include "firna/app/MovieFixture.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

TEST(ZKToolsTexts, FileSize)
{
    // Units change at powers of 1024. One decimal is shown up to and including 100 and none above
    // it: 102400 is 100 * 1024 and reads "100.0 KB", while 103424 is 101 * 1024 and reads "101
    // KB". The LL suffix matters in the last row, since 5 * 1073741824 does not fit a 32-bit int.
    const std::pair<int64_t, const char*> cases[] = {
        { 0, "0 B" },
        { 1023, "1023 B" },
        { 1024, "1.0 KB" },
        { 102400, "100.0 KB" },
        { 103424, "101 KB" },
        { 1048576, "1.0 MB" },
        { 1048576LL * 150, "150 MB" },
        { 1073741824, "1.0 GB" },
        { 1073741824LL * 5 / 2, "2.5 GB" },
    };
    for (auto& [bytes, text] : cases)
        EXPECT_EQ(ZKTools::convertFileSize(bytes), text) << bytes;
}

TEST(ZKToolsTexts, Duration)
{
    // The hours part appears from 3600 on, so 3599 is still "59:59". For 3661 the split is 3600 +
    // 60 + 1, giving "01:01:01".
    const std::pair<int64_t, const char*> cases[] = {
        { 0, "00:00" },
        { 5, "00:05" },
        { 59, "00:59" },
        { 60, "01:00" },
        { 3599, "59:59" },
        { 3600, "01:00:00" },
        { 3661, "01:01:01" },
    };
    for (auto& [seconds, text] : cases)
        EXPECT_EQ(ZKTools::convertTimeSecond(seconds), text) << seconds;
}

TEST(ZKToolsLevels, TwentyColoursAndOnlyLevelsOneToTwenty)
{
    ZKTools tools;
    // Fatal on a wrong size, because the next lines index up to 19.
    ASSERT_EQ(tools.levelColorList().size(), 20u);
    EXPECT_EQ(tools.levelColorList()[0].hexText(), "#A0C728");
    EXPECT_EQ(tools.levelColorList()[12].hexText(), "#F05B32");
    EXPECT_EQ(tools.levelColorList()[19].hexText(), "#FB3747");
    // Levels count from one and the list from zero, so level "2" reads entry 1 and level "20"
    // entry 19.
    EXPECT_EQ(tools.levelColor("2")->hexText(), "#6583FC");
    EXPECT_EQ(tools.levelColor("20")->hexText(), "#FB3747");
    // "0" and "21" sit just outside the range. Text that is no number, the empty text included,
    // must give no colour as well, so callers have to test the optional before using it.
    for (const char* outside : { "0", "21", "", "-1", "abc" })
        EXPECT_FALSE(tools.levelColor(outside).has_value()) << outside;
}

// Base for the tests that touch shared objects or files; the movie fixture inherits the same
// resets, folder and clock.
class ZKToolsHolder : public ::testing::Test {
protected:
    // Resetting both before and after a test keeps shared state from leaking in from an earlier
    // test or out to a later one.
    void SetUp() override { testing_support::resetStandIns(); }
    void TearDown() override { testing_support::resetStandIns(); }
    // Members are built before SetUp and destroyed after TearDown, so both resets run while the
    // folder and the clock are in place.
    storage::ScopedDataDirectory data;
    testing_support::VirtualTime time;
};

TEST_F(ZKToolsHolder, LocalLogOutResetsSessionKeysAndForgetsTheUser)
{
    // The stored values are chosen so that the outcomes can be told apart: one key is removed, two
    // are overwritten, and the device token has to survive.
    LPUserDefaults::saveValue("1", "LoginStatus");
    LPUserDefaults::saveValue("tok-123", "LoginToken");
    LPUserDefaults::saveValue("13900001111", "userPhone");
    LPUserDefaults::saveValue("1", "lookaroundstatus");
    LPUserDefaults::saveValue("ab12", "deviceToken");
    FNUserInfoModel user;
    user.userUid = "u1";
    ZKTools::shareInstance().setUserInfo(user);
    FNUserHelmetModel helmet;
    helmet.status = "1";
    helmet.helmetNo = "H-1";
    ZKTools::shareInstance().setHelmetModel(helmet);
    auto& messaging = im::IMManager::shared();
    messaging.initSDK(1, im::SDKConfig {});
    messaging.setSecretKeyForVerification("");
    messaging.login("u1", "sig", nullptr, nullptr);
    // Runs the work waiting on the main loop before the login is checked.
    core::RunLoop::main().runPending();
    // A real login is required first; otherwise the logged-out status at the end would prove
    // nothing.
    ASSERT_EQ(messaging.getLoginUser(), "u1");

    // No run loop turn follows, so the logged-out status must already hold when this returns.
    ZKTools::UserDefaulatsRemove();

    // The token is gone altogether and reads as null, whereas the phone number stays as a key with
    // an empty text. Code reading these keys has to expect both forms.
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "0");
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "");
    EXPECT_EQ(LPUserDefaults::valueWithKey("lookaroundstatus"), "1");
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceToken"), "ab12");
    EXPECT_EQ(ZKTools::shareInstance().UserInfo(), nullptr);
    EXPECT_EQ(ZKTools::shareInstance().helmetModel(), nullptr);
    EXPECT_EQ(messaging.getLoginStatus(), im::LoginStatus::LoggedOut);
}

class ZKToolsMovie : public ZKToolsHolder {
protected:
    // Converts and waits for the one completion (the export's own thread calls it).
    std::string convert(const std::string& url, int* calls)
    {
        // The callback holds the promise and its counter through shared pointers, so both still
        // exist if it arrives after the wait below has given up.
        auto result = std::make_shared<std::promise<std::string>>();
        auto future = result->get_future();
        auto mine = std::make_shared<std::atomic<int>>(0);
        ZKTools::shareInstance().movFileTransformToMP4WithSourceUrl(url, [result, mine, calls](const std::string& path) {
            // Counted before the promise is set, so the waiting test sees the new count once the
            // future is ready.
            ++*calls;
            // Setting a promise twice throws, so just the first call delivers the path; further
            // calls still raise the count and fail the tests that check it.
            if (++*mine == 1)
                result->set_value(path);
        });
        // A timeout returns "(none)" and not the empty text, because the empty text is the answer
        // for a failed conversion.
        if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "no completion";
            return "(none)";
        }
        return future.get();
    }
    std::string writeMovie(const std::string& name, const std::string& bytes)
    {
        auto path = data.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(ZKToolsMovie, ConvertsIntoTheDocumentsFolderNamedByTime)
{
    auto source = writeMovie("clip.mov", movie_fixture::quickTimeMovie(0, 2, 2));
    core::LogCapture log;
    int calls = 0;
    std::string path = convert("file://" + source, &calls);
    // 2024-01-01 08:00:00 UTC in the machine's local time.
    time_t t = 1704096000;
    struct tm local { };
    // The expected name is built in local time, as the converter does it, so the test does not
    // depend on the machine's time zone. With the zone at UTC the name is 20240101080000.mp4.
    localtime_r(&t, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S.mp4", &local);
    EXPECT_EQ(path, storage::AppFolders::documentsDirectory() + "/" + name);
    std::ifstream in(path, std::ios::binary);
    std::string head(12, '\0');
    in.read(head.data(), 12);
    // An MP4 file starts with a four-byte box size, so the type "ftyp" and the brand "mp42" are
    // found from byte 4 on.
    EXPECT_EQ(head.substr(4, 8), "ftypmp42");
    EXPECT_TRUE(log.contains("output File Path : " + path));

    // A second conversion in the same second finds the file there and fails, but still answers.
    EXPECT_EQ(convert("file://" + source, &calls), "");
    // One completion per conversion, whether it succeeded or failed.
    EXPECT_EQ(calls, 2);
}

TEST_F(ZKToolsMovie, AnythingThatCannotBeConvertedAnswersWithFailure)
{
    int calls = 0;
    // Unreadable content and a missing file are two different failures, and both must end in one
    // completion with an empty path.
    auto broken = writeMovie("broken.mov", "not a movie at all");
    EXPECT_EQ(convert(broken, &calls), "");
    EXPECT_EQ(convert(data.path() + "/missing.mov", &calls), "");
    EXPECT_EQ(calls, 2);
}

TEST_F(ZKToolsMovie, ThumbnailIsMadeOnceThenServedFromTheCache)
{
    // Begins with an empty memory cache, so the first picture has to be made from the movie.
    ui::ImageCache::install(nullptr);
    auto source = writeMovie("thumb.mov", movie_fixture::quickTimeMovie(0, 4, 2));
    auto placeholder = ui::Image::named("placeholder");
    auto first = ui::ImageView::create(placeholder);
    ZKTools::getVideoThumbnailWithUrl(source, first);
    EXPECT_EQ(first->image(), placeholder) << "made in the background";
    // Pumps until the picture changes instead of sleeping for a fixed time. A null image also
    // differs from the placeholder, hence the separate check that follows.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return first->image() != placeholder; }));
    ASSERT_TRUE(first->image());
    EXPECT_EQ(first->image()->size(), (ui::Size { 4, 2 }));
    EXPECT_TRUE(ui::ImageCache::shared().imageFromMemory("file://" + source)) << "kept under the absolute address";

    // The movie is gone: the second view is served from the cache, at once, and so is a third
    // after a restart (a fresh cache: memory empty, the disk store kept).
    std::filesystem::remove(source);
    auto second = ui::ImageView::create(placeholder);
    ZKTools::getVideoThumbnailWithUrl(source, second);
    // Nothing is pumped between the call and this check, so a cached picture must be set during
    // the call itself.
    ASSERT_TRUE(second->image());
    EXPECT_EQ(second->image()->size(), (ui::Size { 4, 2 }));
    ui::ImageCache::install(nullptr);
    auto third = ui::ImageView::create(placeholder);
    // The address form is used here and the plain path earlier; both must lead to the same cache
    // entry.
    ZKTools::getVideoThumbnailWithUrl("file://" + source, third);
    ASSERT_TRUE(third->image()) << "the disk store answers after a restart";
    EXPECT_EQ(third->image()->size(), (ui::Size { 4, 2 }));
    ui::ImageCache::install(nullptr);
}

TEST_F(ZKToolsMovie, NoThumbnailLeavesTheViewAlone)
{
    ui::ImageCache::install(nullptr);
    auto placeholder = ui::Image::named("placeholder");
    auto view = ui::ImageView::create(placeholder);
    core::LogCapture log;
    ZKTools::getVideoThumbnailWithUrl("", view);
    EXPECT_TRUE(log.contains("WARNING:videoUrl为空"));
    ZKTools::getVideoThumbnailWithUrl(writeMovie("broken.mov", "not a movie"), view);
    // The order matters: the background job finishes first, then whatever it posted to the main
    // loop runs. The other way round, a picture arriving late could escape the check below.
    core::BackgroundExecutor::shared().waitIdle();
    core::RunLoop::main().runPending();
    EXPECT_EQ(view->image(), placeholder);
    ui::ImageCache::install(nullptr);
}

}
