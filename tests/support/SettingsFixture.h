#pragma once

// Screen tests of the settings screens, the version check, the agreement pages and the tutorial
// lists: the application harness (virtual clock, fresh data folder, a key window), a loopback app
// server the app talks to, and waiting for the replies in flight.
#include "AppHarness.h"

#include "FakeServer.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
    }

    void TearDown() override
    {
        server.release();
        server.stop();
        core::RunLoop::main().pumpUntil([this] { return NetRequestManager::initHttpManager().activeCount() == 0 && testing_support::inFlight(server) == 0; }, 20);
        core::RunLoop::main().runPending();
        DSBaActivityView::reset();
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
        core::Settings::clear("FIRNA_APP_VERSION");
        core::Settings::clear("FIRNA_APP_STORE_URL");
    }

    // Makes the screen the root of a navigation stack and loads it.
    template <typename T>
    std::shared_ptr<T> open(std::function<void(T&)> configure = {})
    {
        return app.openInNavigation<T>(navigation, configure);
    }

    // Lets every request in flight be answered and its handler run, then lets the loading
    // indicator fade (a quarter second on the clock; `fade` 0 lets no time pass).
    void waitForReplies(double fade = 0.3)
    {
        auto& http = NetRequestManager::initHttpManager();
        auto idle = [&] { return http.activeCount() == 0 && testing_support::inFlight(server) == 0; };
        ASSERT_TRUE(app.runUntilIdle(idle));
        if (fade > 0)
            app.advance(fade);
        app.settle();
    }

    // The JSON bodies of the requests to `path` ("/app/..."), in order.
    std::vector<core::Json> bodies(const std::string& path) const
    {
        std::vector<core::Json> out;
        for (const auto& request : server.requests(path))
            out.push_back(request.json());
        return out;
    }

    ui::ViewController* top() const { return navigation ? navigation->topViewController() : nullptr; }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<ui::NavigationController> navigation;
};

inline std::string okReply(const core::Json& data, const std::string& msg = "成功")
{
    return core::Json { { "status", 200 }, { "msg", msg }, { "data", data } }.dump();
}

inline std::string statusReply(int status, const std::string& msg)
{
    return core::Json { { "status", status }, { "msg", msg } }.dump();
}
