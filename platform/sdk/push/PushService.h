#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace push {

struct RegisterEntity {
    // kNotificationBadge | kNotificationSound | kNotificationAlert.
    int types = 0;
};

// Stand-in for the vendor push service: registration, the device token, foreground alerts and
// the notifications the app hands it. It records everything it was told.
class PushService {
public:
    using LaunchOptions = std::map<std::string, std::string>;

    static PushService& shared();
    static void install(std::shared_ptr<PushService> instance);

    void registerForRemoteNotificationConfig(const LaunchOptions& launchOptions, const RegisterEntity& entity,
        std::function<void(bool granted)> completion);
    // The token's bytes, as the platform delivered them.
    void registerDeviceToken(const std::string& tokenBytes);
    // Whether the service shows its own alert for a push received in the foreground.
    void setForegroundAlertEnabled(bool enabled) { m_foregroundAlert = enabled; }
    void handleRemoteNotification(const std::map<std::string, std::string>& userInfo);

    bool isRegistered() const { return m_registered; }
    int registeredTypes() const { return m_types; }
    const LaunchOptions& launchOptions() const { return m_launchOptions; }
    // The last token handed over (empty when none).
    const std::string& deviceToken() const { return m_token; }
    int deviceTokenCount() const { return m_tokenCount; }
    bool foregroundAlertEnabled() const { return m_foregroundAlert; }
    const std::vector<std::map<std::string, std::string>>& handledNotifications() const { return m_handled; }

private:
    bool m_registered = false;
    int m_types = 0;
    LaunchOptions m_launchOptions;
    std::string m_token;
    int m_tokenCount = 0;
    bool m_foregroundAlert = true;
    std::vector<std::map<std::string, std::string>> m_handled;
};

}
