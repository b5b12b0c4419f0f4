#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace core {

// Named settings with run-time overrides. Lookup order: an override set by Settings::set (tests,
// the runner), then the environment variable of the same name, then the default the program
// installed with setDefaults (its build-time values). The platform names no setting of its own:
// the program reads its names and hands the platform what they say (a TextSource, below).
class Settings {
public:
    static std::string value(const std::string& name);
    static void set(const std::string& name, const std::string& value);
    static void clear(const std::string& name);
    static void clearAll();
    // The values a name has when neither an override nor the environment sets it; replaces
    // the ones installed before.
    static void setDefaults(std::map<std::string, std::string> defaults);
};

// A text the platform reads each time it needs it, from wherever the program says (one of its
// settings, a fixed text in tests), so that a change made at run time takes effect. An empty
// source reads "".
using TextSource = std::function<std::string()>;

inline std::string read(const TextSource& source) { return source ? source() : std::string(); }

// A source that always reads `text`.
inline TextSource fixedText(std::string text)
{
    return [text = std::move(text)] { return text; };
}

// A process-wide configuration a platform class keeps (its text sources): set by the program at
// start, or by a test; read from any thread.
template <typename T>
class Configured {
public:
    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value {};
};

}
