// The log-out and sign-in button of the settings screen, inside the launched app.
#include "ScreenViews.h"
#include "SettingsFixture.h"
#include "StandIns.h"

#include "firna/account/settings/FNSettingVC.h"
#include "firna/app/AppDelegate.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/analytics/Analytics.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/MapPrivacy.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/push/PushService.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/TabBarController.h"

namespace {

// Runs the settings screen under a real AppDelegate and tab shell, so a test can watch the
// window's root controller change when the button is used.
class SettingsInTheApp : public SettingsScreenTest {
protected:
    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        testing_support::resetStandIns();
        // Both replies have to be registered before a test launches the app, because
        // launchAndOpenSettings waits for outstanding replies straight after the launch.
        server.reply("POST", "/app/user/setGpsToken", statusReply(200, "ok"));
        server.reply("POST", "/app/user/userInfo", okReply({ { "userUid", "u1" }, { "name", "雪友" }, { "phone", "13900001111" } }));
    }

    // Launches the app and opens the settings screen on the first tab's stack.
    std::shared_ptr<FNSettingVC> launchAndOpenSettings()
    {
        // Kept in the fixture's member, so the delegate outlives this helper and stays valid for
        // the rest of the test.
        delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(app.launch(delegate));
        app.settle();
        waitForReplies();
        // Either cast gives null when the root is not a tab shell, for example when the sign-in
        // entry is up. The ASSERT macros cannot be used in a function that returns a value, so the
        // failure is recorded by hand and callers have to check for null.
        auto* shell = dynamic_cast<ui::TabBarController*>(app.window().rootViewController());
        auto* stack = shell ? dynamic_cast<ui::NavigationController*>(shell->selectedViewController()) : nullptr;
        if (!stack) {
            ADD_FAILURE() << "no tab shell";
            return nullptr;
        }
        auto settings = std::make_shared<FNSettingVC>();
        stack->pushViewController(settings, false);
        app.settle();
        return settings;
    }

    // Decided by exclusion: any root other than the tab shell counts as the sign-in entry, and so
    // would an absent root.
    bool showsSignInEntry() { return dynamic_cast<FNTabBarViewController*>(app.window().rootViewController()) == nullptr; }

    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(SettingsInTheApp, LogOutShowsTheSignInEntryThenAnnouncesItThenClearsTheSession)
{
    // The session is stored before the launch, so the app starts up signed in and the button reads
    // as log-out.
    LPUserDefaults::saveValue("1", "LoginStatus");
    LPUserDefaults::saveValue("token-abc", "LoginToken");
    LPUserDefaults::saveValue("1", "lookaroundstatus");
    auto settings = launchAndOpenSettings();
    ASSERT_TRUE(settings);
    ASSERT_EQ(viewNamed<ui::Button>(driver, "loginButton").currentTitle(), "退出登录");

    std::vector<std::string> seen;
    // Takes a snapshot at the moment of the announcement. The text "entry shown, status 1" proves
    // the order: the root has already been swapped, while LoginStatus has not yet gone to "0".
    auto token = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent", [&](const core::Notification&) {
        seen.push_back(std::string(showsSignInEntry() ? "entry shown" : "entry not shown") + ", status "
            + core::textOf(LPUserDefaults::valueWithKey("LoginStatus")));
    });
    ASSERT_TRUE(driver.tap("#loginButton"));
    app.advance(0.3);
    EXPECT_TRUE(driver.shows("确定要退出当前账号吗？"));
    // Drops the requests made during launch, so the count of 0 at the end covers just the time
    // after the confirmation.
    server.clearRequests();
    ASSERT_TRUE(driver.tap("确定"));
    app.advance(0.5);
    app.settle();

    EXPECT_EQ(seen, (std::vector<std::string> { "entry shown, status 1" }));
    EXPECT_TRUE(showsSignInEntry());
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "0");
    // Clearing takes two forms: the token is removed and reads back as null, while userPhone stays
    // present as an empty string.
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "");
    EXPECT_EQ(LPUserDefaults::valueWithKey("lookaroundstatus"), "1");
    EXPECT_EQ(server.requestCount(), 0u) << "no server call on this road";
}

TEST_F(SettingsInTheApp, WithoutATokenTheButtonGoesStraightToSignIn)
{
    // LoginStatus says signed in but no token is stored. The button still reads "立即登录", so the
    // token decides the title here.
    LPUserDefaults::saveValue("1", "LoginStatus");
    auto settings = launchAndOpenSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(viewNamed<ui::Button>(driver, "loginButton").currentTitle(), "立即登录");
    ASSERT_TRUE(driver.tap("立即登录"));
    app.advance(0.5);
    app.settle();
    EXPECT_TRUE(showsSignInEntry());
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "1") << "nothing is cleared";
}

}
