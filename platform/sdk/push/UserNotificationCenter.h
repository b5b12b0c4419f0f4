#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace push {

// Authorisation and registration types, and foreground presentation options (bit masks).
enum : int {
    kNotificationBadge = 1,
    kNotificationSound = 2,
    kNotificationAlert = 4,
};

struct NotificationContent {
    std::string title;
    std::string body;
    // The payload's custom keys; a remote push of this app carries its data as JSON text under "json".
    std::map<std::string, std::string> userInfo;
};

struct Notification {
    std::string identifier;
    NotificationContent content;
    // True for a remote push, false for a local notification.
    bool isPushTrigger = true;
};

struct NotificationResponse {
    Notification notification;
    std::string actionIdentifier = "default";
};

// The notification centre's delegate: foreground presentation and taps.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void willPresentNotification(const Notification& notification, std::function<void(int options)> completionHandler) = 0;
    virtual void didReceiveNotificationResponse(const NotificationResponse& response, std::function<void()> completionHandler) = 0;
};

// Stand-in for the platform's notification centre. Tests and the runner inject what the platform
// would deliver: a device token (to the application delegate, once the application registered for
// remote notifications), a push while the app is in the foreground, a tap on a notification.
class UserNotificationCenter {
public:
    static UserNotificationCenter& current();
    static void install(std::shared_ptr<UserNotificationCenter> instance);

    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return m_delegate.lock(); }

    // Injection. Each returns false when nobody is there to receive the event.
    // The device token (its bytes) for the application's delegate; the application must have
    // registered for remote notifications.
    bool deliverDeviceToken(const std::string& tokenBytes);
    bool failRegistration(const std::string& error);
    // A notification arrives while the app is in the foreground. Gives the presentation options
    // the delegate chose, or nullopt when it did not answer (or there is no delegate).
    std::optional<int> presentInForeground(const Notification& notification);
    // The user taps a notification. True when the delegate called its completion.
    bool tap(const NotificationResponse& response);

    // What was shown: the notifications presented with a banner (alert option).
    const std::vector<Notification>& presentedBanners() const { return m_banners; }

private:
    std::weak_ptr<UserNotificationCenterDelegate> m_delegate;
    std::vector<Notification> m_banners;
};

}
