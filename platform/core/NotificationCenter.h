#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

struct Notification {
    std::string name;
    // The sender or payload object (the platform's `object`); empty when none.
    std::any object;
    std::map<std::string, std::any> userInfo;

    // Convenience readers for the common cases.
    template <typename T>
    const T* objectAs() const { return std::any_cast<T>(&object); }
    template <typename T>
    const T* info(const std::string& key) const
    {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

class NotificationCenter;

// Removes its observation when destroyed. Move-only.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    explicit operator bool() const { return m_id != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<void> center, uint64_t id);
    std::weak_ptr<void> m_center;
    uint64_t m_id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    static NotificationCenter& defaultCenter();

    // Observes notifications called `name` (empty: every name). Keep the token for as long as
    // the observation should last.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);

    // Delivers synchronously, on the caller's thread, to the observers present when posting starts.
    void post(const Notification& notification);
    void post(const std::string& name, std::any object = {}, std::map<std::string, std::any> userInfo = {});

    size_t observerCount(const std::string& name) const;

private:
    friend class ObserverToken;
    struct Registry;
    std::shared_ptr<Registry> m_registry;
};

}
