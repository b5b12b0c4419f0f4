/*
 * Keeps event tallies by name in an object the whole process shares. Counting begins once start
 * has run; install swaps the shared object, and with it the counts and the started state.
 */
#include "platform/sdk/analytics/Analytics.h"

#include "platform/core/Log.h"

namespace analytics {

namespace {
    std::shared_ptr<Analytics>& slot()
    {
        static std::shared_ptr<Analytics> instance = std::make_shared<Analytics>();
        return instance;
    }
}

Analytics& Analytics::shared()
{
    return *slot();
}

// Null installs a fresh, unstarted instance, so shared() can dereference the slot without a check.
// A reference obtained from shared() before the swap stays valid only while something else owns
// the old instance.
void Analytics::install(std::shared_ptr<Analytics> instance)
{
    slot() = instance ? std::move(instance) : std::make_shared<Analytics>();
}

void Analytics::setLogEnabled(bool enabled)
{
    m_logEnabled = enabled;
    core::log("[Analytics] log %s", enabled ? "on" : "off");
}

void Analytics::start(const std::string& appKey, const std::string& channel)
{
    m_appKey = appKey;
    m_channel = channel;
    m_started = true;
    // The key itself stays out of the log.
    core::log("[Analytics] start (key %s, channel %s)", appKey.empty() ? "empty" : "set",
        channel.empty() ? "default" : channel.c_str());
}

void Analytics::event(const std::string& name)
{
    if (!m_started)
        return;
    ++m_events[name];
    if (m_logEnabled)
        core::log("[Analytics] event %s", name.c_str());
}

int Analytics::eventCount(const std::string& name) const
{
    auto it = m_events.find(name);
    return it == m_events.end() ? 0 : it->second;
}

}
