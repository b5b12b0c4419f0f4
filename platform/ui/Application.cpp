/*
 * Keeps the one running application and passes system events to its delegate. A state change goes
 * in a fixed order: the new state is stored, the delegate is told, then the notification is
 * posted, so both kinds of listener read the new state. Windows are listed as raw pointers that
 * the application does not own, hence forgetWindow. An observer on the main run loop lays them
 * out, and touches are handed on to registered observers.
 */
#include "platform/ui/Application.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
    // Made on first use. The Application constructor runs inside this initialisation, so it must
    // not call shared() itself.
    std::unique_ptr<Application>& instance()
    {
        static std::unique_ptr<Application> app = std::make_unique<Application>();
        return app;
    }
    // Set while the old application is torn down, so that a reset() called from its delegate's or
    // windows' destruction does nothing.
    bool resetting = false;
}

Application::Application()
{
    static uint64_t next = 0;
    m_instanceId = ++next;
    m_turnObserver = core::RunLoop::main().addTurnObserver([this] { layoutWindows(); });
}

Application::~Application()
{
    // The observer's closure holds a bare this, so it has to go before the object does.
    core::RunLoop::main().removeTurnObserver(m_turnObserver);
    // Release the delegate (and its window) while this object still answers shared().
    auto delegate = std::move(m_delegate);
    delegate.reset();
}

Application& Application::shared() { return *instance(); }

void Application::reset()
{
    if (resetting)
        return;
    resetting = true;
    auto fresh = std::make_unique<Application>();
    std::swap(instance(), fresh);
    // The old application goes after the new one is in place, so windows that go with it
    // unregister from the new one harmlessly.
    fresh.reset();
    resetting = false;
}

void Application::layoutWindows()
{
    if (!View::takeLayoutRequest())
        return;
    // Layout may open or close windows, so the loop walks a copy and looks each pointer up in the
    // live list before using it. The reference below then holds the window through its own layout.
    auto windows = m_windows;
    for (Window* window : windows) {
        if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end() || !window->isShown())
            continue;
        auto keep = window->shared_from_this();
        window->layoutIfNeeded();
    }
}

void Application::setKeyWindow(Window* window)
{
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        m_windows.push_back(window);
    m_keyWindow = window;
}

// The key role passes to the window registered last: with A, B, C and C as key, forgetting C makes
// B the key window.
void Application::forgetWindow(Window* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_keyWindow == window)
        m_keyWindow = m_windows.empty() ? nullptr : m_windows.back();
}

// Asks only for a non-empty scheme: "mailto:x" passes, while ":x" and "x" do not.
bool Application::canOpenURL(const std::string& url) const
{
    auto colon = url.find(':');
    return colon != std::string::npos && colon > 0;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_opened.push_back(url);
    return true;
}

// A null delegate ends the launch before any window or activation. Otherwise a false answer from
// the delegate is only returned: the window is still shown and the app still becomes active.
bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options)
{
    m_delegate = std::move(delegate);
    if (!m_delegate)
        return false;
    if (!m_delegate->window)
        m_delegate->window = Window::create(Screen::bounds());
    auto keep = m_delegate;
    bool ok = keep->didFinishLaunchingWithOptions(*this, options);
    if (keep->window && !keep->window->isShown())
        keep->window->makeKeyAndVisible();
    becomeActive();
    return ok;
}

void Application::becomeActive()
{
    if (m_state == State::Active)
        return;
    m_state = State::Active;
    // A local reference, so the delegate outlives its callback even if that replaces it through
    // setDelegate.
    auto keep = m_delegate;
    if (keep)
        keep->applicationDidBecomeActive(*this);
    core::NotificationCenter::defaultCenter().post(DidBecomeActiveNotification);
}

void Application::resignActive()
{
    if (m_state != State::Active)
        return;
    m_state = State::Inactive;
    auto keep = m_delegate;
    if (keep)
        keep->applicationWillResignActive(*this);
    core::NotificationCenter::defaultCenter().post(WillResignActiveNotification);
}

void Application::enterBackground()
{
    resignActive();
    m_state = State::Background;
    auto keep = m_delegate;
    if (keep)
        keep->applicationDidEnterBackground(*this);
    core::NotificationCenter::defaultCenter().post(DidEnterBackgroundNotification);
}

// Does nothing unless in the background. It passes through Inactive, so listeners hear of the
// foreground before the activation.
void Application::enterForeground()
{
    if (m_state != State::Background)
        return;
    m_state = State::Inactive;
    auto keep = m_delegate;
    if (keep)
        keep->applicationWillEnterForeground(*this);
    core::NotificationCenter::defaultCenter().post(WillEnterForegroundNotification);
    becomeActive();
}

bool Application::deliverOpenURL(const std::string& url, const std::map<std::string, std::string>& options)
{
    auto keep = m_delegate;
    return keep ? keep->openURL(*this, url, options) : false;
}

bool Application::deliverUserActivity(const UserActivity& activity)
{
    auto keep = m_delegate;
    return keep ? keep->continueUserActivity(*this, activity) : false;
}

int Application::main(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options)
{
    shared().launch(std::move(delegate), options);
    core::RunLoop::main().run();
    return 0;
}

uint64_t Application::addTouchObserver(TouchObserver observer)
{
    uint64_t id = m_nextObserver++;
    m_touchObservers[id] = std::move(observer);
    return id;
}

void Application::removeTouchObserver(uint64_t id) { m_touchObservers.erase(id); }

// Walks a copy in the order of registration, as observers may add or remove others. One removed by
// an earlier observer is skipped for this touch; one added now first hears the next.
void Application::noteTouch(const Touch& touch, TouchPhase phase)
{
    auto observers = m_touchObservers;
    for (auto& [id, fn] : observers)
        if (fn && m_touchObservers.count(id))
            fn(touch, phase);
}

}
