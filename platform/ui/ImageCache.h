#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

// Pictures from web addresses, kept in memory and in a disk store (one file per address in the
// folder "ImageCache" of the app's cache folder). The fetch itself is a pluggable function that
// the networking layer installs; without one, every load fails and views keep their placeholders.
//
// Completions run on the main run loop. Loads of one address that overlap share one fetch.
// Disk files are named by a hash of the address, never by the address itself, and written by a
// background queue whole or not at all (a temporary file renamed), without flushing them to disk:
// a cache may lose a file on a power cut, never hold a cut one; a write that fails (a full disk)
// leaves no file. The disk store holds at most diskLimit() bytes, the files written longest ago
// going first.
//
// The memory store holds at most memoryLimit() bytes of pictures (their encoded bytes), letting
// the least recently used go first, and is emptied when the application is short of memory; what
// it holds counts in the pictures' one budget (PictureBudget).
class ImageCache {
public:
    static constexpr uint64_t kDefaultMemoryLimit = 64ull << 20;
    static constexpr uint64_t kDefaultDiskLimit = 256ull << 20;

    ImageCache();
    ~ImageCache();

    // The fetch: `done(ok, bytes)` may be called on any thread, exactly once.
    using Fetcher = std::function<void(const std::string& url, std::function<void(bool ok, std::string bytes)> done)>;
    // A fetch that stops reading past `maxBytes` (0: the fetch's own bound), failing the load.
    using BoundedFetcher = std::function<void(const std::string& url, size_t maxBytes, std::function<void(bool ok, std::string bytes)> done)>;
    using Completion = std::function<void(ImagePtr image, bool ok)>;

    static ImageCache& shared();
    // Replaces the process-wide cache (tests); nullptr installs a fresh one.
    static void install(std::shared_ptr<ImageCache> cache);

    void setFetcher(Fetcher fetcher);
    void setBoundedFetcher(BoundedFetcher fetcher);
    // Which addresses may be loaded at all: every picture of every view goes through loadImage,
    // so the app's address rule set here holds for all of them. A refused address fails at once
    // (nothing is fetched, the placeholder stays). Unset: every address.
    using AddressPolicy = std::function<bool(const std::string& url)>;
    void setAddressPolicy(AddressPolicy policy);
    // Where the disk store lives. By default the folder "ImageCache" in the app's data folder
    // (storage::AppFolders), followed when that changes; setDiskFolder overrides it.
    void setDiskFolder(const std::string& folder);
    std::string diskFolder() const;

    // From memory, then disk, then the fetcher. An empty address fails at once. With `maxBytes`
    // a picture longer than that fails the load and is kept nowhere (the fetch stops there).
    void loadImage(const std::string& url, Completion completion, size_t maxBytes = 0);
    ImagePtr imageFromMemory(const std::string& url) const;
    // From memory, then from the disk store (kept in memory afterwards); null when neither has it.
    ImagePtr imageFromCache(const std::string& url);
    // Stores bytes for an address (memory and disk); false when they are not a picture.
    bool store(const std::string& url, const std::string& bytes);
    // Forgets the picture of an address, in memory and on disk (one its user refused).
    void remove(const std::string& url);

    // Total size in bytes of the disk store's files, once the writes handed to the queue are done.
    uint64_t diskSize() const;
    size_t diskCount() const;
    void setDiskLimit(uint64_t bytes);
    uint64_t diskLimit() const;
    // Waits for the disk writes handed to the background queue.
    void waitForDisk() const;
    // Empties the disk store (memory stays); the completion runs on the main loop afterwards.
    void clearDisk(std::function<void()> completion = {});
    void clearMemory();

    void setMemoryLimit(uint64_t bytes);
    uint64_t memoryLimit() const;
    // Bytes and pictures held in memory now.
    uint64_t memorySize() const;
    size_t memoryCount() const;

private:
    struct Held {
        ImagePtr image;
        uint64_t cost = 0;
        uint64_t stamp = 0; // PictureBudget use stamp
        std::list<std::string>::iterator use;
    };
    class Budget;
    // Keeps the picture in memory as the most recently used (caller holds the lock).
    void holdLocked(const std::string& url, const ImagePtr& image);
    void forgetLocked(std::map<std::string, Held>::iterator it);
    void trimLocked();
    bool storeImage(const std::string& url, const ImagePtr& image);
    void writeToDisk(const std::string& path, const std::string& folder, const ImagePtr& image);

    std::string pathFor(const std::string& url) const;
    std::string folderLocked() const;
    void finish(const std::string& url, ImagePtr image);

    mutable std::mutex m_mutex;
    BoundedFetcher m_fetcher;
    AddressPolicy m_policy;
    std::string m_folder;
    // Most recently used first; lookups move an address to the front.
    mutable std::map<std::string, Held> m_memory;
    mutable std::list<std::string> m_uses;
    uint64_t m_memoryBytes = 0;
    uint64_t m_memoryLimit = kDefaultMemoryLimit;
    std::map<std::string, std::vector<Completion>> m_waiting;
    core::ObserverToken m_memoryWarning;
    std::unique_ptr<Budget> m_budget;
    // The disk store: written on a queue of its own, its files by age (known once it first wrote).
    struct Disk;
    std::shared_ptr<Disk> m_disk;
};

}
