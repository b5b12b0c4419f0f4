#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Application;
class Window;

using LaunchOptions = std::map<std::string, std::string>;

struct UserActivity {
    std::string activityType = "browsingWeb";
    std::string webpageURL;
};

// The app's delegate: launch, activation, opened URLs and the push token. The platform makes
// the window before launch and hands it over in `window`.
class ApplicationDelegate : public DelegateProtocol {
public:
    std::shared_ptr<Window> window;

    virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual bool openURL(Application&, const std::string& /*url*/, const std::map<std::string, std::string>& /*options*/) { return false; }
    virtual bool continueUserActivity(Application&, const UserActivity&) { return false; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& /*tokenBytes*/) { }
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& /*error*/) { }
};

// The running application: its delegate, its windows and the key window, the icon badge, the
// URLs it asked the system to open (recorded), and its activation state.
class Application {
public:
    static constexpr const char* DidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static constexpr const char* WillResignActiveNotification = "ApplicationWillResignActive";
    static constexpr const char* DidEnterBackgroundNotification = "ApplicationDidEnterBackground";
    static constexpr const char* WillEnterForegroundNotification = "ApplicationWillEnterForeground";
    // The system is short of memory: caches let go of what they can make again.
    static constexpr const char* DidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";
    // Opening this address opens the app's page of the system settings.
    static constexpr const char* OpenSettingsURLString = "app-settings:";

    enum class State { Active,
        Inactive,
        Background };

    static Application& shared();
    // A fresh application (tests): the old one, its delegate and its windows are released.
    static void reset();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

    Window* keyWindow() const { return m_keyWindow; }
    void setKeyWindow(Window* window);
    // Forgets a window that is going away.
    void forgetWindow(Window* window);
    const std::vector<Window*>& windows() const { return m_windows; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }

    // Records the address as opened by the system and answers whether it could be (any address
    // with a scheme).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return m_opened; }

    void registerForRemoteNotifications() { m_registeredForRemote = true; }
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }

    State applicationState() const { return m_state; }
    UserInterfaceStyle systemUserInterfaceStyle() const { return m_systemStyle; }
    void setSystemUserInterfaceStyle(UserInterfaceStyle style) { m_systemStyle = style; }

    // --- Life of the app
    // Makes the window, hands it to the delegate, runs its launch, shows the window (when the
    // launch did not) and makes the app active. Returns the launch's answer.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // The system handing the app a URL or a universal link.
    bool deliverOpenURL(const std::string& url, const std::map<std::string, std::string>& options = {});
    bool deliverUserActivity(const UserActivity& activity);
    // The program's entry: launch, then run the main loop on the real clock until it quits.
    static int main(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});

    // Observers of every finger's touch: told when it goes down (before the views hear it), when
    // it moves, and when it lifts or is taken (after the views heard it). A keyboard manager
    // closes the keyboard on a tap on plain background.
    using TouchObserver = std::function<void(const Touch&, TouchPhase)>;
    uint64_t addTouchObserver(TouchObserver observer);
    void removeTouchObserver(uint64_t id);
    void noteTouch(const Touch& touch, TouchPhase phase);

    Application();
    ~Application();
    // A number no other application object of this process had (services that attach to the
    // application tell a new one from an old one by it).
    uint64_t instanceId() const { return m_instanceId; }

    // Lays out every shown window whose views asked for it (the end of every turn of the main
    // loop does it).
    void layoutWindows();

private:
    uint64_t m_instanceId;
    uint64_t m_turnObserver = 0;
    std::shared_ptr<ApplicationDelegate> m_delegate;
    Window* m_keyWindow = nullptr;
    std::vector<Window*> m_windows;
    int m_badge = 0;
    std::vector<std::string> m_opened;
    bool m_registeredForRemote = false;
    State m_state = State::Inactive;
    UserInterfaceStyle m_systemStyle = UserInterfaceStyle::Light;
    std::map<uint64_t, TouchObserver> m_touchObservers;
    uint64_t m_nextObserver = 1;
};

}
