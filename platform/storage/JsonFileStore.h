#pragma once

#include "core/Json.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace storage {

// A JSON object kept in one file of the data folder (AppFolders), written through at once and
// atomically on every change. It (re)loads from disk on first use and whenever the data folder is
// set again. A file that does not parse is set aside as "<name>.unreadable" and the store starts
// empty, so nothing of it is overwritten.
class JsonFileStore {
public:
    JsonFileStore(std::string fileName, unsigned mode);
    ~JsonFileStore();
    JsonFileStore(const JsonFileStore&) = delete;
    JsonFileStore& operator=(const JsonFileStore&) = delete;

    // A copy of the value under `key`; null when absent.
    core::Json value(const std::string& key);
    bool contains(const std::string& key);
    // Stores and writes the file; false when the file could not be written (the value then stays
    // in memory only).
    bool set(const std::string& key, const core::Json& value);
    // Removes and writes the file when the key was there.
    bool remove(const std::string& key);
    // Writes the file again.
    bool flush();
    // The whole object (tests, diagnostics).
    core::Json snapshot();

    std::string path();

private:
    void loadIfNeeded(); // caller holds m_mutex
    bool writeLocked();

    std::string m_fileName;
    unsigned m_mode;
    std::mutex m_mutex;
    uint64_t m_loadedGeneration = 0;
    std::string m_path;
    std::unique_ptr<core::Json> m_object;
};

}
