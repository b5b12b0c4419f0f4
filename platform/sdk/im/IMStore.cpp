/*
 * Keeps the messaging state on disk as a JSON document plus a journal of numbered lines. `load`
 * sorts out what the last run left, opens the journal and sets the next number, so it has to come
 * before the first `append` or `fold`. Those two number and serialise on the caller's thread, then
 * `hand` queues the bytes to `Writer`, which writes them in order on its own thread. Results
 * travel back through the main run loop, where `g_busy` falls again.
 */
#include "platform/sdk/im/IMStore.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace im {

namespace {

    std::atomic<size_t> g_busy { 0 };
    std::mutex g_hookMutex;
    std::function<size_t(size_t)> g_writeFault;

    size_t faultAt(size_t bytes)
    {
        // The hook runs with the mutex held, so it must not call `setWriteFaultHook` itself. Its
        // answer is capped at the real size, so a hook can shorten a write but never lengthen it.
        std::lock_guard lock(g_hookMutex);
        return g_writeFault ? std::min(bytes, g_writeFault(bytes)) : bytes;
    }

    bool writeAll(int fd, const char* data, size_t size)
    {
        // `write` may take fewer bytes than asked, so the loop advances by what was taken. An
        // interrupted call is simply tried again.
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    // Flushing a file does not make its name in the folder durable; that takes an fsync of the
    // folder. Best effort: a folder that cannot be opened is passed over.
    void syncFolder(const std::string& folder)
    {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

    // 0 stands for "no number", since changes are numbered from 1. A missing, negative or
    // fractional `seq` also gives 0, which `load` takes as damage in a journal line but accepts in
    // a document.
    uint64_t seqOf(const core::Json& value)
    {
        auto it = value.find("seq");
        return it != value.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
    }

}

// The store's thread and the journal it writes; it outlives the store while writes it was
// handed are under way.
struct IMStore::Writer {
    std::string folder;
    // Stays -1 until `load` opens the file, and `appendLines` then reports failure without
    // writing. `load` sets this and `journalSize` without the mutex, which is why nothing may be
    // handed over before it.
    int journal = -1;
    size_t journalSize = 0; // bytes of whole lines in the file (writer's thread)
    bool failing = false; // the last write failed: said once until one succeeds
    std::mutex mutex;
    std::vector<Entry> pending; // handed over, not yet taken by the thread
    core::SerialOperationQueue queue;

    void writePending()
    {
        std::vector<Entry> entries;
        {
            std::lock_guard lock(mutex);
            // Taking the whole list keeps the lock short. Operations queued for entries already
            // taken here find the list empty and do nothing.
            entries.swap(pending);
        }
        for (size_t i = 0; i < entries.size();) {
            if (entries[i].document) {
                writeDocument(entries[i].bytes);
                report(entries[i], true);
                ++i;
                continue;
            }
            // Joins neighbouring appends into one write, but never across a document, because a
            // document empties the journal. With append, append, document, append waiting, the
            // first two share one flush, the document follows, and the last append goes into the
            // emptied journal. Appends that share a write also share its result.
            size_t end = i;
            std::string bytes;
            while (end < entries.size() && !entries[end].document)
                bytes += entries[end++].bytes;
            const bool kept = bytes.empty() ? !failing : appendLines(bytes);
            for (; i < end; ++i)
                report(entries[i], kept);
        }
    }

    // Balances the increment in `hand`, once per entry. The count drops before `done` runs, so a
    // callback reading `busyCount` no longer sees its own entry.
    static void report(Entry& entry, bool kept)
    {
        core::RunLoop::main().post([done = std::move(entry.done), kept] {
            --g_busy;
            if (done)
                done(kept);
        });
    }

    ~Writer()
    {
        if (journal >= 0)
            ::close(journal);
    }

    std::string path(const char* name) const { return folder + "/" + name; }

    bool appendLines(const std::string& bytes)
    {
        if (journal < 0)
            return false;
        const size_t reach = faultAt(bytes.size());
        // A shortened write really puts its first part in the file: with 100 bytes and a hook
        // answering 40, 40 are written, the size comparison fails and the cut below removes them.
        // Success also needs the flush, so `kept` is not reported for bytes still only in the
        // system's cache.
        bool ok = writeAll(journal, bytes.data(), reach) && reach == bytes.size() && ::fdatasync(journal) == 0;
        // Saved now because the truncation and logging below may overwrite `errno`.
        int error = errno;
        if (!ok) {
            // Nothing of a failed write stays: the next line starts where this one did.
            if (::ftruncate(journal, static_cast<off_t>(journalSize)) != 0)
                core::logLine("messaging: the journal could not be cut back after a failed write (" + std::string(std::strerror(errno)) + ")");
            if (!failing)
                core::logLine("messaging: cannot write " + path(kJournalName) + " (" + std::strerror(error ? error : EIO) + "); what changes is kept for this run only");
            failing = true;
            return false;
        }
        journalSize += bytes.size();
        if (failing)
            core::logLine("messaging: " + path(kJournalName) + " is written again");
        failing = false;
        return true;
    }

    void writeDocument(const std::string& bytes)
    {
        int error = 0;
        if (!storage::writeFileAtomically(path(kDocumentName), bytes, 0600, &error)) {
            // The journal stays whole: the next load reads the older document and every line.
            core::logLine("messaging: cannot write " + path(kDocumentName) + " (" + std::strerror(error) + "); the journal keeps the changes");
            return;
        }
        // The journal is emptied only after the new document is in place; the other order could
        // lose changes if the process died in between.
        if (journal >= 0 && ::ftruncate(journal, 0) == 0 && ::fdatasync(journal) == 0)
            journalSize = 0;
    }
};

void IMStore::setWriteFaultHook(std::function<size_t(size_t bytes)> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_writeFault = std::move(hook);
}

size_t IMStore::busyCount() { return g_busy.load(); }

IMStore::IMStore(std::string folder)
    : m_folder(std::move(folder))
    , m_writer(std::make_shared<Writer>())
{
    m_writer->folder = m_folder;
}

IMStore::~IMStore()
{
    waitForWrites();
}

// Waits for the writer's queue only. The `done` callbacks are posted to the main loop and may
// still be outstanding on return.
void IMStore::waitForWrites()
{
    m_writer->queue.waitUntilAllOperationsAreFinished();
}

IMStore::Loaded IMStore::load()
{
    Loaded loaded;
    loaded.document = core::Json::object();
    Writer& w = *m_writer;
    if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        loaded.ok = false;
        loaded.problem = "the chats cannot be kept in " + m_folder + " (" + std::strerror(errno) + "); they are kept for this run only";
        core::logLine("messaging: " + loaded.problem);
        return loaded;
    }
    const std::string documentPath = w.path(kDocumentName), journalPath = w.path(kJournalName);
    storage::removeStaleTemporaryFiles(documentPath);
    // Returns the new name, or an empty string when the rename failed, which leaves the "kept as"
    // part out of the message.
    auto setAside = [&](const std::string& path) {
        std::string aside = storage::freeAsideName(path, ".damaged");
        if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT)
            return std::string();
        return aside;
    };
    // What both files may hold together.
    auto document = storage::readFile(documentPath, kMostStoreBytes);
    uint64_t documentSeq = 0;
    // A missing document is a normal first run: the state stays an empty object with number 0, so
    // every journal line counts as newer.
    bool documentRead = document.status == storage::FileRead::Status::Missing;
    if (document.status == storage::FileRead::Status::Read) {
        auto parsed = core::parseJson(document.content);
        if (parsed && parsed->is_object()) {
            loaded.document = std::move(*parsed);
            documentSeq = seqOf(loaded.document);
            m_documentBytes = document.content.size();
            documentRead = true;
        }
    }
    if (!documentRead) {
        // Nothing of it can be trusted, nor the journal's changes to it.
        std::string aside = setAside(documentPath);
        std::string journalAside = setAside(journalPath);
        loaded.document = core::Json::object();
        loaded.problem = "the kept chats in " + documentPath + " could not be read"
            + (aside.empty() ? std::string() : "; kept as " + aside + (journalAside.empty() ? "" : " with " + journalAside))
            + "; the chats start afresh";
        core::logLine("messaging: " + loaded.problem);
    }

    // The journal gets what the document left of the shared limit: 10 MiB of document leaves 22
    // MiB. The inner `min` keeps the unsigned subtraction from wrapping.
    auto journal = storage::readFile(journalPath, kMostStoreBytes - std::min(kMostStoreBytes, m_documentBytes));
    // Offset just past the last good line. Two 10-byte lines and 4 stray bytes give 20, and the
    // file is later cut to that.
    size_t whole = 0;
    uint64_t lastSeq = documentSeq;
    if (journal.status == storage::FileRead::Status::Read) {
        const std::string& text = journal.content;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            auto line = core::parseJson(std::string_view(text).substr(start, end - start));
            if (!line || !line->is_object() || seqOf(*line) == 0) {
                std::string aside = setAside(journalPath);
                loaded.problem = "the chats' journal " + journalPath + " is damaged at byte " + std::to_string(start)
                    + (aside.empty() ? std::string() : "; kept as " + aside) + "; the chats are as they were up to there";
                core::logLine("messaging: " + loaded.problem);
                // The damaged file has been moved away, so the journal opened below starts empty.
                // The status change also silences the cut-short message.
                whole = 0;
                journal.status = storage::FileRead::Status::Missing;
                break;
            }
            whole = end + 1;
            const uint64_t seq = seqOf(*line);
            if (seq <= lastSeq)
                continue; // already in the document (a fold killed before it emptied the journal)
            lastSeq = seq;
            loaded.changes.push_back(std::move(*line));
        }
        if (journal.status == storage::FileRead::Status::Read && whole < text.size())
            core::logLine("messaging: the journal's last line was cut short (" + std::to_string(text.size() - whole) + " bytes); it is dropped");
    } else if (journal.status == storage::FileRead::Status::Failed) {
        std::string aside = setAside(journalPath);
        loaded.problem = "the chats' journal " + journalPath + " could not be read (" + std::strerror(journal.error) + ")"
            + (aside.empty() ? std::string() : "; kept as " + aside) + "; the chats are as last written whole";
        core::logLine("messaging: " + loaded.problem);
    }
    // Continues after the document's number even when the journal is empty; restarting at 1 would
    // make the next load skip new changes as old.
    m_nextSeq = lastSeq + 1;

    // `O_APPEND` puts each write at the current end of the file, so after a truncation no seek is
    // needed. `O_NOFOLLOW` makes the open fail if the name is a symbolic link.
    w.journal = ::open(journalPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (w.journal < 0) {
        loaded.ok = false;
        loaded.problem = "the chats cannot be kept in " + journalPath + " (" + std::strerror(errno) + "); they are kept for this run only";
        core::logLine("messaging: " + loaded.problem);
        return loaded;
    }
    // A line cut short goes, so the next append starts a line of its own.
    struct stat info { };
    if (::fstat(w.journal, &info) == 0 && static_cast<size_t>(info.st_size) != whole) {
        if (::ftruncate(w.journal, static_cast<off_t>(whole)) != 0 || ::fdatasync(w.journal) != 0)
            core::logLine("messaging: the journal's cut line could not be removed (" + std::string(std::strerror(errno)) + ")");
    }
    syncFolder(m_folder);
    w.journalSize = whole;
    m_journalBytes = whole;
    return loaded;
}

void IMStore::append(std::vector<core::Json> changes, std::function<void(bool kept)> done)
{
    Entry entry;
    for (auto& change : changes) {
        // A number is used up even if its write later fails. Gaps do no harm, as `load` only asks
        // for rising numbers.
        change["seq"] = m_nextSeq++;
        entry.bytes += core::dumpJson(change);
        entry.bytes += '\n';
    }
    m_journalBytes += entry.bytes.size();
    entry.done = std::move(done);
    hand(std::move(entry));
}

bool IMStore::wantsFold() const
{
    // A 10 MiB document allows 5 MiB of journal; below 2 MiB of document the fixed 1 MiB decides.
    return m_journalBytes > std::max(kJournalFoldBytes, m_documentBytes / 2);
}

void IMStore::fold(core::Json document)
{
    // The number of the last change handed out, which the document must already include: `load`
    // skips every line up to it.
    document["seq"] = m_nextSeq - 1;
    Entry entry;
    entry.document = true;
    entry.bytes = core::dumpJson(document);
    m_documentBytes = entry.bytes.size();
    // Reset at hand-over rather than after the write, so `wantsFold` does not ask again while this
    // one waits.
    m_journalBytes = 0;
    hand(std::move(entry));
}

void IMStore::hand(Entry entry)
{
    // Counted before the entry is visible to the thread, so the matching decrement cannot come
    // first and wrap the unsigned count.
    ++g_busy;
    {
        std::lock_guard lock(m_writer->mutex);
        m_writer->pending.push_back(std::move(entry));
    }
    // Whatever is waiting when the thread comes to it is written at once: the lines of
    // consecutive appends with one flush.
    m_writer->queue.addOperation([writer = m_writer] { writer->writePending(); });
}

}
