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

// Pictures from web addresses, kept in memory and in a disk store (one file per address in a
// folder of the app's data). The fetch itself is a pluggable function that the networking layer
// installs; without one, every load fails and views keep their placeholders.
//
// Completions run on the main run loop. Loads of one address that overlap share one fetch.
// Disk files are named by a hash of the address, never by the address itself, and written whole
// or not at all (a temporary file renamed); a write that fails (a full disk) leaves no file.
//
// The memory store holds at most memoryLimit() bytes of pictures (their encoded bytes), letting
// the least recently used go first, and is emptied when the application is short of memory.
class ImageCache {
public:
    static constexpr uint64_t kDefaultMemoryLimit = 64ull << 20;

    ImageCache();

    // The fetch: `done(ok, bytes)` may be called on any thread, exactly once.
    using Fetcher = std::function<void(const std::string& url, std::function<void(bool ok, std::string bytes)> done)>;
    using Completion = std::function<void(ImagePtr image, bool ok)>;

    static ImageCache& shared();
    // Replaces the process-wide cache (tests); nullptr installs a fresh one.
    static void install(std::shared_ptr<ImageCache> cache);

    void setFetcher(Fetcher fetcher);
    // Which addresses may be loaded at all: every picture of every view goes through loadImage,
    // so the app's address rule set here holds for all of them. A refused address fails at once
    // (nothing is fetched, the placeholder stays). Unset: every address.
    using AddressPolicy = std::function<bool(const std::string& url)>;
    void setAddressPolicy(AddressPolicy policy);
    // Where the disk store lives. By default the folder "ImageCache" in the app's data folder
    // (storage::AppFolders), followed when that changes; setDiskFolder overrides it.
    void setDiskFolder(const std::string& folder);
    std::string diskFolder() const;

    // From memory, then disk, then the fetcher. An empty address fails at once.
    void loadImage(const std::string& url, Completion completion);
    ImagePtr imageFromMemory(const std::string& url) const;
    // From memory, then from the disk store (kept in memory afterwards); null when neither has it.
    ImagePtr imageFromCache(const std::string& url);
    // Stores bytes for an address (memory and disk); false when they are not a picture.
    bool store(const std::string& url, const std::string& bytes);

    // Total size in bytes of the disk store's files.
    uint64_t diskSize() const;
    size_t diskCount() const;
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
        std::list<std::string>::iterator use;
    };
    // Keeps the picture in memory as the most recently used (caller holds the lock).
    void holdLocked(const std::string& url, const ImagePtr& image);
    void trimLocked();

    std::string pathFor(const std::string& url) const;
    std::string folderLocked() const;
    void finish(const std::string& url, ImagePtr image, const std::string& bytes);

    mutable std::mutex m_mutex;
    Fetcher m_fetcher;
    AddressPolicy m_policy;
    std::string m_folder;
    // Most recently used first; lookups move an address to the front.
    mutable std::map<std::string, Held> m_memory;
    mutable std::list<std::string> m_uses;
    uint64_t m_memoryBytes = 0;
    uint64_t m_memoryLimit = kDefaultMemoryLimit;
    std::map<std::string, std::vector<Completion>> m_waiting;
    core::ObserverToken m_memoryWarning;
};

}
