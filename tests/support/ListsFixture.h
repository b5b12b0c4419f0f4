#pragma once

// Screen tests of the lists: the application harness (virtual clock, fresh data folder, a key
// window), the app server the app talks to, and waiting for the replies in flight. The server is
// the recording fake (ListsScreenTest); a test whose point is the server or the wire takes the
// loopback server instead (ListsLoopbackTest).
#include "AppHarness.h"
#include "FakeServer.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// The process in Beijing time (a POSIX rule, no zone database needed) for the life of a test.
class ListsBeijingTime {
public:
    ListsBeijingTime()
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    ~ListsBeijingTime()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ListsBeijingTime(const ListsBeijingTime&) = delete;
    ListsBeijingTime& operator=(const ListsBeijingTime&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

template <typename Server>
class ListsScreenTestOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        // Uploads go to the same loopback server, through a client whose transfers we can wait for.
        core::Settings::set("FIRNA_OSS_BUCKET", "lists");
        objectStore = std::make_shared<objectstore::Client>("https://oss.example.test",
            std::make_shared<objectstore::CredentialProvider>("key-id", "key-secret"));
        server.requireObjectSignature("key-id", "key-secret");
        NetAppHooks hooks = NetRequestManager::appHooks();
        hooks.client = [this] { return objectStore; };
        NetRequestManager::installAppHooks(hooks);
    }

    void TearDown() override
    {
        server.release();
        server.stop();
        core::RunLoop::main().pumpUntil([this] { return transfers() == 0; }, 20);
        core::RunLoop::main().runPending();
        NetRequestManager::installAppHooks({});
        core::Settings::clear("FIRNA_OSS_BUCKET");
        DSBaActivityView::reset();
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }

    // Makes the screen the root of a navigation stack and loads it.
    template <typename T>
    std::shared_ptr<T> open(std::function<void(T&)> configure = {})
    {
        return app.openInNavigation<T>(navigation, configure);
    }

    // Lets every request in flight be answered and its handler run, then lets the loading
    // indicator fade (a quarter second on the clock).
    void waitForReplies()
    {
        ASSERT_TRUE(app.runUntilIdle([this] { return transfers() == 0; }));
        app.advance(0.3);
        app.settle();
    }

    // Requests and uploads under way.
    size_t transfers() const
    {
        return NetRequestManager::initHttpManager().activeCount() + (objectStore ? objectStore->http().activeCount() : 0)
            + testing_support::inFlight(server);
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

    ListsBeijingTime zone;
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    Server server;
    std::shared_ptr<objectstore::Client> objectStore;
    std::shared_ptr<ui::NavigationController> navigation;
};

using ListsScreenTest = ListsScreenTestOn<testing_support::FakeServer>;
using ListsLoopbackTest = ListsScreenTestOn<devserver::DevServer>;

// {"status":200,"msg":"成功","data":{"list":rows,"total":..,"pages":..}}
inline std::string pageReply(const core::Json& rows, int total = -1)
{
    core::Json data { { "list", rows }, { "total", std::to_string(total < 0 ? rows.size() : static_cast<size_t>(total)) }, { "pages", "1" } };
    return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump();
}

inline std::string statusReply(int status, const std::string& msg)
{
    return core::Json { { "status", status }, { "msg", msg } }.dump();
}
