/*
 * Resolves a named setting from two in-memory maps, with the process environment consulted between
 * them. One mutex guards both maps and is released around the environment lookup. Results are
 * returned as copies, so a caller holds no reference into a map that another thread may change.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace core {

namespace {
    std::mutex g_settingsMutex;
    std::map<std::string, std::string>& overrides()
    {
        static std::map<std::string, std::string> values;
        return values;
    }
    std::map<std::string, std::string>& defaults()
    {
        static std::map<std::string, std::string> values;
        return values;
    }
}

std::string Settings::value(const std::string& name)
{
    {
        std::lock_guard lock(g_settingsMutex);
        auto it = overrides().find(name);
        // Presence decides, not content: an override set to an empty string still hides the
        // environment and the default.
        if (it != overrides().end())
            return it->second;
    }
    if (const char* env = std::getenv(name.c_str()))
        return env;
    std::lock_guard lock(g_settingsMutex);
    auto it = defaults().find(name);
    return it != defaults().end() ? it->second : std::string();
}

void Settings::set(const std::string& name, const std::string& value)
{
    std::lock_guard lock(g_settingsMutex);
    overrides()[name] = value;
}

void Settings::clear(const std::string& name)
{
    std::lock_guard lock(g_settingsMutex);
    overrides().erase(name);
}

void Settings::setDefaults(std::map<std::string, std::string> values)
{
    std::lock_guard lock(g_settingsMutex);
    defaults() = std::move(values);
}

void Settings::clearAll()
{
    std::lock_guard lock(g_settingsMutex);
    overrides().clear();
}

}
