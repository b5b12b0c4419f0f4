#pragma once

// Sign-in screen tests: the application harness (virtual clock, fresh data folder, a key window),
// the recording fake of the app server the app talks to, a stored push token, fresh one-click and current-user
// services, and the log captured for the whole test.
#include "AppHarness.h"
#include "ScreenViews.h"
#include "StandIns.h"

#include "firna/app/AppDelegate.h"
#include "platform/sdk/analytics/Analytics.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/MapPrivacy.h"
#include "platform/sdk/push/PushService.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/sdk/wechat/WeChatApi.h"

#include "FakeServer.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace signin_test {

// A push token as the application delegate stores it.
inline const std::string kDeviceToken = "0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";

class SignInTest : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        testing_support::resetStandIns();
        if (!withAppDelegate)
            app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        server.reply("POST", "/app/user/setGpsToken", R"({"status":200,"msg":"ok"})");
        LPUserDefaults::saveValue(kDeviceToken, "deviceToken");
    }

    void TearDown() override
    {
        server.release();
        server.stop();
        core::RunLoop::main().pumpUntil([this] { return NetRequestManager::initHttpManager().activeCount() == 0 && testing_support::inFlight(server) == 0; }, 20);
        core::RunLoop::main().runPending();
        testing_support::resetStandIns();
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
        core::Settings::clear("FIRNA_CARRIER_NAME");
    }

    // Waits until `count` requests to `path` have arrived and every reply has been handled, then
    // lets the loading indicator fade (unless told not to let time pass).
    bool waitForReplies(const std::string& path, size_t count = 1, bool letTimePass = true)
    {
        bool arrived = app.pumpUntil([&] { return server.requests(path).size() >= count; }, 20);
        bool handled = app.pumpUntil([this] { return NetRequestManager::initHttpManager().activeCount() == 0 && testing_support::inFlight(server) == 0; }, 20);
        app.settle();
        if (letTimePass) {
            app.advance(0.3);
            app.settle();
        }
        return arrived && handled;
    }

    // Toasts take the touches of the view they cover while shown: lets them go (1 s and the fade).
    void letToastsPass()
    {
        app.advance(1.5);
        app.settle();
    }

    // The JSON body of the last request to `path` (null when none).
    core::Json lastBody(const std::string& path)
    {
        auto list = server.requests(path);
        return list.empty() ? core::Json() : list.back().json();
    }

    // The screen's views by identifier, shown or hidden.
    template <typename T = ui::View>
    T& named(const std::string& identifier) { return viewNamed<T>(driver, identifier); }
    ui::TextField& field(const std::string& identifier) { return named<ui::TextField>(identifier); }
    ui::Button& button(const std::string& identifier) { return named<ui::Button>(identifier); }
    ui::Label& label(const std::string& identifier) { return named<ui::Label>(identifier); }

    // A text toast anywhere in the window.
    bool toast(const std::string& text) const { return driver.showsToast(text); }

    static std::string stored(const std::string& key) { return core::textOf(LPUserDefaults::valueWithKey(key)); }
    static bool isStored(const std::string& key) { return !LPUserDefaults::valueWithKey(key).is_null(); }

    // Shows `screen` as the root of a navigation stack and keeps it.
    template <typename T>
    std::shared_ptr<T> showInStack(std::shared_ptr<T> screen)
    {
        app.setRoot(ui::NavigationController::create(screen));
        app.settle();
        return screen;
    }

    // Expects none of the secrets in the captured log.
    void expectLogFreeOf(const std::vector<std::string>& secrets)
    {
        std::string text = log.text();
        for (const auto& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << "logged: " << secret;
    }

    core::LogCapture log;
    testing_support::FakeServer server;
    // Set by fixtures that launch the application delegate (the harness then makes no plain one).
    bool withAppDelegate = false;
};

// The whole app: the application delegate launched (the sign-in entry as the root, by the stored
// state and the carrier), with fresh vendor stand-ins.
class SignInApp : public SignInTest {
protected:
    SignInApp() { withAppDelegate = true; }

    void SetUp() override
    {
        SignInTest::SetUp();
        server.reply("POST", "/app/user/userInfo", R"({"status":200,"msg":"","data":{"userUid":"u1","name":"雪友","phone":"13900001111"}})");
    }

    AppDelegate& launch()
    {
        delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(app.launch(delegate));
        app.settle();
        return *delegate;
    }

    ui::ViewController* root() { return app.window().rootViewController(); }
    ui::NavigationController* signInStack() { return dynamic_cast<ui::NavigationController*>(root()); }
    // The sign-in stack's root screen (null when the root is no sign-in stack or T is not its root).
    template <typename T>
    T* signInRoot()
    {
        auto* stack = signInStack();
        return stack && !stack->viewControllers().empty() ? dynamic_cast<T*>(stack->viewControllers().front().get()) : nullptr;
    }
    template <typename T>
    T* signInTop()
    {
        auto* stack = signInStack();
        return stack ? dynamic_cast<T*>(stack->topViewController()) : nullptr;
    }

    std::shared_ptr<AppDelegate> delegate;
};

}

// The sign-in paths as the app sends them: the code path is "/app/" + "/login/getCode".
inline constexpr const char* kLoginPath = "/app/login/oauth/login";
inline constexpr const char* kCodePath = "/app//login/getCode";
