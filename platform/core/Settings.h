#pragma once

#include <string>

namespace core {

// Build-time settings (cmake/Settings.cmake) with run-time overrides.
// Lookup order: an override set by Settings::set (tests, the runner), then the environment
// variable of the same name, then the value the build was configured with.
class Settings {
public:
    static std::string value(const std::string& name);
    static void set(const std::string& name, const std::string& value);
    static void clear(const std::string& name);
    static void clearAll();
};

}
