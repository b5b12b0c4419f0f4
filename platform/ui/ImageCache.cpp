#include "platform/ui/ImageCache.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AppFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace ui {

namespace {
    std::shared_ptr<ImageCache>& instance()
    {
        static std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>();
        return cache;
    }

    std::string hashName(const std::string& url)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : url) {
            h ^= c;
            h *= 1099511628211ull;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx.img", static_cast<unsigned long long>(h));
        return buf;
    }
}

ImageCache& ImageCache::shared() { return *instance(); }

void ImageCache::install(std::shared_ptr<ImageCache> cache) { instance() = cache ? std::move(cache) : std::make_shared<ImageCache>(); }

void ImageCache::setAddressPolicy(AddressPolicy policy)
{
    std::lock_guard lock(m_mutex);
    m_policy = std::move(policy);
}

void ImageCache::setFetcher(Fetcher fetcher)
{
    std::lock_guard lock(m_mutex);
    m_fetcher = std::move(fetcher);
}

void ImageCache::setDiskFolder(const std::string& folder)
{
    std::lock_guard lock(m_mutex);
    m_folder = folder;
}

std::string ImageCache::folderLocked() const
{
    if (!m_folder.empty())
        return m_folder;
    return (fs::path(storage::AppFolders::cacheDirectory()) / "ImageCache").string();
}

std::string ImageCache::diskFolder() const
{
    std::lock_guard lock(m_mutex);
    return folderLocked();
}

std::string ImageCache::pathFor(const std::string& url) const
{
    return (fs::path(folderLocked()) / hashName(url)).string();
}

ImagePtr ImageCache::imageFromMemory(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_memory.find(url);
    return it == m_memory.end() ? nullptr : it->second;
}

ImagePtr ImageCache::imageFromCache(const std::string& url)
{
    if (auto image = imageFromMemory(url))
        return image;
    std::lock_guard lock(m_mutex);
    auto path = pathFor(url);
    if (path.empty())
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto image = Image::fromData(bytes.str());
    if (image)
        m_memory[url] = image; // the next look finds it in memory
    return image;
}

bool ImageCache::store(const std::string& url, const std::string& bytes)
{
    auto image = Image::fromData(bytes);
    if (!image || url.empty())
        return false;
    std::lock_guard lock(m_mutex);
    m_memory[url] = image;
    auto path = pathFor(url);
    if (!path.empty()) {
        std::error_code ec;
        fs::create_directories(folderLocked(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return true;
}

void ImageCache::loadImage(const std::string& url, Completion completion)
{
    auto post = [completion](ImagePtr image, bool ok) {
        if (completion)
            core::RunLoop::main().post([completion, image, ok] { completion(image, ok); });
    };
    if (url.empty())
        return post(nullptr, false);
    AddressPolicy policy;
    {
        std::lock_guard lock(m_mutex);
        policy = m_policy;
    }
    if (policy && !policy(url)) {
        core::log("picture address refused: %s", url.c_str());
        return post(nullptr, false);
    }
    if (auto image = imageFromCache(url))
        return post(image, true);
    Fetcher fetcher;
    {
        std::lock_guard lock(m_mutex);
        auto& waiting = m_waiting[url];
        waiting.push_back(std::move(completion));
        if (waiting.size() > 1)
            return; // a fetch of this address is under way
        fetcher = m_fetcher;
    }
    if (!fetcher)
        return finish(url, nullptr, {});
    std::weak_ptr<ImageCache> weak = instance();
    ImageCache* self = this;
    fetcher(url, [weak, self, url](bool ok, std::string bytes) {
        core::RunLoop::main().post([weak, self, url, ok, bytes = std::move(bytes)] {
            auto strong = weak.lock();
            if (!strong || strong.get() != self)
                return; // the cache was replaced meanwhile
            ImagePtr image = ok ? Image::fromData(bytes) : nullptr;
            self->finish(url, image, image ? bytes : std::string());
        });
    });
}

void ImageCache::finish(const std::string& url, ImagePtr image, const std::string& bytes)
{
    if (image)
        store(url, bytes);
    else
        core::log("image load failed: %s", url.c_str());
    std::vector<Completion> waiting;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_waiting.find(url);
        if (it != m_waiting.end()) {
            waiting = std::move(it->second);
            m_waiting.erase(it);
        }
    }
    for (auto& c : waiting)
        if (c)
            core::RunLoop::main().post([c, image] { c(image, image != nullptr); });
}

uint64_t ImageCache::diskSize() const
{
    std::lock_guard lock(m_mutex);
    uint64_t total = 0;
    std::error_code ec;
    std::string folder = folderLocked();
    if (!fs::is_directory(folder, ec))
        return 0;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".img")
            total += entry.file_size(ec);
    return total;
}

size_t ImageCache::diskCount() const
{
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    std::error_code ec;
    std::string folder = folderLocked();
    if (!fs::is_directory(folder, ec))
        return 0;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".img")
            ++n;
    return n;
}

void ImageCache::clearDisk(std::function<void()> completion)
{
    {
        std::lock_guard lock(m_mutex);
        std::error_code ec;
        std::string folder = folderLocked();
        if (fs::is_directory(folder, ec)) {
            for (const auto& entry : fs::directory_iterator(folder, ec))
                if (entry.is_regular_file(ec) && entry.path().extension() == ".img")
                    fs::remove(entry.path(), ec);
        }
    }
    if (completion)
        core::RunLoop::main().post(std::move(completion));
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    m_memory.clear();
}

}
