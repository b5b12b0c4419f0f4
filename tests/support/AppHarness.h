#pragma once

#include "TestClock.h"

#include "platform/storage/AppFolders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace devserver {
class DevServer;
}

namespace testing_support {

// The application under test: a virtual clock, a fresh data folder, a fresh application with
// its window on a chosen screen model ("iPhone8" unless told: 375 × 667, no home indicator),
// and clean platform state (keyboard down, no animations recorded, an empty image cache).
// Everything is released when the test ends, before the clock and the folder go.
class AppHarness {
public:
    explicit AppHarness(const std::string& screenModel = "iPhone8");
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Launches with the given delegate (the app's own, in app tests). Without a launch, the
    // harness uses a plain delegate whose window is key and visible.
    bool launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const ui::LaunchOptions& options = {});
    ui::Window& window();

    // Makes a new T (constructed with `args`) the window's root and returns it.
    template <typename T, typename... Args>
    T& showRoot(Args&&... args)
    {
        auto screen = std::make_shared<T>(std::forward<Args>(args)...);
        setRoot(screen);
        return *screen;
    }
    // Makes a new T the root of a navigation stack that becomes the window's root.
    template <typename T, typename... Args>
    T& showInNavigation(Args&&... args)
    {
        auto screen = std::make_shared<T>(std::forward<Args>(args)...);
        setRoot(ui::NavigationController::create(screen));
        return *screen;
    }
    void setRoot(std::shared_ptr<ui::ViewController> root);
    // Makes a new T (configured first) the root of a new navigation stack, kept in `navigation`,
    // that becomes the window's root, and loads it.
    template <typename T>
    std::shared_ptr<T> openInNavigation(std::shared_ptr<ui::NavigationController>& navigation, const std::function<void(T&)>& configure = {})
    {
        auto screen = std::make_shared<T>();
        if (configure)
            configure(*screen);
        navigation = ui::NavigationController::create(screen);
        setRoot(navigation);
        settle();
        return screen;
    }

    // Time passes on the virtual clock; due work runs.
    void advance(double seconds) { time.advance(seconds); }
    // Runs what is due now and finishes pending screen transitions.
    void settle();
    // Waits in real time (bounded) for work from other threads, e.g. replies of a loopback server.
    bool pumpUntil(const std::function<bool()>& condition, double realSecondsBound = 10.0);

    // Lets every request in flight be answered and its handler run (a bounded real-time wait),
    // then lets the loading indicator fade (0.3 s on the clock).
    void waitForReplies();
    // Runs the main loop's work until `idle` (no reply in flight) holds after it, each wait
    // bounded in real time; false when a bound passed first.
    bool runUntilIdle(const std::function<bool()>& idle);

    std::string dump();
    const std::string& dataFolder() const { return data.path(); }

    VirtualTime time;
    storage::ScopedDataDirectory data;

private:
    std::shared_ptr<ui::ApplicationDelegate> m_plainDelegate;
};

// Ends a test's loopback server: lets held replies go, stops it, waits (bounded) for the
// transfers in flight, runs what they posted and resets the loading indicator.
void finishServer(devserver::DevServer& server);

// The driver with gtest answers: each action returns an AssertionResult whose message says
// what went wrong ("no visible view matches #LoginBtn", "... is covered by ...").
class ScreenDriver {
public:
    ::testing::AssertionResult tap(const std::string& selector) { return wrap(m_driver.tap(selector)); }
    ::testing::AssertionResult longPress(const std::string& selector) { return wrap(m_driver.longPress(selector)); }
    ::testing::AssertionResult type(const std::string& selector, const std::string& text) { return wrap(m_driver.type(selector, text)); }
    ::testing::AssertionResult paste(const std::string& selector, const std::string& text) { return wrap(m_driver.paste(selector, text)); }
    ::testing::AssertionResult deleteBackward(const std::string& selector, int count = 1) { return wrap(m_driver.deleteBackward(selector, count)); }
    ::testing::AssertionResult compose(const std::string& selector, const std::vector<std::string>& steps,
        std::optional<std::string> commit, const std::string& language = "zh-Hans")
    {
        return wrap(m_driver.compose(selector, steps, std::move(commit), language));
    }
    ::testing::AssertionResult pressReturn(const std::string& selector) { return wrap(m_driver.pressReturn(selector)); }
    ::testing::AssertionResult triggerAlertAction(const std::string& title) { return wrap(m_driver.triggerAlertAction(title)); }
    ::testing::AssertionResult swipe(const std::string& selector, ui::SwipeDirection d) { return wrap(m_driver.swipe(selector, d)); }
    ::testing::AssertionResult pan(const std::string& selector, ui::Point t) { return wrap(m_driver.pan(selector, t)); }
    ::testing::AssertionResult selectRow(const std::string& table, long section, long row) { return wrap(m_driver.selectRow(table, section, row)); }
    ::testing::AssertionResult selectItem(const std::string& collection, long section, long item) { return wrap(m_driver.selectItem(collection, section, item)); }
    ::testing::AssertionResult selectPickerRow(const std::string& picker, long component, long row)
    {
        return wrap(m_driver.selectPickerRow(picker, component, row));
    }
    ::testing::AssertionResult scroll(const std::string& selector, double dy) { return wrap(m_driver.scroll(selector, dy)); }
    ::testing::AssertionResult pullDown(const std::string& selector, double distance = 80) { return wrap(m_driver.pullDown(selector, distance)); }
    ::testing::AssertionResult scrollToBottom(const std::string& selector) { return wrap(m_driver.scrollToBottom(selector)); }

    ui::View* find(const std::string& selector) const { return m_driver.find(selector); }
    ui::View* findVisible(const std::string& selector) const { return m_driver.findVisible(selector); }
    template <typename T>
    T* findAs(const std::string& selector) const { return dynamic_cast<T*>(m_driver.findVisible(selector)); }
    bool exists(const std::string& selector) const { return m_driver.exists(selector); }
    bool shows(const std::string& text) const { return m_driver.shows(text); }
    // Whether a progress HUD (a toast) shows this text.
    bool showsToast(const std::string& text) const;

    void advance(double seconds) { m_driver.advance(seconds); }
    void settle() { m_driver.settle(); }
    std::string dump() const { return m_driver.dump(); }
    ui::Driver& raw() { return m_driver; }

private:
    static ::testing::AssertionResult wrap(const ui::DriverResult& r)
    {
        return r.ok ? ::testing::AssertionSuccess() << r.message : ::testing::AssertionFailure() << r.message;
    }
    ui::Driver m_driver;
};

// A test with the harness and the driver: `app` and `driver`.
class ScreenTest : public ::testing::Test {
protected:
    AppHarness app;
    ScreenDriver driver;
};

}
