/*
 * Keeps an atomic byte total and, past the limit, has the pools drop pictures one at a time.
 * m_trimming is taken before m_mutex, and stays held while pools are called, so a pool must not
 * call trim(), setLimit() or detach() from oldestUse() or dropOldest().
 */
#include "platform/ui/PictureBudget.h"

#include <algorithm>

namespace ui {

PictureBudget& PictureBudget::shared()
{
    static PictureBudget* budget = new PictureBudget; // outlives the stores that detach at exit
    return *budget;
}

void PictureBudget::attach(Pool* pool)
{
    std::lock_guard lock(m_mutex);
    m_pools.push_back(pool);
}

void PictureBudget::detach(Pool* pool)
{
    // A trim under way may be asking this pool: wait for it.
    std::lock_guard trimming(m_trimming);
    std::lock_guard lock(m_mutex);
    std::erase(m_pools, pool);
}

void PictureBudget::charge(uint64_t bytes) { m_bytes.fetch_add(bytes); }

void PictureBudget::release(uint64_t bytes)
{
    uint64_t held = m_bytes.load();
    // Stops at 0 instead of wrapping round; a failed exchange reloads held and tries again.
    while (!m_bytes.compare_exchange_weak(held, held >= bytes ? held - bytes : 0)) { }
}

void PictureBudget::setLimit(uint64_t bytes)
{
    m_limit.store(bytes);
    trim();
}

void PictureBudget::trim()
{
    std::lock_guard trimming(m_trimming);
    while (m_bytes.load() > m_limit.load()) {
        std::vector<Pool*> pools;
        {
            std::lock_guard lock(m_mutex);
            pools = m_pools;
        }
        Pool* oldest = nullptr;
        uint64_t stamp = 0;
        for (Pool* pool : pools)
            if (auto use = pool->oldestUse(); use && (!oldest || *use < stamp)) {
                oldest = pool;
                stamp = *use;
            }
        // Ends the trim over the limit when nothing can go, rather than looping forever.
        if (!oldest || !oldest->dropOldest())
            return;
    }
}

}
