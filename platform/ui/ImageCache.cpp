/*
 * Answers picture requests by address from memory, then from disk, then through the fetcher.
 * loadImage() drives this: it asks the address policy, tries imageFromCache(), and otherwise
 * queues the completion and starts one fetch, whose result finish() stores and hands to everyone
 * waiting. The memory store is a map, a list of addresses with the latest used first, and a byte
 * total; the three have to change together. m_mutex guards all of the state, and folderLocked(),
 * pathFor(), holdLocked() and trimLocked() expect the caller to hold it.
 */
#include "platform/ui/ImageCache.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCodec.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace ui {

namespace {
    std::shared_ptr<ImageCache>& instance()
    {
        static std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>();
        return cache;
    }

    // Gives a fixed-length file name free of characters from the address. Changing the calculation
    // would leave pictures already on disk unfound, and the ".img" ending is what diskSize(),
    // diskCount() and clearDisk() look for.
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

ImageCache::ImageCache()
{
    // A memory warning empties the memory store only; the files on disk stay and can refill it.
    m_memoryWarning = core::NotificationCenter::defaultCenter().addObserver(Application::DidReceiveMemoryWarningNotification,
        [this](const core::Notification&) { clearMemory(); });
}

ImageCache& ImageCache::shared() { return *instance(); }

// Null installs a fresh default cache. The reference from shared() does not own the cache, so it
// should not be kept across a call to this.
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
    if (it == m_memory.end())
        return nullptr;
    // Moves the address to the front as the latest used. splice() relinks the list node without
    // copying it, so the iterator kept in the map entry stays valid.
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    return it->second.image;
}

// Puts a picture in the memory store as the latest used, replacing any earlier one for the
// address. The caller holds m_mutex.
void ImageCache::holdLocked(const std::string& url, const ImagePtr& image)
{
    // A picture is costed by the bytes it keeps (its encoded data) and a little for itself.
    const uint64_t cost = image->data().size() + sizeof(Image);
    auto it = m_memory.find(url);
    if (it != m_memory.end()) {
        // The old entry goes first, so its cost is not counted twice and a new picture that is too
        // large does not leave the outdated one behind.
        m_memoryBytes -= it->second.cost;
        m_uses.erase(it->second.use);
        m_memory.erase(it);
    }
    if (cost > m_memoryLimit)
        return; // larger than the whole store: kept on disk only
    m_uses.push_front(url);
    m_memory[url] = Held { image, cost, m_uses.begin() };
    m_memoryBytes += cost;
    trimLocked();
}

// Drops the least recently used pictures until the total fits. With a limit of 100 and costs of 60
// (older) and 50, the total of 110 loses the 60 and stops at 50.
void ImageCache::trimLocked()
{
    while (m_memoryBytes > m_memoryLimit && !m_uses.empty()) {
        // Each address in the list has a map entry, which is why the result of find() is used
        // without a check.
        auto it = m_memory.find(m_uses.back());
        m_memoryBytes -= it->second.cost;
        m_memory.erase(it);
        m_uses.pop_back();
    }
}

// Looks in memory and then on disk. A file is decoded in full before it is accepted, because
// Image::fromData() reads only the header and would let a file with a cut end through.
ImagePtr ImageCache::imageFromCache(const std::string& url)
{
    if (auto image = imageFromMemory(url))
        return image;
    // imageFromMemory() has released the mutex by now; from here it is held through the file read
    // and the decoding, so other users of the cache wait that long.
    std::lock_guard lock(m_mutex);
    auto path = pathFor(url);
    if (path.empty())
        return nullptr;
    auto bytes = storage::readWholeFile(path);
    if (!bytes)
        return nullptr;
    // A file that lost its end (or was changed) must not answer at every start: it goes, and
    // the picture is fetched again.
    if (!decodePicture(*bytes)) {
        std::error_code ec;
        fs::remove(path, ec);
        core::log("image cache: a damaged picture was dropped from the disk store");
        return nullptr;
    }
    auto image = Image::fromData(std::move(*bytes));
    if (image)
        holdLocked(url, image); // the next look finds it in memory
    return image;
}

// False means that the bytes are no picture or the address is empty. A failed disk write is only
// logged and still gives true, since memory was tried first.
bool ImageCache::store(const std::string& url, const std::string& bytes)
{
    auto image = Image::fromData(bytes);
    if (!image || url.empty())
        return false;
    std::lock_guard lock(m_mutex);
    holdLocked(url, image);
    auto path = pathFor(url);
    if (!path.empty()) {
        std::error_code ec;
        fs::create_directories(folderLocked(), ec);
        // Whole or not at all: a full disk leaves the old file (or none), never a cut one; the
        // picture stays in memory and is fetched again next time.
        int code = 0;
        if (!storage::writeFileAtomically(path, bytes, 0600, &code))
            core::log("image cache: the picture could not be kept on disk (%s)", std::strerror(code));
    }
    return true;
}

void ImageCache::loadImage(const std::string& url, Completion completion)
{
    // Each answer is posted to the main run loop, even for a picture already in memory, so a
    // completion does not run inside loadImage() itself. The lambda holds its own copy of the
    // completion, which leaves the original free to be moved into the waiting list.
    auto post = [completion](ImagePtr image, bool ok) {
        if (completion)
            core::RunLoop::main().post([completion, image, ok] { completion(image, ok); });
    };
    if (url.empty())
        return post(nullptr, false);
    AddressPolicy policy;
    {
        // The policy is copied out so that it runs without the mutex held.
        std::lock_guard lock(m_mutex);
        policy = m_policy;
    }
    // Asked before the stores are searched, so a refused address gets nothing even when its
    // picture is already kept. With no policy set, each non-empty address passes.
    if (policy && !policy(url)) {
        core::log("picture address refused: %s", url.c_str());
        return post(nullptr, false);
    }
    if (auto image = imageFromCache(url))
        return post(image, true);
    Fetcher fetcher;
    {
        std::lock_guard lock(m_mutex);
        // If three calls for one address arrive before its fetch ends, the first makes the list 1
        // long and fetches; the others make it 2 and 3 and return. finish() then answers all
        // three.
        auto& waiting = m_waiting[url];
        waiting.push_back(std::move(completion));
        if (waiting.size() > 1)
            return; // a fetch of this address is under way
        fetcher = m_fetcher;
    }
    if (!fetcher)
        return finish(url, nullptr, {});
    // The weak reference lets a replaced cache go away while a fetch is running. self is used only
    // after the check shows that it is still the live object.
    std::weak_ptr<ImageCache> weak = instance();
    ImageCache* self = this;
    fetcher(url, [weak, self, url](bool ok, std::string bytes) {
        // The fetcher may answer on another thread; posting brings the storing and the completions
        // back to the main run loop.
        core::RunLoop::main().post([weak, self, url, ok, bytes = std::move(bytes)] {
            auto strong = weak.lock();
            if (!strong || strong.get() != self)
                return; // the cache was replaced meanwhile
            ImagePtr image = ok ? Image::fromData(bytes) : nullptr;
            self->finish(url, image, image ? bytes : std::string());
        });
    });
}

// Ends a fetch. The picture is stored before the completions are posted; a null image means
// failure, and they get false. It takes the mutex itself, so it is called without it.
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
            // Taking the list and erasing its entry in one locked step means a later loadImage()
            // for this address starts a new list and, if needed, a new fetch.
            waiting = std::move(it->second);
            m_waiting.erase(it);
        }
    }
    for (auto& c : waiting)
        if (c)
            core::RunLoop::main().post([c, image] { c(image, image != nullptr); });
}

// Adds up only regular files ending in ".img", so other files in the folder do not count. A folder
// that does not exist gives 0.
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

// Removes the ".img" files but keeps the folder, other files and the memory store. The completion
// is posted even when there was nothing to remove.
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

// Images still held elsewhere live on, because the store only gives up its shared references.
void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    m_memory.clear();
    m_uses.clear();
    m_memoryBytes = 0;
}

void ImageCache::setMemoryLimit(uint64_t bytes)
{
    std::lock_guard lock(m_mutex);
    // A lower limit takes effect at once by dropping the least recently used pictures; 0 empties
    // the store and keeps later pictures out of it.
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
