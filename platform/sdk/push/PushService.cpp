/*
 * Records what the app tells its push service: the registration, the device token and the
 * notifications passed in are kept in members for the getters to read back. Callers share one
 * instance, made on first use and replaceable through install().
 */
#include "platform/sdk/push/PushService.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace push {

namespace {
    std::shared_ptr<PushService>& slot()
    {
        static std::shared_ptr<PushService> instance = std::make_shared<PushService>();
        return instance;
    }
}

PushService& PushService::shared()
{
    return *slot();
}

void PushService::install(std::shared_ptr<PushService> instance)
{
    // Null puts a fresh default service in place. A reference taken from shared() earlier lives on
    // only if someone else owns the old instance.
    slot() = instance ? std::move(instance) : std::make_shared<PushService>();
}

void PushService::registerForRemoteNotificationConfig(const LaunchOptions& launchOptions, const RegisterEntity& entity,
    std::function<void(bool granted)> completion)
{
    m_registered = true;
    m_types = entity.types;
    m_launchOptions = launchOptions;
    core::log("[Push] register types %d", entity.types);
    if (completion)
        core::RunLoop::main().post([completion = std::move(completion)]() { completion(true); });
}

void PushService::registerDeviceToken(const std::string& tokenBytes)
{
    ++m_tokenCount;
    m_token = tokenBytes;
    core::logLine("[Push] device token registered");
}

void PushService::handleRemoteNotification(const std::map<std::string, std::string>& userInfo)
{
    m_handled.push_back(userInfo);
}

}
