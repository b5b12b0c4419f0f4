#include "AppHarness.h"

#include "FakeServer.h"
#include "StandIns.h"

#include "platform/sdk/player/Player.h"

#include "tools/devserver/DevServer.h"

#include "firna/app/AppClassRegistry.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Dump.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace testing_support {

namespace {
    // Process-wide state of the app that one test could leave to the next: requests in flight (their
    // completions would land in the next test), settings set at run time, and every stand-in and
    // service a test can replace (the loading indicator's count, the current user and bound
    // helmet among them).
    void cleanApp()
    {
        // Nothing of the last test runs any more: its waiting work is dropped, its transfers are
        // cancelled and waited for (without running what they post), and their completions dropped.
        core::RunLoop::main().reset();
        NetRequestManager::cancelAllRequest();
        for (int i = 0; i < 2000 && net::HttpClient::totalActiveCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        core::RunLoop::main().reset();
        core::Settings::clearAll();
        resetStandIns();
    }

    // Movies at addresses off this machine are never fetched in tests: the demo movie stands for them.
    void keepMoviesLocal()
    {
        player::PlaybackEngine::setDefaultLoader([](const std::string& url, auto done) {
            const bool remote = (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && url.find("://127.0.0.1") == std::string::npos
                && url.find("://localhost") == std::string::npos;
            if (!remote)
                return player::PlaybackEngine::fetch(url, std::move(done));
            std::ifstream in(devserver::DevServer::demoDir() + "/video/ski.mp4", std::ios::binary);
            player::PlaybackEngine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            core::RunLoop::main().post([done, bytes = std::move(bytes)]() mutable { done(std::move(bytes), ""); });
        });
    }

    void cleanPlatform()
    {
        keepMoviesLocal();
        ui::ViewController::discardPendingTransitions();
        // Once more with the application gone: what its last screens left in the stand-ins.
        resetStandIns();
    }
}

AppHarness::AppHarness(const std::string& screenModel)
{
    cleanApp();
    ui::Application::reset();
    if (!ui::Screen::configureModel(screenModel))
        ui::Screen::reset();
    cleanPlatform();
    // The app as it is put together at start: screens made by name and the rooms' links.
    AppClassRegistry::registerAll();
}

AppHarness::~AppHarness()
{
    ui::ViewController::discardPendingTransitions();
    m_plainDelegate.reset();
    ui::Application::reset();
    cleanApp();
    cleanPlatform();
    ui::Screen::reset();
}

bool AppHarness::launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const ui::LaunchOptions& options)
{
    return ui::Application::shared().launch(std::move(delegate), options);
}

ui::Window& AppHarness::window()
{
    auto& application = ui::Application::shared();
    if (!application.delegate()) {
        m_plainDelegate = std::make_shared<ui::ApplicationDelegate>();
        application.launch(m_plainDelegate);
    }
    auto& delegate = application.delegate();
    if (!delegate->window) {
        delegate->window = ui::Window::create(ui::Screen::bounds());
        delegate->window->makeKeyAndVisible();
    }
    return *delegate->window;
}

void AppHarness::setRoot(std::shared_ptr<ui::ViewController> root)
{
    auto& w = window();
    w.setRootViewController(std::move(root));
    w.makeKeyAndVisible();
    w.layoutIfNeeded();
}

void AppHarness::settle()
{
    core::RunLoop::main().runPending();
    ui::ViewController::completePendingTransitions();
    core::RunLoop::main().runPending();
}

bool AppHarness::pumpUntil(const std::function<bool()>& condition, double realSecondsBound)
{
    return core::RunLoop::main().pumpUntil(condition, realSecondsBound);
}

std::string AppHarness::dump() { return ui::dump(window()); }

bool ScreenDriver::showsToast(const std::string& text) const
{
    for (ui::View* v : m_driver.findAll(text))
        for (ui::View* p = v; p; p = p->superview())
            if (dynamic_cast<hud::ProgressHud*>(p))
                return true;
    return false;
}

bool AppHarness::runUntilIdle(const std::function<bool()>& idle)
{
    auto& loop = core::RunLoop::main();
    for (int round = 0; round < 20; ++round) {
        loop.runPending();
        if (idle()) {
            loop.runPending();
            if (idle())
                return true;
        }
        if (!loop.pumpUntil(idle, 20))
            return false;
    }
    return true;
}

void AppHarness::waitForReplies()
{
    EXPECT_TRUE(runUntilIdle([] { return net::HttpClient::totalActiveCount() == 0 && FakeServer::runningInFlight() == 0; }))
        << "replies still in flight";
    settle();
    advance(0.3);
}

void finishServer(devserver::DevServer& server)
{
    server.release();
    server.stop();
    core::RunLoop::main().pumpUntil([] { return net::HttpClient::totalActiveCount() == 0; }, 20);
    core::RunLoop::main().runPending();
    DSBaActivityView::reset();
}

}
