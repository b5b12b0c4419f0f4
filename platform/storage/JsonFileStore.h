#pragma once

#include "platform/core/Json.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace storage {

// A JSON object kept in one file of the data folder (AppFolders), written atomically and flushed
// to disk on every change. Changes made during a turn of the main loop are written together at
// the end of the turn, by a background queue (one write and one flush per file, however many keys
// changed; the files in the order of their last change); changes made outside the loop are
// written before set() returns. It (re)loads from disk on first use and whenever the data folder is
// set again. Nothing the user had is lost:
//   - no such file: the store starts empty (a fresh install);
//   - a file that does not parse (truncated, random bytes, not an object) is set aside under a
//     name of its own ("<name>.unreadable", then ".unreadable.2" ...) and the store starts empty;
//   - a file that exists but cannot be read (permission, a folder in its place, an I/O error) is
//     left exactly as it is and the store is read-only for the run: values change in memory only;
//   - a save that fails keeps the values in memory; the first failure of a run of failures is
//     logged once, clearly.
// What was found goes to the log and to storeProblems() (the runner prints them at start).
class JsonFileStore {
public:
    enum class LoadState { Fresh,
        Loaded,
        SetAside,
        Unreadable };

    JsonFileStore(std::string fileName, unsigned mode);
    ~JsonFileStore();
    JsonFileStore(const JsonFileStore&) = delete;
    JsonFileStore& operator=(const JsonFileStore&) = delete;

    // A copy of the value under `key`; null when absent.
    core::Json value(const std::string& key);
    bool contains(const std::string& key);
    // Stores and writes the file (at the end of the turn, within one); false when the file could
    // not be written, or is known not to be writable (the value then stays in memory only).
    bool set(const std::string& key, const core::Json& value);
    // Removes and writes the file when the key was there.
    bool remove(const std::string& key);
    // Writes the file again, now, once writes waiting for the background queue are done.
    bool flush();
    // Waits until every store's changes are on disk (those of this turn too).
    static void waitForWrites();
    // The whole object (tests, diagnostics).
    core::Json snapshot();

    std::string path();

    // What the last load found (loading first when needed).
    LoadState loadState();
    // A file that loaded but that its owner cannot have written (it lacks what every file of
    // theirs holds): set aside as a damaged file is, and the store starts empty. False when it
    // could not be moved (the store is then read-only for the run, as for an unreadable file).
    bool setAsideLoadedFile(const std::string& why);
    // Whether the last save failed (the values are then in memory only).
    bool lastSaveFailed();

    // Tests: a hook asked before every write with the store's file name; true makes the write
    // fail as a killed process's would (nothing reaches the disk). Null removes it.
    static void setWriteFaultHook(std::function<bool(const std::string& fileName)> hook);

private:
    friend struct PendingWrites;
    void loadIfNeeded(); // caller holds m_mutex
    bool writeLocked();
    // A change was made: written now, or at the end of the turn.
    bool changedLocked();
    // What the end of the turn writes: the file, its bytes; false when there is nothing to write.
    struct Write {
        JsonFileStore* store = nullptr;
        std::string path;
        std::string bytes;
        bool faulted = false;
        uint64_t generation = 0;
    };
    bool takeWrite(Write& write);
    void written(const Write& write, bool ok, int error);

    std::string m_fileName;
    unsigned m_mode;
    std::mutex m_mutex;
    std::atomic<uint64_t> m_loadedGeneration { 0 };
    std::string m_path;
    std::unique_ptr<core::Json> m_object;
    LoadState m_state = LoadState::Fresh;
    std::atomic<bool> m_saveFailed { false };
    bool m_dirty = false; // changed since the last write was handed over
};

// What the stores found wrong since the data folder was last set: damaged or unreadable files,
// failed saves, one line each, for the user.
std::vector<std::string> storeProblems();

}
