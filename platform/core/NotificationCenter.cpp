/*
 * Keeps a list of observers and calls the matching ones when a notification is posted. The center
 * owns the list through a shared Registry, while each ObserverToken holds a weak reference and an
 * id, so a token may outlive its center. One mutex in the Registry guards the list and the id
 * counter; handlers run with it released.
 */
#include "platform/core/NotificationCenter.h"

namespace core {

struct NotificationCenter::Registry {
    struct Observer {
        uint64_t id;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex;
    std::vector<Observer> observers;
    uint64_t nextId = 0;

    // Takes the mutex itself, as contains() does; it is not recursive, so neither may be called
    // with it held.
    void remove(uint64_t id)
    {
        std::lock_guard lock(mutex);
        std::erase_if(observers, [id](const Observer& o) { return o.id == id; });
    }
    bool contains(uint64_t id) const
    {
        std::lock_guard lock(mutex);
        for (auto& o : observers)
            if (o.id == id)
                return true;
        return false;
    }
};

ObserverToken::ObserverToken(std::weak_ptr<void> center, uint64_t id)
    : m_center(std::move(center))
    , m_id(id)
{
}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(other.m_id)
{
    // Id 0 marks an empty token: with it, the moved-from token's destructor leaves the observation
    // alone.
    other.m_id = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

ObserverToken::~ObserverToken()
{
    reset();
}

void ObserverToken::reset()
{
    if (m_id == 0)
        return;
    if (auto registry = std::static_pointer_cast<NotificationCenter::Registry>(m_center.lock()))
        registry->remove(m_id);
    m_id = 0;
    m_center.reset();
}

NotificationCenter::NotificationCenter()
    : m_registry(std::make_shared<Registry>())
{
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler)
{
    std::lock_guard lock(m_registry->mutex);
    // Counts up before use, so the first id is 1 and 0 stays free for empty tokens.
    uint64_t id = ++m_registry->nextId;
    m_registry->observers.push_back({ id, name, std::make_shared<Handler>(std::move(handler)) });
    return ObserverToken(std::static_pointer_cast<void>(m_registry), id);
}

void NotificationCenter::post(const Notification& notification)
{
    // Matches are copied under the lock and called without it, so a handler may post, add or
    // remove observers. The copy shares the handler, which stays alive even if its observer is
    // removed while it runs.
    std::vector<Registry::Observer> targets;
    {
        std::lock_guard lock(m_registry->mutex);
        for (auto& o : m_registry->observers)
            if (o.name.empty() || o.name == notification.name)
                targets.push_back(o);
    }
    for (auto& o : targets) {
        // An observer removed by an earlier handler of this post is not called.
        if (!m_registry->contains(o.id))
            continue;
        (*o.handler)(notification);
    }
}

void NotificationCenter::post(const std::string& name, std::any object, std::map<std::string, std::any> userInfo)
{
    post(Notification { name, std::move(object), std::move(userInfo) });
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_registry->mutex);
    size_t n = 0;
    // Exact match only: an observer of every name (registered with an empty one) is not counted
    // under "x".
    for (auto& o : m_registry->observers)
        if (o.name == name)
            ++n;
    return n;
}

}
