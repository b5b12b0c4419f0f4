// Start-up, the root switch and the app's entry points, driven through the application as the
// platform drives it, with the vendor stand-ins recording what they were told.
#include "FakeServer.h"
#include "firna/app/AppDelegate.h"

#include "AppHarness.h"
#include "StandIns.h"
#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/FNOneClickLoginController.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/app/TabBarBadge.h"
#include "firna/base/FNLoginAlertView.h"
#include "firna/circle/FNCircleVC.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/MoninNet.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/analytics/Analytics.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/maps/MapPrivacy.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/sdk/push/PushService.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/storage/UserDefaults.h"
#include "platform/ui/Animation.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/social/chat/GenerateTestUserSig.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Cleared one by one in TearDown so that no value reaches the next test. The server addresses are
// cleared separately there.
const char* const kSettings[] = { "FIRNA_IM_APP_ID", "FIRNA_ANALYTICS_KEY", "FIRNA_WECHAT_APP_ID", "FIRNA_WECHAT_LINK",
    "FIRNA_OSS_ENDPOINT", "FIRNA_CARRIER_NAME" };

// Prepares the server, the replies and the settings but does not launch. Each test first stores
// the state it needs and then calls launch(), because the first root is chosen from that state
// during the launch.
class AppStart : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        testing_support::resetStandIns();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        // These replies must be in place before launch, since a signed-in start requests both
        // paths at once. A test can register another reply for the same path afterwards, as the
        // SignedInStart tests do.
        server.reply("POST", "/app/user/setGpsToken", R"({"status":200,"msg":"ok"})");
        server.reply("POST", "/app/user/userInfo", R"({"status":200,"msg":"","data":{"userUid":"u1","name":"n","phone":"13900001111"}})");
        core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
        core::Settings::set("FIRNA_ANALYTICS_KEY", "0123456789abcdef01234567");
        core::Settings::set("FIRNA_WECHAT_APP_ID", "wx5f0a");
        core::Settings::set("FIRNA_WECHAT_LINK", "https://links.example/app/");
        core::Settings::set("FIRNA_OSS_ENDPOINT", "oss.example.com");
        // A blank carrier leads to the phone sign-in, so tests that want the one-click screen have
        // to name a carrier.
        core::Settings::set("FIRNA_CARRIER_NAME", "");
    }
    void TearDown() override
    {
        for (const char* name : kSettings)
            core::Settings::clear(name);
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
        testing_support::resetStandIns();
    }

    // Returns only when the interface and the first requests have come to rest, so tests can check
    // the result directly. The reference stays valid because the fixture owns the delegate.
    AppDelegate& launch()
    {
        delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(app.launch(delegate));
        app.settle();
        settleNetwork();
        return *delegate;
    }
    // Lets the first tab's requests finish and the loading indicator go.
    void settleNetwork()
    {
        // The count of shown loading indicators drops to zero when the requests that raised them
        // are done.
        EXPECT_TRUE(app.pumpUntil([] { return DSBaActivityView::currentShowTimes() == 0; }));
        app.advance(0.5);
        app.settle();
    }
    ui::ViewController* root() { return app.window().rootViewController(); }
    // Gives null unless the root is a navigation stack holding exactly one screen and that screen
    // is a T. A stack with a second screen pushed on it therefore fails the check as well.
    template <typename T>
    T* rootScreenOfSignInEntry()
    {
        auto* navigation = dynamic_cast<ui::NavigationController*>(root());
        if (!navigation || navigation->viewControllers().size() != 1)
            return nullptr;
        return dynamic_cast<T*>(navigation->viewControllers().front().get());
    }
    // Call before launch(), which reads the status to choose the root. The phone also becomes part
    // of the key under which an invitation is stored, as in Notification13900001111.
    void signIn(const std::string& phone)
    {
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue(phone, "userPhone");
    }

    std::shared_ptr<AppDelegate> delegate;
    testing_support::FakeServer server;
};

// Finds the first line containing the fragment. When there is none it records a failure and
// returns the line count, an index past the end, so the caller can go on but must not use the
// result to index the lines.
size_t indexOf(const std::vector<std::string>& lines, const std::string& fragment)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(fragment) != std::string::npos)
            return i;
    ADD_FAILURE() << "no log line with " << fragment;
    return lines.size();
}

TEST_F(AppStart, LaunchBringsTheServicesUpInOrder)
{
    // Capturing has to begin before the launch, or the first steps would be missing from the log.
    core::LogCapture log;
    auto& d = launch();

    // The order as the services recorded it.
    auto lines = log.lines();
    // Nine log fragments in the required order. Comparing each with its predecessor gives eight
    // checks, which together fix the whole sequence; other lines may stand in between.
    const char* const steps[] = { "[IM] addListener", "[IM] initSDK sdkAppID 1400000001 logLevel 4",
        "[ChatKit] more menu hides customWelcome", "[Map] privacy shown 1 contains 1", "[Map] privacy agreed 1",
        "[Analytics] log on", "[Analytics] start", "[Push] register types 7", "[WeChat] register app wx5f0a" };
    for (size_t i = 1; i < std::size(steps); ++i)
        EXPECT_LT(indexOf(lines, steps[i - 1]), indexOf(lines, steps[i])) << steps[i - 1] << " before " << steps[i];

    // What each was told.
    ASSERT_TRUE(d.moninNet);
    // Stops the test on null, because the next line dereferences the client.
    ASSERT_TRUE(d.client);
    // The setting holds a bare host, oss.example.com, and the delegate puts the https scheme in
    // front.
    EXPECT_EQ(d.client->endpoint(), "https://oss.example.com");
    auto& messaging = im::IMManager::shared();
    EXPECT_TRUE(messaging.isInitialised());
    EXPECT_EQ(messaging.sdkAppID(), 1400000001u);
    EXPECT_EQ(messaging.config().logLevel, 4);
    EXPECT_TRUE(messaging.hasListener(&d));
    EXPECT_EQ(messaging.getLoginStatus(), im::LoginStatus::LoggedOut) << "signing in to chat is the circle tab's";
    auto& chat = chatkit::ChatKitConfig::shared();
    EXPECT_TRUE(chat.isHidden(chatkit::MoreMenuItem::CustomWelcome));
    EXPECT_EQ(chat.moreMenuItems().size(), 6u);
    EXPECT_TRUE(maps::MapPrivacy::shared().isCompliant());
    auto& keyboardManager = keyboard::KeyboardManager::shared();
    EXPECT_TRUE(keyboardManager.enable());
    EXPECT_TRUE(keyboardManager.enableAutoToolbar());
    EXPECT_TRUE(keyboardManager.shouldResignOnTouchOutside());
    EXPECT_EQ(keyboardManager.toolbarDoneBarButtonItemText(), "完成");
    EXPECT_TRUE(analytics::Analytics::shared().logEnabled());
    EXPECT_EQ(analytics::Analytics::shared().appKey(), "0123456789abcdef01234567");
    EXPECT_EQ(analytics::Analytics::shared().channel(), "");
    EXPECT_TRUE(ui::Application::shared().isRegisteredForRemoteNotifications());
    EXPECT_EQ(push::PushService::shared().registeredTypes(), 7);
    // The cast selects the base-class pointer, the type in which the center keeps its delegate, so
    // both sides name the same subobject.
    EXPECT_EQ(push::UserNotificationCenter::current().delegate().get(), static_cast<push::UserNotificationCenterDelegate*>(&d));
    EXPECT_TRUE(wechat::WeChatApi::shared().isRegistered());
    EXPECT_EQ(wechat::WeChatApi::shared().universalLink(), "https://links.example/app/");
    EXPECT_EQ(AppDelegate::shared(), &d);
}

TEST_F(AppStart, WithoutWeChatIdRegistrationAndForwardingDoNothing)
{
    core::Settings::set("FIRNA_WECHAT_APP_ID", "");
    launch();
    EXPECT_FALSE(wechat::WeChatApi::shared().isRegistered());
    // An opened URL is answered with true even when nobody handles it, whereas the universal link
    // below returns the SDK's own answer, here false.
    EXPECT_TRUE(ui::Application::shared().deliverOpenURL("://pay/?ret=0"));
    ui::UserActivity link;
    link.webpageURL = "https://links.example/app//pay/?ret=0";
    EXPECT_FALSE(ui::Application::shared().deliverUserActivity(link));
}

// An empty optional for loginStatus means that nothing is stored at all, which differs from a
// stored "0". For carrier it means that no name is known.
struct FirstRootCase {
    const char* name;
    std::optional<std::string> loginStatus;
    std::optional<std::string> carrier;
    enum { Shell,
        OneClick,
        Phone } expected;
};

class FirstRoot : public AppStart, public ::testing::WithParamInterface<FirstRootCase> {
};

TEST_P(FirstRoot, ByLoginStatusAndCarrier)
{
    const auto& c = GetParam();
    // The stored status and the carrier must both be set before launch(), which makes the choice
    // once.
    if (c.loginStatus)
        LPUserDefaults::saveValue(*c.loginStatus, "LoginStatus");
    oneclick::OneClickLogin::shared().setCarrierName(c.carrier);
    // Drops earlier records so that the transition found at the end belongs to this launch.
    ui::Animation::clearHistory();
    auto& d = launch();

    switch (c.expected) {
    case FirstRootCase::Shell: {
        // The cast gives null for any sign-in entry, and the assertion then ends the test before
        // the shell is used.
        auto* shell = dynamic_cast<FNTabBarViewController*>(root());
        ASSERT_TRUE(shell);
        EXPECT_EQ(d.mainTabBarController.get(), shell);
        EXPECT_EQ(shell->selectedIndex(), 0u);
        // Accepts the circle screen either through the driver's class lookup or as the top of the
        // selected tab's stack. The static cast relies on that tab being a navigation controller.
        EXPECT_TRUE(driver.exists("class:FNCircleVC") || dynamic_cast<FNCircleVC*>(static_cast<ui::NavigationController*>(shell->selectedViewController())->topViewController()));
        break;
    }
    case FirstRootCase::OneClick:
        EXPECT_TRUE(rootScreenOfSignInEntry<FNOneClickLoginController>());
        EXPECT_FALSE(d.mainTabBarController);
        break;
    case FirstRootCase::Phone: {
        auto* login = rootScreenOfSignInEntry<FNLoginVC>();
        ASSERT_TRUE(login);
        // Type 0 is the variant that opens with the verification-code form, which the visible text
        // below confirms.
        EXPECT_EQ(login->type, 0);
        EXPECT_FALSE(d.mainTabBarController);
        EXPECT_TRUE(driver.shows("验证码登录"));
        break;
    }
    }
    // One cross-dissolve of 0.2 s on the window.
    const ui::AnimationRecord* transition = nullptr;
    // Keeps the last transition in the history, so a later one would be the one measured.
    for (auto& record : ui::Animation::history())
        if (record.kind == ui::AnimationRecord::Kind::Transition)
            transition = &record;
    ASSERT_TRUE(transition);
    EXPECT_DOUBLE_EQ(transition->duration, 0.2);
    // Masks out the cross-dissolve bits, so other options may be set without failing the check.
    EXPECT_EQ(transition->options & ui::AnimationOption::TransitionCrossDissolve, unsigned(ui::AnimationOption::TransitionCrossDissolve));
}

// The stored status is decided first: a signed-in user gets the shell even with a carrier.
// Otherwise no name, an empty name and exactly "UNKNOW" lead to the phone screen, and any other
// name to one-click. The comparison is case-sensitive, so "unknow" passes as a real carrier.
INSTANTIATE_TEST_SUITE_P(Launch, FirstRoot,
    ::testing::Values(FirstRootCase { "FreshInstall", std::nullopt, std::nullopt, FirstRootCase::Phone },
        FirstRootCase { "SignedOut", "0", std::nullopt, FirstRootCase::Phone },
        FirstRootCase { "SignedIn", "1", std::nullopt, FirstRootCase::Shell },
        FirstRootCase { "SignedInWithCarrier", "1", "中国移动", FirstRootCase::Shell },
        FirstRootCase { "EmptyCarrier", std::nullopt, "", FirstRootCase::Phone },
        FirstRootCase { "UnknownCarrier", "0", "UNKNOW", FirstRootCase::Phone },
        FirstRootCase { "KnownCarrier", "0", "中国联通", FirstRootCase::OneClick },
        FirstRootCase { "LowerCaseUnknowIsACarrierName", std::nullopt, "unknow", FirstRootCase::OneClick }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStart, CarrierFromTheSettingLeadsToOneClick)
{
    // Replaces the blank name from SetUp. It works only because the setting is read after this
    // point, during the launch.
    core::Settings::set("FIRNA_CARRIER_NAME", "中国电信");
    launch();
    EXPECT_TRUE(rootScreenOfSignInEntry<FNOneClickLoginController>());
}

TEST_F(AppStart, RootSwitchesReplaceTheWholeRoot)
{
    auto& d = launch();
    // The argument does not select a tab: 3 still gives a shell that opens on tab 0.
    d.showTabVc(3);
    // This strong reference keeps the first shell alive, so the second cannot be created at the
    // same address and the inequality below is meaningful.
    auto first = d.mainTabBarController;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->selectedIndex(), 0u);
    EXPECT_EQ(root(), first.get());

    // Moves away from tab 0 so that finding 0 after the next call shows a new shell and not the
    // old one reused.
    first->setSelectedIndex(2);
    d.showTabVc(0);
    EXPECT_NE(d.mainTabBarController, first) << "each call makes a new shell";
    EXPECT_EQ(d.mainTabBarController->selectedIndex(), 0u);

    // Weak on purpose: a strong copy here would itself keep the shell from being released.
    std::weak_ptr<FNTabBarViewController> old = d.mainTabBarController;
    d.showLogin();
    EXPECT_FALSE(d.mainTabBarController);
    EXPECT_TRUE(rootScreenOfSignInEntry<FNLoginVC>());
    first.reset();
    // Longer than the 0.2 s cross-dissolve, so the animation no longer holds the old root when its
    // release is checked.
    app.advance(0.3);
    EXPECT_TRUE(old.expired()) << "the old shell is released";
}

TEST_F(AppStart, DeviceTokenIsStoredAsLowercaseHexInByteOrder)
{
    launch();
    // Byte 0 is 0xAB, byte 1 is 0x0A, byte 31 is 0xFF and the others equal their index. The high
    // values show up sign extension where char is signed, and 0x0A shows up a lost leading zero.
    std::string bytes;
    for (int i = 0; i < 32; ++i)
        bytes.push_back(static_cast<char>(i == 0 ? 0xAB : i == 1 ? 0x0A
                : i == 31                                        ? 0xFF
                                                                 : i));
    // Started after the launch, so it holds only what the delivery of the token logs.
    core::LogCapture log;
    ASSERT_TRUE(push::UserNotificationCenter::current().deliverDeviceToken(bytes));

    auto stored = LPUserDefaults::valueWithKey("deviceToken");
    ASSERT_TRUE(stored.is_string());
    std::string text = stored.get<std::string>();
    // Two digits for each of the 32 bytes.
    EXPECT_EQ(text.size(), 64u);
    // Bytes 0xAB, 0x0A and 0x02 in this order: a missing zero would give "aba2", and swapped bytes
    // would give another prefix.
    EXPECT_EQ(text.substr(0, 6), "ab0a02");
    EXPECT_EQ(text.substr(62), "ff");
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(push::PushService::shared().deviceToken(), bytes) << "the push service gets the token unchanged";
    // The delegate may log that a token came, but a line starting with deviceToken must not
    // contain the token itself.
    for (auto& line : log.lines()) {
        if (line.rfind("deviceToken", 0) == 0) {
            EXPECT_EQ(line.find(text), std::string::npos) << line;
        }
    }

    // Only the first 32 bytes count.
    std::string expected;
    for (int i = 0; i < 32; ++i)
        expected += "01";
    // Of the 40 bytes given, the last 8 are ignored, which leaves 32 times "01", or 64 characters.
    EXPECT_EQ(AppDelegate::deviceTokenText(std::string(40, '\x01')), expected);
}

// The app's own data travels as JSON text under the "json" key of userInfo, not as separate
// entries, so the receiver has to parse it and must cope with text that does not parse.
push::Notification pushWithJson(const std::string& json)
{
    push::Notification n;
    n.content.title = "组队邀请";
    n.content.userInfo["json"] = json;
    return n;
}

// Type 1 marks an invitation. The password is there so that the log can be searched for it.
const char* kInvitation = R"({"type":1,"userUid":"u77","code":"ABC123","password":"s3cret-pw","distance":"1.5"})";

TEST_F(AppStart, ForegroundInvitationWhileSignedInIsKeptAndDotted)
{
    // Signing in before the launch gives the app its shell, whose tab bar is needed for the dot.
    signIn("13900001111");
    launch();
    core::LogCapture log;
    auto options = push::UserNotificationCenter::current().presentInForeground(pushWithJson(kInvitation));

    ASSERT_TRUE(options);
    EXPECT_EQ(*options, push::kNotificationSound | push::kNotificationAlert);
    // Both sides are parsed before comparing, so key order and spacing in the stored text do not
    // matter. The key ends in the phone of the signed-in user.
    EXPECT_EQ(core::parseJson(core::textOf(LPUserDefaults::valueWithKey("Notification13900001111"))), core::parseJson(kInvitation));
    EXPECT_EQ(LPUserDefaults::valueWithKey("showNotificationTips"), "1");
    // The dot is found by its view tag, base plus 1; the tap test looks for the same tag to see it
    // removed.
    EXPECT_TRUE(AppDelegate::shared()->mainTabBarController->tabBar().viewWithTag(kTabBarBadgeTagBase + 1));
    EXPECT_FALSE(push::PushService::shared().foregroundAlertEnabled());
    EXPECT_EQ(push::PushService::shared().handledNotifications().size(), 1u);
    // Only the type of the push is logged, never the payload.
    EXPECT_TRUE(log.contains("应用处于前台时的远程推送接受=type 1"));
    EXPECT_FALSE(log.contains("s3cret-pw")) << "an invitation carries a password";
}

TEST_F(AppStart, ForegroundPushOfAnotherTypeOnlySetsTheMessageTip)
{
    signIn("13900001111");
    launch();
    // Type 3 is no invitation: the general tip is set, but no payload is stored and no dot
    // appears.
    push::UserNotificationCenter::current().presentInForeground(pushWithJson(R"({"type":3})"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("showNotificationTips"), "1");
    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null());
    EXPECT_FALSE(AppDelegate::shared()->mainTabBarController->tabBar().viewWithTag(kTabBarBadgeTagBase + 1));

    // A payload that does not parse has no type: nothing stored.
    push::UserNotificationCenter::current().presentInForeground(pushWithJson("{not json"));
    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null());
}

TEST_F(AppStart, PushTextThatIsNotUtf8NeverStopsTheApp)
{
    signIn("13900001111");
    launch();
    // Raw bytes that are no UTF-8 inside the payload, a lone surrogate escape, and a field of
    // the notification itself: each is stored or dropped, and the app goes on.
    auto bad = pushWithJson("{\"type\":1,\"userUid\":\"u77\",\"code\":\"AB\xff\xfe\",\"password\":\"pw\"}");
    // 0xC3 announces a two-byte character, but 0x28 is no continuation byte, so the pair is
    // invalid.
    bad.content.userInfo["title"] = "\xc3\x28";
    // The byte 0xFF does not occur in UTF-8 at all.
    bad.content.title = "\xff";
    EXPECT_TRUE(push::UserNotificationCenter::current().presentInForeground(bad));
    // The raw string passes the escape on unchanged, so the JSON parser itself meets half of a
    // surrogate pair.
    EXPECT_TRUE(push::UserNotificationCenter::current().presentInForeground(pushWithJson(R"({"type":1,"code":"\ud800"})")));
    // Runs work the handlers may have queued, so that a failure there would show up inside this
    // test.
    core::RunLoop::main().runPending();
    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null()) << "a payload that does not parse has no type";

    // A raw store of such text keeps the rest readable.
    LPUserDefaults::saveValue(std::string("\xff\xfe邀请"), "Notification13900001111");
    // Looks only for the readable part, leaving open what becomes of the two invalid bytes.
    EXPECT_NE(core::textOf(LPUserDefaults::valueWithKey("Notification13900001111")).find("邀请"), std::string::npos);
    EXPECT_TRUE(AppDelegate::shared()->mainTabBarController);
}

TEST_F(AppStart, ForegroundInvitationWhileSignedOutStoresNothing)
{
    // The phone is known but no LoginStatus is stored, so a storage key could be built; it is the
    // missing status that prevents storing.
    LPUserDefaults::saveValue("13900001111", "userPhone");
    launch();
    auto options = push::UserNotificationCenter::current().presentInForeground(pushWithJson(kInvitation));
    ASSERT_TRUE(options);
    EXPECT_EQ(*options, push::kNotificationSound | push::kNotificationAlert) << "the banner still shows";
    EXPECT_EQ(push::UserNotificationCenter::current().presentedBanners().size(), 1u);
    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null());
    EXPECT_TRUE(LPUserDefaults::valueWithKey("showNotificationTips").is_null());
}

TEST_F(AppStart, TapOnANotificationClearsTheInvitation)
{
    signIn("13900001111");
    launch();
    push::UserNotificationCenter::current().presentInForeground(pushWithJson(kInvitation));
    ui::Application::shared().setApplicationIconBadgeNumber(5);
    auto& bar = AppDelegate::shared()->mainTabBarController->tabBar();
    // Makes sure the dot exists first; otherwise its absence after the tap would prove nothing.
    ASSERT_TRUE(bar.viewWithTag(kTabBarBadgeTagBase + 1));

    core::LogCapture log;
    push::NotificationResponse tap;
    // The tapped notification is of type 2, not the invitation itself: a tap clears the stored
    // invitation whatever type was tapped.
    tap.notification = pushWithJson(R"({"type":2})");
    EXPECT_TRUE(push::UserNotificationCenter::current().tap(tap)) << "the completion is called";

    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null());
    EXPECT_FALSE(bar.viewWithTag(kTabBarBadgeTagBase + 1));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(log.contains("处理后台点击通知的代理方法=type 2"));
}

// With the sign-in entry as the root there is no tab bar controller, so the clearing must work
// without a bar to take the dot from.
TEST_F(AppStart, TapWhileTheSignInEntryIsTheRootStillClears)
{
    LPUserDefaults::saveValue("13900001111", "userPhone");
    // Stored by hand, because a push received while signed out would not be kept.
    LPUserDefaults::saveValue(kInvitation, "Notification13900001111");
    launch();
    ui::Application::shared().setApplicationIconBadgeNumber(2);
    push::NotificationResponse tap;
    tap.notification = pushWithJson(kInvitation);
    EXPECT_TRUE(push::UserNotificationCenter::current().tap(tap));
    EXPECT_TRUE(LPUserDefaults::valueWithKey("Notification13900001111").is_null());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

// Records the payment notifications in the order they arrive. The observers capture this, so an
// object must stay where it was built and must not be copied or moved. The tokens are kept for as
// long as the recording lasts.
struct Posted {
    std::vector<std::string> names;
    std::string failureText;
    std::vector<core::ObserverToken> tokens;
    Posted()
    {
        for (const char* name : { "WechatPaymentSuccess", "WechatPaymentCancel", "WechatPaymentFailure" })
            tokens.push_back(core::NotificationCenter::defaultCenter().addObserver(name, [this](const core::Notification& n) {
                names.push_back(n.name);
                // Only a notification whose object is a string changes the text; for others the
                // pointer is null and the earlier text stays.
                if (auto* text = n.objectAs<std::string>())
                    failureText = *text;
            }));
    }
};

TEST_F(AppStart, OpenedURLsAndUniversalLinksGoToWeChat)
{
    launch();
    Posted posted;
    auto& application = ui::Application::shared();
    EXPECT_TRUE(application.deliverOpenURL(wechat::WeChatApi::paymentResponseURL("wx5f0a", 0)));
    EXPECT_TRUE(posted.names.empty()) << "posted from the main queue, not at once";
    core::RunLoop::main().runPending();
    EXPECT_EQ(posted.names, std::vector<std::string>({ "WechatPaymentSuccess" }));

    // Another scheme is answered YES and goes nowhere.
    EXPECT_TRUE(application.deliverOpenURL("https://example.com/pay/?ret=0"));
    // A payment URL with the scheme of a different app id is ignored just like a web address.
    EXPECT_TRUE(application.deliverOpenURL("wx999://pay/?ret=0"));
    // Three URLs were delivered, and only the first, with the registered id as its scheme, counts
    // as handled.
    EXPECT_EQ(wechat::WeChatApi::shared().handledURLCount(), 1);

    ui::UserActivity link;
    link.webpageURL = "https://links.example/app/wx5f0a/pay/?ret=-2";
    EXPECT_TRUE(application.deliverUserActivity(link));
    // Same form as the link above but on a host outside the registered universal link, so it is
    // refused.
    link.webpageURL = "https://other.example/wx5f0a/pay/?ret=0";
    EXPECT_FALSE(application.deliverUserActivity(link)) << "the SDK's answer is returned";
    core::RunLoop::main().runPending();
    // The recorder was not emptied in between: the refused link has added nothing to the success
    // and the cancel.
    EXPECT_EQ(posted.names, std::vector<std::string>({ "WechatPaymentSuccess", "WechatPaymentCancel" }));
}

// Code 0 posts success, -1 failure together with the error text, and -2 cancel. Codes -3 and -4
// post nothing, not even a failure, so a screen waiting for one of the three names hears nothing.
TEST_F(AppStart, WeChatPaymentCodesBecomeNotifications)
{
    auto& d = launch();
    struct Case {
        int code;
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { 0, "", { "WechatPaymentSuccess" } },
        { -1, "签名错误", { "WechatPaymentFailure" } },
        { -2, "", { "WechatPaymentCancel" } },
        { -3, "发送失败", {} },
        { -4, "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new recorder for every code, so names from the previous case do not count here.
        Posted posted;
        wechat::PayResponse response;
        response.errCode = c.code;
        response.errStr = c.text;
        d.onResp(response);
        // The notifications are posted from the main queue; without this the list would still be
        // empty.
        core::RunLoop::main().runPending();
        EXPECT_EQ(posted.names, c.expected);
        if (c.code == -1) {
            EXPECT_EQ(posted.failureText, "签名错误");
        }
    }
    Posted posted;
    // Carries code 0, which would pass for a successful payment if the kind of response were not
    // checked first.
    wechat::AuthResponse auth;
    auth.errCode = 0;
    d.onResp(auth);
    core::RunLoop::main().runPending();
    EXPECT_TRUE(posted.names.empty()) << "only payment responses count";
}

TEST_F(AppStart, SignInPromptAsksAndLeadsToTheSignInEntry)
{
    signIn("13900001111");
    auto& d = launch();
    auto* circle = dynamic_cast<FNCircleVC*>(d.mainTabBarController->barViewControllers[0]->topViewController());
    ASSERT_TRUE(circle);
    // Leaves out the animations of the launch, so a spring found below comes from the alert.
    ui::Animation::clearHistory();
    circle->showLoginAlertView();
    app.settle();

    for (const char* text : { "温馨提示", "此操作需要登录后才能操作呢", "再想想", "去登录" })
        EXPECT_TRUE(driver.shows(text)) << text;
    auto card = circle->alertView();
    EXPECT_EQ(card->frame().size, (ui::Size { 270, 150 }));
    EXPECT_EQ(card->layer().cornerRadius, 10);
    bool spring = false;
    for (auto& record : ui::Animation::history())
        spring = spring || (record.kind == ui::AnimationRecord::Kind::Spring && record.duration == 0.5);
    EXPECT_TRUE(spring) << "brought in with a 0.5 s spring";

    // The dimmed background does not close it.
    auto* container = card->superview();
    ASSERT_TRUE(container);
    // A point near the corner of the window, outside the 270 by 150 card, so the touch lands on
    // the dimmed background.
    EXPECT_TRUE(driver.raw().tapAt({ 10, 10 }));
    // Gives a closing animation time to finish; checking at once could still find the text of an
    // alert that is going away.
    app.advance(1);
    EXPECT_TRUE(driver.shows("此操作需要登录后才能操作呢"));

    // "再想想" closes it and changes nothing else.
    EXPECT_TRUE(driver.tap("再想想"));
    app.advance(1);
    app.settle();
    EXPECT_FALSE(driver.shows("此操作需要登录后才能操作呢"));
    // The very same shell is still the root, so declining has not rebuilt it.
    EXPECT_EQ(root(), d.mainTabBarController.get());

    // Shown again: the same card; "去登录" replaces the whole root with the sign-in entry.
    circle->showLoginAlertView();
    app.settle();
    EXPECT_EQ(circle->alertView(), card);
    EXPECT_TRUE(driver.tap("去登录"));
    app.advance(1);
    app.settle();
    // The root switch drops the shell. The plain pointer circle belonged to it and must not be
    // used from here on, while card is held by its own reference.
    EXPECT_FALSE(d.mainTabBarController);
    EXPECT_TRUE(rootScreenOfSignInEntry<FNLoginVC>());
    EXPECT_FALSE(driver.shows("此操作需要登录后才能操作呢"));
}

TEST_F(AppStart, PrivacyConsentAlertStoresTheAnswer)
{
    auto& d = launch();
    d.addAlertController();
    app.settle();
    EXPECT_TRUE(driver.shows("温馨提示(隐私合规示例)"));
    EXPECT_TRUE(driver.triggerAlertAction("不同意"));
    app.settle();
    // A refusal is stored as false, which differs from no value at all, so a given answer can be
    // told from a question never asked.
    EXPECT_EQ(storage::UserDefaults::standard().object("agreeStatus"), false);
    // The launch had already set the consent to agreed, so refusing has to take it back.
    EXPECT_FALSE(maps::MapPrivacy::shared().agreed());
    d.addAlertController();
    app.settle();
    // Asking again is possible after a refusal, and the later answer replaces the stored one.
    EXPECT_TRUE(driver.triggerAlertAction("同意"));
    app.settle();
    EXPECT_EQ(storage::UserDefaults::standard().object("agreeStatus"), true);
    EXPECT_TRUE(maps::MapPrivacy::shared().isCompliant());
}

// The shell's first tab loads the user, signs in to chat and uploads the push token, against the
// loopback app server.
class SignedInStart : public AppStart {
protected:
    void SetUp() override
    {
        AppStart::SetUp();
        // Needed for the chat sign-in, whose signature is checked below; it must be set before the
        // launch.
        core::Settings::set("FIRNA_IM_SECRET_KEY", "a1b5b84efae9de881a94f4a4df80cb4d1aa8cf1b356adefa2e18fd54f69300ab");
    }
    void TearDown() override
    {
        core::Settings::clear("FIRNA_IM_SECRET_KEY");
        AppStart::TearDown();
    }
};

TEST_F(SignedInStart, FirstTabLoadsTheUserSignsInToChatAndUploadsTheToken)
{
    // Replaces the short profile from SetUp. Its phone differs from the one signed in with and
    // levelSort is a number, so both conversions below can be seen.
    server.reply("POST", "/app/user/userInfo",
        R"({"status":200,"msg":"","data":{"userUid":"u1001","name":"雪友","avatar":"https://img.example/a.png","levelSort":3,"phone":"13900002222"}})");
    signIn("13900001111");
    LPUserDefaults::saveValue("ab0a", "deviceToken");
    LPUserDefaults::saveValue("1", "deviceConnectStatus");
    launch();

    // The nickname is set only after the profile has loaded and chat has accepted the sign-in, so
    // waiting for it covers the earlier steps too.
    ASSERT_TRUE(app.pumpUntil([&] { return im::IMManager::shared().selfNickName() == "雪友"; }));
    auto user = ZKTools::shareInstance().UserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userUid, "u1001");
    // The number 3 from the reply is kept as text.
    EXPECT_EQ(user->levelSort, "3");
    // The profile's number has replaced 13900001111, the one stored before the launch.
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "13900002222");
    // It was stored as "1" before the launch, so the start has reset it.
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
    EXPECT_EQ(im::IMManager::shared().getLoginUser(), "u1001") << "the signature was accepted";
    EXPECT_EQ(im::IMManager::shared().selfFaceURL(), "https://img.example/a.png");

    ASSERT_TRUE(app.pumpUntil([&] { return server.requests("/app/user/setGpsToken").size() == 1; }));
    auto body = nlohmann::json::parse(server.requests("/app/user/setGpsToken")[0].body);
    EXPECT_EQ(body, nlohmann::json({ { "deviceToken", "ab0a" }, { "type", "ios" } }));
}

TEST_F(SignedInStart, WithoutATokenTheUploadSendsEmptyText)
{
    // Refuses the profile, which shows that the token upload does not depend on it.
    server.reply("POST", "/app/user/userInfo", R"({"status":500,"msg":"忙"})");
    signIn("13900001111");
    launch();
    // Waits for both requests, because the checks below concern the upload and the refused profile
    // alike.
    ASSERT_TRUE(app.pumpUntil([&] { return server.requests("/app/user/setGpsToken").size() == 1 && server.requests("/app/user/userInfo").size() == 1; }));
    auto body = nlohmann::json::parse(server.requests("/app/user/setGpsToken")[0].body);
    // The field is still sent when no token is stored, as empty text instead of null or a missing
    // key.
    EXPECT_EQ(body["deviceToken"], "");
    app.settle();
    EXPECT_FALSE(ZKTools::shareInstance().UserInfo()) << "a refused profile is not kept";
    // Without a profile there is no user id to sign in to chat with.
    EXPECT_EQ(im::IMManager::shared().getLoginStatus(), im::LoginStatus::LoggedOut);
}

TEST_F(SignedInStart, EveryActivationRunsTheVersionCheck)
{
    server.reply("POST", "/app/appVersion/getVersion", R"({"status":200,"msg":"","data":{"version":"1.0.0","status":0}})");
    signIn("13900001111");
    launch();
    ASSERT_TRUE(app.pumpUntil([&] { return server.requests("/app/appVersion/getVersion").size() == 1; }))
        << "the activation at launch";
    // The check asks at most once a day: a day later, the next activation asks again.
    app.settle();
    // One day and a minute on the virtual clock, just past the daily limit.
    app.advance(86400 + 60);
    // The app has to leave the active state first, so that becoming active again is a real change.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    ASSERT_TRUE(app.pumpUntil([&] { return server.requests("/app/appVersion/getVersion").size() == 2; }));
}

}
