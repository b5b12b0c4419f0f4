/*
 * Holds each store's JSON object in memory and brings changes to disk, either at once or through
 * one shared background queue. A change inside a main loop turn marks the store dirty and lists it
 * in PendingWrites; at the end of the turn handOver() takes the bytes of the listed stores and
 * queues one operation, which writes them and reports back through written(). Outside a turn
 * writeLocked() waits for that queue and then writes by itself. Methods that need the object or
 * its path call loadIfNeeded() first, which reloads when the AppFolders generation has moved.
 */
#include "platform/storage/JsonFileStore.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace storage {

namespace {

    std::mutex g_problemsMutex;
    std::vector<std::string> g_problems;
    uint64_t g_problemsGeneration = 0;
    std::function<bool(const std::string&)> g_writeFault;

    // The lines belong to one generation of the data folder: the first report after a change of
    // generation drops the older ones.
    void report(std::string line)
    {
        core::log("%s", line.c_str());
        std::lock_guard lock(g_problemsMutex);
        if (g_problemsGeneration != AppFolders::generation()) {
            g_problemsGeneration = AppFolders::generation();
            g_problems.clear();
        }
        g_problems.push_back(std::move(line));
    }

}

// The stores changed during this turn, in the order of their last change, and the queue that
// writes them.
struct PendingWrites {
    static PendingWrites& shared()
    {
        // Never destroyed: its queue may still be writing at exit, which waits for it.
        static PendingWrites* pending = [] {
            // The exit handler hands over before it waits; the other way round, changes still
            // listed would be queued after the wait.
            auto* made = new PendingWrites;
            std::atexit([] {
                shared().handOver();
                shared().wait();
            });
            return made;
        }();
        return *pending;
    }

    void add(JsonFileStore* store)
    {
        std::lock_guard lock(mutex);
        // A store already listed moves to the end, so changes to A, B, A are written as B, A.
        std::erase(stores, store);
        stores.push_back(store);
        if (!observing) {
            observing = true;
            core::RunLoop::main().addTurnObserver([this] { handOver(); });
        }
    }
    void forget(JsonFileStore* store)
    {
        std::lock_guard lock(mutex);
        std::erase(stores, store);
    }
    // The end of a turn: the changed files go to the queue, one operation for all, in order.
    void handOver()
    {
        std::vector<JsonFileStore*> changed;
        {
            std::lock_guard lock(mutex);
            // The list is taken out and the mutex released before takeWrite() locks a store: add()
            // runs with the store's m_mutex held, so taking the two locks in the other order here
            // could deadlock.
            changed.swap(stores);
        }
        if (changed.empty())
            return;
        auto writes = std::make_shared<std::vector<JsonFileStore::Write>>();
        for (auto* store : changed) {
            JsonFileStore::Write write;
            if (store->takeWrite(write))
                writes->push_back(std::move(write));
        }
        if (writes->empty())
            return;
        {
            std::lock_guard lock(mutex);
            // Counted before the operation is queued, so that its decrement cannot come first and
            // wrap the unsigned count.
            ++queued;
        }
        queue.addOperation([this, writes] {
            for (auto& w : *writes) {
                int error = 0;
                bool ok = !w.faulted && writeFileAtomically(w.path, w.bytes, w.store->m_mode, &error);
                w.store->written(w, ok, error);
            }
            std::lock_guard lock(mutex);
            --queued;
            done.notify_all();
        });
    }
    // Waits for the operations of all stores. Called from an operation on the queue it would never
    // return, since that operation is still counted.
    void wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return queued == 0; });
    }

    std::mutex mutex;
    std::condition_variable done;
    std::vector<JsonFileStore*> stores;
    size_t queued = 0;
    bool observing = false;
    core::SerialOperationQueue queue;
};

void JsonFileStore::waitForWrites()
{
    PendingWrites::shared().handOver();
    PendingWrites::shared().wait();
}

std::vector<std::string> storeProblems()
{
    std::lock_guard lock(g_problemsMutex);
    if (g_problemsGeneration != AppFolders::generation())
        return {};
    return g_problems;
}

// The hook is called with g_problemsMutex held, so it must not call storeProblems() or this
// method.
void JsonFileStore::setWriteFaultHook(std::function<bool(const std::string& fileName)> hook)
{
    std::lock_guard lock(g_problemsMutex);
    g_writeFault = std::move(hook);
}

JsonFileStore::JsonFileStore(std::string fileName, unsigned mode)
    : m_fileName(std::move(fileName))
    , m_mode(mode)
    , m_object(std::make_unique<core::Json>(core::Json::object()))
{
}

JsonFileStore::~JsonFileStore()
{
    // Off the list first, so no later turn picks the store up; then the wait, because queued
    // operations still point to it.
    PendingWrites::shared().forget(this);
    PendingWrites::shared().wait();
}

void JsonFileStore::loadIfNeeded()
{
    uint64_t generation = AppFolders::generation();
    if (generation == m_loadedGeneration)
        return;
    if (m_dirty) {
        // Changes of the folder left behind are written there first.
        m_dirty = false;
        PendingWrites::shared().forget(this);
        // m_path is reassigned only further down, so this still goes to the old folder.
        writeLocked();
    }
    // removeStaleTemporaryFiles() below also deletes files with this process's pid, so a queued
    // write must not be halfway through one.
    PendingWrites::shared().wait();
    // Set before reading, so a load that fails is not tried again until the generation moves.
    m_loadedGeneration = generation;
    m_path = AppFolders::dataDirectory() + "/" + m_fileName;
    *m_object = core::Json::object();
    m_saveFailed = false;
    m_state = LoadState::Fresh;
    removeStaleTemporaryFiles(m_path);
    auto read = readFile(m_path);
    if (read.status == FileRead::Status::Missing)
        return;
    if (read.status == FileRead::Status::Failed && read.notAFile) {
        // A FIFO, a device, a link or a giant in the file's place: set aside, never read.
        std::string aside = freeAsideName(m_path, ".unreadable");
        // If the move fails, the next block marks the store Unreadable instead.
        if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
            m_state = LoadState::SetAside;
            report(m_fileName + " was no plain file (" + std::strerror(read.error) + "); kept as " + aside + ", starting empty");
            return;
        }
    }
    if (read.status == FileRead::Status::Failed) {
        // Not the same as no file: whatever is there stays as it is, and is never overwritten.
        m_state = LoadState::Unreadable;
        report(m_fileName + " cannot be read (" + std::strerror(read.error) + "); it is left as it is and changes are kept for this run only");
        return;
    }
    auto parsed = core::parseJson(read.content);
    // Valid JSON of another kind, such as an array, is treated as damaged too.
    if (parsed && parsed->is_object()) {
        *m_object = std::move(*parsed);
        m_state = LoadState::Loaded;
        return;
    }
    std::string aside = freeAsideName(m_path, ".unreadable");
    if (std::rename(m_path.c_str(), aside.c_str()) != 0) {
        m_state = LoadState::Unreadable;
        report(m_fileName + " is damaged and cannot be set aside (" + std::strerror(errno) + "); it is left as it is and changes are kept for this run only");
        return;
    }
    m_state = LoadState::SetAside;
    report(m_fileName + " was damaged; kept as " + aside + ", starting empty");
}

bool JsonFileStore::setAsideLoadedFile(const std::string& why)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    // A store already set aside answers true without moving anything; Fresh and Unreadable answer
    // false.
    if (m_state != LoadState::Loaded)
        return m_state == LoadState::SetAside;
    *m_object = core::Json::object();
    std::string aside = freeAsideName(m_path, ".unreadable");
    if (std::rename(m_path.c_str(), aside.c_str()) != 0) {
        m_state = LoadState::Unreadable;
        report(m_fileName + " " + why + " and cannot be set aside (" + std::strerror(errno) + "); it is left as it is and changes are kept for this run only");
        return false;
    }
    m_state = LoadState::SetAside;
    report(m_fileName + " " + why + "; kept as " + aside + ", starting empty");
    return true;
}

bool JsonFileStore::changedLocked()
{
    if (!core::RunLoop::inTurn())
        return writeLocked();
    if (m_state == LoadState::Unreadable) {
        m_saveFailed = true;
        return false; // the file there is the user's: never replaced in this run
    }
    m_dirty = true;
    PendingWrites::shared().add(this);
    // This change is not on disk yet, so the answer is that of the last finished save: after a
    // failure set() keeps returning false until a write succeeds or the store reloads.
    return !m_saveFailed;
}

bool JsonFileStore::takeWrite(Write& write)
{
    std::lock_guard lock(m_mutex);
    // writeLocked() may have saved the changes since the store was listed.
    if (!m_dirty)
        return false;
    m_dirty = false;
    if (m_state == LoadState::Unreadable)
        return false;
    write.store = this;
    write.path = m_path;
    write.generation = m_loadedGeneration;
    // The bytes are copied out under m_mutex, so later changes do not touch this write; they mark
    // the store dirty again and get one of their own.
    write.bytes = core::dumpJson(*m_object);
    std::lock_guard problems(g_problemsMutex);
    write.faulted = g_writeFault && g_writeFault(m_fileName);
    return true;
}

void JsonFileStore::written(const Write& write, bool ok, int error)
{
    // Not under m_mutex: a write made now waits for these while holding it.
    if (write.generation != m_loadedGeneration)
        return; // the data folder changed meanwhile
    if (!ok && !write.faulted && !m_saveFailed)
        report("cannot save " + m_fileName + " (" + std::strerror(error) + "); changes are kept for this run only");
    m_saveFailed = !ok;
}

// Called with m_mutex held. The wait is for the whole queue, other stores' files included.
bool JsonFileStore::writeLocked()
{
    // A write of this turn's changes to the same file may be under way: this one comes after.
    m_dirty = false;
    PendingWrites::shared().forget(this);
    PendingWrites::shared().wait();
    if (m_state == LoadState::Unreadable) {
        m_saveFailed = true;
        return false; // the file there is the user's: never replaced in this run
    }
    bool faulted = false;
    {
        std::lock_guard lock(g_problemsMutex);
        faulted = g_writeFault && g_writeFault(m_fileName);
    }
    int error = 0;
    bool ok = !faulted && writeFileAtomically(m_path, core::dumpJson(*m_object), m_mode, &error);
    if (!ok && !faulted && !m_saveFailed)
        report("cannot save " + m_fileName + " (" + std::strerror(error) + "); changes are kept for this run only");
    m_saveFailed = !ok;
    return ok;
}

core::Json JsonFileStore::value(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_object->find(key);
    return it == m_object->end() ? core::Json() : *it;
}

bool JsonFileStore::contains(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_object->contains(key);
}

// The new value is not compared with the old one, so setting the same value again also causes a
// write.
bool JsonFileStore::set(const std::string& key, const core::Json& value)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    (*m_object)[key] = value;
    return changedLocked();
}

bool JsonFileStore::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    // An absent key needs no write, so the answer is true even after a failed save.
    if (m_object->erase(key) == 0)
        return true;
    return changedLocked();
}

// Writes even when nothing changed: a Fresh store without keys gets a file holding an empty
// object.
bool JsonFileStore::flush()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return writeLocked();
}

core::Json JsonFileStore::snapshot()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return *m_object;
}

// Saves do not change the state: a store that started Fresh stays Fresh after its file is written,
// until a reload.
JsonFileStore::LoadState JsonFileStore::loadState()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_state;
}

// Does not load, and within a turn it does not yet cover that turn's changes.
bool JsonFileStore::lastSaveFailed()
{
    std::lock_guard lock(m_mutex);
    return m_saveFailed;
}

// Loads first, because m_path is empty until then.
std::string JsonFileStore::path()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_path;
}

}
