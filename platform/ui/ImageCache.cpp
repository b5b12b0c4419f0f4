#include "platform/ui/ImageCache.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/PictureBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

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

// The memory store as a pool of the pictures' budget.
class ImageCache::Budget : public PictureBudget::Pool {
public:
    explicit Budget(ImageCache& cache)
        : m_cache(cache)
    {
        PictureBudget::shared().attach(this);
    }
    ~Budget() override { PictureBudget::shared().detach(this); }
    std::optional<uint64_t> oldestUse() const override
    {
        std::lock_guard lock(m_cache.m_mutex);
        if (m_cache.m_uses.empty())
            return std::nullopt;
        return m_cache.m_memory.find(m_cache.m_uses.back())->second.stamp;
    }
    bool dropOldest() override
    {
        std::lock_guard lock(m_cache.m_mutex);
        if (m_cache.m_uses.empty())
            return false;
        m_cache.forgetLocked(m_cache.m_memory.find(m_cache.m_uses.back()));
        return true;
    }

private:
    ImageCache& m_cache;
};

// The disk store's files by age, kept on its queue once it first wrote to a folder.
struct ImageCache::Disk {
    std::atomic<uint64_t> limit { kDefaultDiskLimit };
    // Pictures handed to the queue and not yet written, by path: read from here meanwhile.
    std::mutex unwrittenMutex;
    std::map<std::string, std::pair<ImagePtr, int>> unwritten; // the picture, writes of it queued
    void queued(const std::string& path, const ImagePtr& image)
    {
        std::lock_guard lock(unwrittenMutex);
        auto& entry = unwritten[path];
        entry.first = image;
        ++entry.second;
    }
    void landed(const std::string& path)
    {
        std::lock_guard lock(unwrittenMutex);
        if (auto it = unwritten.find(path); it != unwritten.end() && --it->second.second <= 0)
            unwritten.erase(it);
    }
    ImagePtr unwrittenAt(const std::string& path)
    {
        std::lock_guard lock(unwrittenMutex);
        auto it = unwritten.find(path);
        return it == unwritten.end() ? nullptr : it->second.first;
    }
    // Touched on the queue only.
    std::string folder;
    uint64_t nextAge = 0;
    uint64_t bytes = 0;
    std::map<uint64_t, std::string> byAge; // oldest first: file names
    std::map<std::string, std::pair<uint64_t, uint64_t>> files; // name: age, size
    core::SerialOperationQueue queue;

    // Learns what the folder holds, oldest written first.
    void index(const std::string& wanted)
    {
        if (folder == wanted)
            return;
        folder = wanted;
        byAge.clear();
        files.clear();
        bytes = 0;
        nextAge = 0;
        std::error_code ec;
        std::vector<std::tuple<fs::file_time_type, std::string, uint64_t>> found;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".img")
                found.emplace_back(entry.last_write_time(ec), entry.path().filename().string(), entry.file_size(ec));
        std::sort(found.begin(), found.end());
        for (auto& [time, name, size] : found)
            add(name, size);
    }
    void add(const std::string& name, uint64_t size)
    {
        forget(name);
        const uint64_t age = nextAge++;
        byAge[age] = name;
        files[name] = { age, size };
        bytes += size;
    }
    void forget(const std::string& name)
    {
        auto it = files.find(name);
        if (it == files.end())
            return;
        bytes -= it->second.second;
        byAge.erase(it->second.first);
        files.erase(it);
    }
    // The oldest files go until the store is within its limit; the newest always stays.
    void trim()
    {
        while (bytes > limit.load() && byAge.size() > 1) {
            std::string name = byAge.begin()->second;
            std::error_code ec;
            fs::remove(fs::path(folder) / name, ec);
            forget(name);
        }
    }
};

ImageCache::ImageCache()
    : m_budget(std::make_unique<Budget>(*this))
    , m_disk(std::make_shared<Disk>())
{
    m_memoryWarning = core::NotificationCenter::defaultCenter().addObserver(Application::DidReceiveMemoryWarningNotification,
        [this](const core::Notification&) { clearMemory(); });
}

ImageCache::~ImageCache()
{
    m_budget.reset();
    waitForDisk();
    clearMemory();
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
    if (!fetcher) {
        m_fetcher = nullptr;
        return;
    }
    m_fetcher = [fetcher = std::move(fetcher)](const std::string& url, size_t, std::function<void(bool, std::string)> done) { fetcher(url, std::move(done)); };
}

void ImageCache::setBoundedFetcher(BoundedFetcher fetcher)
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
    if (it == m_memory.end())
        return nullptr;
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    it->second.stamp = PictureBudget::shared().nextUse();
    return it->second.image;
}

void ImageCache::forgetLocked(std::map<std::string, Held>::iterator it)
{
    m_memoryBytes -= it->second.cost;
    PictureBudget::shared().release(it->second.cost);
    m_uses.erase(it->second.use);
    m_memory.erase(it);
}

void ImageCache::holdLocked(const std::string& url, const ImagePtr& image)
{
    // A picture is costed by the bytes it keeps (its encoded data) and a little for itself.
    const uint64_t cost = image->data().size() + sizeof(Image);
    if (auto it = m_memory.find(url); it != m_memory.end())
        forgetLocked(it);
    if (cost > m_memoryLimit)
        return; // larger than the whole store: kept on disk only
    m_uses.push_front(url);
    m_memory[url] = Held { image, cost, PictureBudget::shared().nextUse(), m_uses.begin() };
    m_memoryBytes += cost;
    PictureBudget::shared().charge(cost);
    trimLocked();
}

void ImageCache::trimLocked()
{
    while (m_memoryBytes > m_memoryLimit && !m_uses.empty())
        forgetLocked(m_memory.find(m_uses.back()));
}

ImagePtr ImageCache::imageFromCache(const std::string& url)
{
    if (auto image = imageFromMemory(url))
        return image;
    ImagePtr image;
    {
        std::lock_guard lock(m_mutex);
        auto path = pathFor(url);
        if (path.empty())
            return nullptr;
        image = m_disk->unwrittenAt(path);
        if (!image) {
            auto bytes = storage::readWholeFile(path);
            if (!bytes)
                return nullptr;
            // A file that lost its end (or was changed) must not answer at every start: it goes,
            // and the picture is fetched again.
            if (!decodePicture(*bytes)) {
                std::error_code ec;
                fs::remove(path, ec);
                core::log("image cache: a damaged picture was dropped from the disk store");
                return nullptr;
            }
            image = Image::fromData(std::move(*bytes));
        }
        if (image)
            holdLocked(url, image); // the next look finds it in memory
    }
    PictureBudget::shared().trim();
    return image;
}

bool ImageCache::store(const std::string& url, const std::string& bytes)
{
    auto image = Image::fromData(bytes);
    if (!image || url.empty())
        return false;
    return storeImage(url, image);
}

bool ImageCache::storeImage(const std::string& url, const ImagePtr& image)
{
    {
        std::lock_guard lock(m_mutex);
        holdLocked(url, image);
        auto path = pathFor(url);
        if (!path.empty())
            writeToDisk(path, folderLocked(), image);
    }
    PictureBudget::shared().trim();
    return true;
}

void ImageCache::writeToDisk(const std::string& path, const std::string& folder, const ImagePtr& image)
{
    // Off the main thread and unflushed; whole or not at all: a full disk leaves the old file (or
    // none), never a cut one; the picture stays in memory and is fetched again next time.
    auto disk = m_disk;
    disk->queued(path, image);
    disk->queue.addOperation([disk, path, folder, image] {
        std::error_code ec;
        fs::create_directories(folder, ec);
        disk->index(folder);
        int code = 0;
        const bool ok = storage::writeFileAtomicallyUnsynced(path, image->data(), 0600, &code);
        disk->landed(path);
        if (!ok) {
            core::log("image cache: the picture could not be kept on disk (%s)", std::strerror(code));
            return;
        }
        disk->add(fs::path(path).filename().string(), image->data().size());
        disk->trim();
    });
}

void ImageCache::remove(const std::string& url)
{
    std::string path, folder;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_memory.find(url); it != m_memory.end())
            forgetLocked(it);
        path = pathFor(url);
        folder = folderLocked();
    }
    auto disk = m_disk;
    disk->queue.addOperation([disk, path, folder] {
        std::error_code ec;
        fs::remove(path, ec);
        if (disk->folder == folder)
            disk->forget(fs::path(path).filename().string());
    });
}

void ImageCache::loadImage(const std::string& url, Completion completion, size_t maxBytes)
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
    if (auto image = imageFromCache(url)) {
        if (!maxBytes || image->data().size() <= maxBytes)
            return post(image, true);
        remove(url); // kept before the bound: never shown, never kept again
        core::log("picture over its %zu-byte bound left out: %s", maxBytes, url.c_str());
        return post(nullptr, false);
    }
    BoundedFetcher fetcher;
    {
        std::lock_guard lock(m_mutex);
        auto& waiting = m_waiting[url];
        waiting.push_back(std::move(completion));
        if (waiting.size() > 1)
            return; // a fetch of this address is under way
        fetcher = m_fetcher;
    }
    if (!fetcher)
        return finish(url, nullptr);
    std::weak_ptr<ImageCache> weak = instance();
    ImageCache* self = this;
    fetcher(url, maxBytes, [weak, self, url, maxBytes](bool ok, std::string bytes) {
        if (ok && maxBytes && bytes.size() > maxBytes) {
            core::log("picture over its %zu-byte bound left out: %s", maxBytes, url.c_str());
            ok = false;
            bytes = std::string();
        }
        core::RunLoop::main().post([weak, self, url, ok, bytes = std::move(bytes)]() mutable {
            auto strong = weak.lock();
            if (!strong || strong.get() != self)
                return; // the cache was replaced meanwhile
            // Read once: the picture kept is the one handed on.
            ImagePtr image = ok ? Image::fromData(std::move(bytes)) : nullptr;
            self->finish(url, image);
        });
    });
}

void ImageCache::finish(const std::string& url, ImagePtr image)
{
    if (image)
        storeImage(url, image);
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

void ImageCache::waitForDisk() const { m_disk->queue.waitUntilAllOperationsAreFinished(); }

void ImageCache::setDiskLimit(uint64_t bytes)
{
    m_disk->limit = bytes;
    auto disk = m_disk;
    std::string folder = diskFolder();
    disk->queue.addOperation([disk, folder] {
        disk->index(folder);
        disk->trim();
    });
}

uint64_t ImageCache::diskLimit() const { return m_disk->limit; }

uint64_t ImageCache::diskSize() const
{
    waitForDisk();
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
    waitForDisk();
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
    waitForDisk(); // what was on its way is emptied too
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
    auto disk = m_disk;
    disk->queue.addOperation([disk] { disk->folder.clear(); }); // learnt again at the next write
    if (completion)
        core::RunLoop::main().post(std::move(completion));
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    PictureBudget::shared().release(m_memoryBytes);
    m_memory.clear();
    m_uses.clear();
    m_memoryBytes = 0;
}

void ImageCache::setMemoryLimit(uint64_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_memoryLimit = bytes;
    trimLocked();
}

uint64_t ImageCache::memoryLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_memoryLimit;
}

uint64_t ImageCache::memorySize() const
{
    std::lock_guard lock(m_mutex);
    return m_memoryBytes;
}

size_t ImageCache::memoryCount() const
{
    std::lock_guard lock(m_mutex);
    return m_memory.size();
}

}
