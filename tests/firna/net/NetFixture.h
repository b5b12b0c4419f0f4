/*
 * Routes the app's requests to a local server for the length of one test and records what response
 * handlers were told. A test fires a call with a HandlerRecord's handler, then pumps the main loop
 * through waitFor or waitForRequests until the answer or the request is there. The hooks and
 * handlers point back into the test's objects, so TearDown lets open transfers finish before it
 * takes the hooks away.
 */
#pragma once

// A loopback app server with the app pointed at it, the application harness (virtual clock, fresh
// data folder, a key window) and a reachability monitor the test controls. Screen tests can
// follow the same steps.
#include "AppHarness.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/net/ApiClients.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/AppFolders.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

// What a handler was called with.
struct HandlerRecord {
    int calls = 0;
    bool success = false;
    core::Json result;

    // The returned handler keeps a pointer to this record, which must therefore stay in place
    // until the last reply. A repeated call raises the count and overwrites the success and result
    // of the one before.
    NetResponseHandle handle()
    {
        return [this](bool ok, const core::Json& value) {
            ++calls;
            success = ok;
            result = value;
        };
    }
};

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        // The server must be running before the app is pointed at it; if it cannot start, the test
        // body is not run.
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        net::Reachability::shared().reset();
        monitor = std::make_shared<MoninNet>();
        monitor->startMoninNet();
        NetAppHooks hooks;
        hooks.showOneClickLogin = [this] { ++signInEntries; };
        hooks.moninNet = [this] { return monitor; };
        NetRequestManager::installAppHooks(hooks);
        // Shorter than the 20 that the waits here allow, so a request stuck without an answer ends
        // by its own timeout first.
        NetRequestManager::initHttpManager().setTimeout(15);
    }

    void TearDown() override
    {
        // Let every transfer end while the test's handlers still exist.
        server.release();
        server.stop();
        core::RunLoop::main().pumpUntil([] { return NetRequestManager::initHttpManager().activeCount() == 0; }, 20);
        // Runs what the ended transfers left queued while the hooks are still installed.
        core::RunLoop::main().runPending();
        NetRequestManager::initHttpManager().setTimeout(15);
        NetRequestManager::installAppHooks({});
        net::Reachability::shared().reset();
        DSBaActivityView::reset();
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }

    // Gives false when the time runs out, so the result has to be asserted. More calls than asked
    // for also count as success.
    bool waitFor(const HandlerRecord& record, int calls = 1)
    {
        return core::RunLoop::main().pumpUntil([&] { return record.calls >= calls; }, 20);
    }
    bool waitForRequests(size_t count)
    {
        return core::RunLoop::main().pumpUntil([&] { return server.requestCount() >= count; }, 20);
    }
    void setOffline(bool offline)
    {
        net::Reachability::shared().setStatus(offline ? net::Reachability::Status::NotReachable : net::Reachability::Status::ViaWiFi);
    }
    // A reply that is kept back until the test releases it, which leaves the request open
    // meanwhile.
    static devserver::Reply held(const std::string& body, const std::string& gate = {}, int status = 200)
    {
        auto reply = devserver::Reply::json(body, status);
        reply.held = true;
        reply.gate = gate;
        return reply;
    }
    static int64_t showTimes() { return DSBaActivityView::currentShowTimes(); }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    devserver::DevServer server;
    std::shared_ptr<MoninNet> monitor;
    int signInEntries = 0;
};
