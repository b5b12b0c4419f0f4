/*
 * Holds the one installed page factory behind a mutex; make calls a copy of it.
 */
#include "platform/render/PageLayout.h"

#include <mutex>

namespace web {

namespace {
    std::mutex g_mutex;
    PageLayout::Factory& factory()
    {
        static PageLayout::Factory installed;
        return installed;
    }
}

void PageLayout::setFactory(Factory made)
{
    std::lock_guard lock(g_mutex);
    factory() = std::move(made);
}

std::unique_ptr<PageLayout> PageLayout::make(const std::string& html, const std::string& baseURL)
{
    Factory made;
    {
        // Copied under the lock, then called without it, so the factory may itself call back here
        // without deadlock.
        std::lock_guard lock(g_mutex);
        made = factory();
    }
    return made ? made(html, baseURL) : nullptr;
}

}
