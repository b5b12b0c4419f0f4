#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

// One byte budget for every picture the program keeps in memory: the image cache's memory store,
// the maps' decoded tiles and the renderer's decoded pictures all count what they hold here
// (decoded pictures at their pixel bytes). Past the limit the least recently used picture of
// any of them goes first, whichever store holds it.
class PictureBudget {
public:
    static constexpr uint64_t kDefaultLimit = 64ull << 20;
    static PictureBudget& shared();

    // A store of pictures that counts in the budget. Its calls come from any thread, never
    // while the budget's own lock is held.
    class Pool {
    public:
        virtual ~Pool() = default;
        // The use stamp (PictureBudget::nextUse) of its least recently used picture; nothing
        // when it holds none that it could let go.
        virtual std::optional<uint64_t> oldestUse() const = 0;
        // Lets that picture go (reporting the bytes through release()); false when it has none.
        virtual bool dropOldest() = 0;
    };

    void attach(Pool* pool);
    void detach(Pool* pool);

    // A stamp for a use, later uses larger.
    uint64_t nextUse() { return m_uses.fetch_add(1, std::memory_order_relaxed) + 1; }
    // A store took or let go of bytes. After taking, the store calls trim() once its own lock
    // is released.
    void charge(uint64_t bytes);
    void release(uint64_t bytes);
    // Brings the total within the limit, least recently used first.
    void trim();

    uint64_t bytes() const { return m_bytes.load(); }
    uint64_t limit() const { return m_limit.load(); }
    void setLimit(uint64_t bytes);

private:
    std::mutex m_mutex; // the pools
    std::mutex m_trimming; // one trim at a time
    std::vector<Pool*> m_pools;
    std::atomic<uint64_t> m_uses { 0 };
    std::atomic<uint64_t> m_bytes { 0 };
    std::atomic<uint64_t> m_limit { kDefaultLimit };
};

}
