#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace analytics {

// Stand-in for the analytics service: started once with the application key and a channel;
// afterwards it counts events (before the start they are dropped, as the service drops them).
class Analytics {
public:
    static Analytics& shared();
    static void install(std::shared_ptr<Analytics> instance);

    void setLogEnabled(bool enabled);
    // An empty channel means the default one.
    void start(const std::string& appKey, const std::string& channel);
    void event(const std::string& name);

    bool logEnabled() const { return m_logEnabled; }
    bool isStarted() const { return m_started; }
    const std::string& appKey() const { return m_appKey; }
    const std::string& channel() const { return m_channel; }
    int eventCount(const std::string& name) const;

private:
    bool m_logEnabled = false;
    bool m_started = false;
    std::string m_appKey;
    std::string m_channel;
    std::map<std::string, int> m_events;
};

}
