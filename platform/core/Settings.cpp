#include "platform/core/Settings.h"

#include "platform/core/BuildSettings.h"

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
}

std::string Settings::value(const std::string& name)
{
    {
        std::lock_guard lock(g_settingsMutex);
        auto it = overrides().find(name);
        if (it != overrides().end())
            return it->second;
    }
    if (const char* env = std::getenv(name.c_str()))
        return env;
    for (auto& entry : build_settings::kEntries)
        if (name == entry.name)
            return entry.value;
    return {};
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

void Settings::clearAll()
{
    std::lock_guard lock(g_settingsMutex);
    overrides().clear();
}

}
