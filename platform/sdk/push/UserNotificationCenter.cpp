/*
 * Passes injected platform events on to their receiver: token and registration errors go to the
 * application's delegate, foreground notifications and taps to the centre's own delegate, which is
 * held weakly. The return value reports whether a receiver was there or, for the last two, what it
 * answered before its call returned.
 */
#include "platform/sdk/push/UserNotificationCenter.h"

#include "platform/core/Log.h"
#include "platform/ui/Application.h"

namespace push {

namespace {
    std::shared_ptr<UserNotificationCenter>& slot()
    {
        static std::shared_ptr<UserNotificationCenter> instance = std::make_shared<UserNotificationCenter>();
        return instance;
    }
}

UserNotificationCenter& UserNotificationCenter::current()
{
    return *slot();
}

void UserNotificationCenter::install(std::shared_ptr<UserNotificationCenter> instance)
{
    slot() = instance ? std::move(instance) : std::make_shared<UserNotificationCenter>();
}

bool UserNotificationCenter::deliverDeviceToken(const std::string& tokenBytes)
{
    auto& application = ui::Application::shared();
    auto delegate = application.delegate();
    if (!application.isRegisteredForRemoteNotifications() || !delegate)
        return false;
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, tokenBytes);
    return true;
}

bool UserNotificationCenter::failRegistration(const std::string& error)
{
    auto& application = ui::Application::shared();
    auto delegate = application.delegate();
    if (!application.isRegisteredForRemoteNotifications() || !delegate)
        return false;
    delegate->didFailToRegisterForRemoteNotifications(application, error);
    return true;
}

std::optional<int> UserNotificationCenter::presentInForeground(const Notification& notification)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return std::nullopt;
    // On the heap and shared with the handler, because the delegate may keep the handler and call
    // it after this function has returned. Such a late answer changes neither the result nor the
    // banners.
    auto chosen = std::make_shared<std::optional<int>>();
    delegate->willPresentNotification(notification, [chosen](int options) {
        // The first answer counts; calling the handler again has no effect.
        if (!chosen->has_value())
            *chosen = options;
    });
    // Tests the alert bit alone: options 6 (sound and alert) record a banner, 3 (badge and sound)
    // do not.
    if (chosen->has_value() && (**chosen & kNotificationAlert))
        m_banners.push_back(notification);
    return *chosen;
}

bool UserNotificationCenter::tap(const NotificationResponse& response)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return false;
    auto done = std::make_shared<bool>(false);
    delegate->didReceiveNotificationResponse(response, [done]() { *done = true; });
    // Still false when the delegate put its completion off until later.
    return *done;
}

}
