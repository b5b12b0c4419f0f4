#pragma once

// Screen tests of the mine area: the real application delegate launched signed in (or as a
// guest) against the recording fake of the app server, the mine tab's navigation stack to push screens on, and
// waiting for the replies in flight.
#include "AppHarness.h"
#include "ScreenViews.h"
#include "StandIns.h"

#include "FakeServer.h"
#include "firna/app/AppDelegate.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mine_test {

inline const char* const kProfile = R"({"userUid":"10001","levelName":"中级滑手","gender":"1","avatar":"","levelSort":"3",)"
                                    R"("name":"雪山飞狐","skill":"1","signature":"周末就去滑雪","sex":"1","phone":"13900001111"})";

inline std::string reply(int status, const std::string& msg, const std::string& data = "null")
{
    return "{\"status\":" + std::to_string(status) + ",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

class MineTest : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        testing_support::resetStandIns();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        core::Settings::set("FIRNA_IM_APP_ID", "1400000001");
        core::Settings::set("FIRNA_IM_SECRET_KEY", "a1b2c3d4e5f6a7b8c9d0a1b2c3d4e5f6a1b2c3d4e5f6a7b8c9d0a1b2c3d4e5f6");
        core::Settings::set("FIRNA_OSS_BUCKET", "korvindk");
        core::Settings::set("FIRNA_CARRIER_NAME", "");
        server.reply("POST", "/app/user/setGpsToken", reply(200, "ok"));
        server.reply("POST", "/app/user/userInfo", reply(200, "成功", kProfile));
    }

    void TearDown() override
    {
        server.release();
        server.stop();
        core::RunLoop::main().pumpUntil([this] { return net::HttpClient::totalActiveCount() == 0 && testing_support::inFlight(server) == 0; }, 20);
        core::RunLoop::main().runPending();
        for (const char* name : { "FIRNA_SERVER_URL", "FIRNA_OSS_URL", "FIRNA_IM_APP_ID", "FIRNA_IM_SECRET_KEY", "FIRNA_OSS_BUCKET",
                 "FIRNA_CARRIER_NAME", "FIRNA_CAMERA_AUTHORIZATION" })
            core::Settings::clear(name);
        testing_support::resetStandIns();
    }

    static void signIn(const std::string& phone = "13900001111")
    {
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-of-10001", "LoginToken");
        LPUserDefaults::saveValue(phone, "userPhone");
    }

    // Launches the app and opens the mine tab: signed in, or as a guest who chose to look around
    // from the sign-in entry.
    FNTabBarViewController& launch(bool signedIn = true)
    {
        if (signedIn)
            signIn();
        delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(app.launch(delegate));
        app.settle();
        if (!signedIn)
            delegate->showTabVc(0);
        app.settle();
        waitForReplies();
        auto& shell = *delegate->mainTabBarController;
        shell.setSelectedIndex(4);
        app.settle();
        waitForReplies();
        return shell;
    }

    ui::NavigationController& mineStack() { return *delegate->mainTabBarController->barViewControllers.at(4); }

    // Pushes `screen` on the mine tab's stack, lets it load and its first replies come in.
    template <typename T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen = std::make_shared<T>())
    {
        mineStack().pushViewController(screen, false);
        app.settle();
        waitForReplies();
        return screen;
    }

    // Lets every request in flight be answered and its handler run, then lets the loading
    // indicator fade and queued work run.
    void waitForReplies()
    {
        ASSERT_TRUE(app.runUntilIdle([this] { return net::HttpClient::totalActiveCount() == 0 && testing_support::inFlight(server) == 0; }));
        app.advance(0.3);
        app.settle();
    }

    // Toasts cover what they are shown on for a second (and their fade): lets them go.
    void letToastsPass()
    {
        app.advance(1.5);
        app.settle();
    }

    std::vector<core::Json> bodies(const std::string& path) const
    {
        std::vector<core::Json> out;
        for (const auto& request : server.requests(path))
            out.push_back(request.json());
        return out;
    }

    // A view of `screen` by identifier, shown or hidden; throws when there is none.
    template <typename T = ui::View>
    static T& named(ui::ViewController& screen, const std::string& identifier)
    {
        T* found = findViewNamed<T>(*screen.view(), identifier);
        if (!found)
            throw std::runtime_error("no view #" + identifier + " on " + screen.className());
        return *found;
    }

    ui::ViewController* root() { return app.window().rootViewController(); }
    bool rootIsShell() { return delegate && delegate->mainTabBarController && root() == delegate->mainTabBarController.get(); }
    static std::string stored(const std::string& key) { return core::textOf(LPUserDefaults::valueWithKey(key)); }

    testing_support::FakeServer server;
    std::shared_ptr<AppDelegate> delegate;
};

// What the app looked like when "LoginOutButtonClickEvent" was posted, and how often it was.
struct LogOutWitness {
    struct Moment {
        bool shellWasRoot = false;
        std::string loginStatus;
        bool tokenStored = false;
        bool toastShown = false;
    };
    std::vector<Moment> moments;
    core::ObserverToken token;

    template <typename Probe>
    void watch(Probe probe)
    {
        token = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent", [this, probe](const core::Notification&) {
            moments.push_back(probe());
        });
    }
};

}
