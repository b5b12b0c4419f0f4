#pragma once

#include <memory>

namespace ui {

// Base of every delegate and data-source interface. A view holds its delegate through a
// DelegateRef, which reads as null once the delegate object has been destroyed, so a view that
// outlives its screen never calls into freed memory. Works from constructors, where
// shared_from_this is not yet available.
class DelegateProtocol {
public:
    DelegateProtocol() = default;
    DelegateProtocol(const DelegateProtocol&) { }
    DelegateProtocol& operator=(const DelegateProtocol&) { return *this; }
    virtual ~DelegateProtocol() { *m_alive = false; }

    std::weak_ptr<bool> aliveFlag() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename I>
class DelegateRef {
public:
    DelegateRef() = default;
    DelegateRef(I* target) { reset(target); }
    DelegateRef& operator=(I* target)
    {
        reset(target);
        return *this;
    }

    void reset(I* target = nullptr)
    {
        m_ptr = target;
        m_alive = target ? static_cast<const DelegateProtocol*>(target)->aliveFlag() : std::weak_ptr<bool> {};
    }
    I* get() const
    {
        if (!m_ptr)
            return nullptr;
        auto alive = m_alive.lock();
        return alive && *alive ? m_ptr : nullptr;
    }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    I* m_ptr = nullptr;
    std::weak_ptr<bool> m_alive;
};

}
