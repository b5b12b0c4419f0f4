#pragma once

#include "platform/core/Json.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace im {

// What the messaging service keeps in a folder from one run to the next: a document of its whole
// state (state.json, replaced atomically) and a journal of the changes made since it was written
// (journal.jsonl, one change a line, each with its sequence number). A change is appended to the
// journal and flushed to disk by a thread of the store's own before the service reports what it
// did, so whatever the service said was done is on disk by then, whatever kills the process
// afterwards. Once the journal outgrows the document, the whole state is written again and the
// journal emptied; a kill between the two leaves lines the document already holds, which the
// next load skips by their numbers.
//
// Loading reads the document and the journal's lines after it. A line cut by a kill (the last
// one, without its line end) is dropped and cut off the file, so the next append starts on a
// line of its own. A document that cannot be read as one the store wrote (damaged, not an
// object, over kMostStoreBytes) is set aside with the journal beside it (".damaged", ".2" ...)
// and the service starts from its start state; a damaged line inside the journal ends what is
// read of it: the journal is set aside and what came before stays. Either is said once, to the
// log and to the caller.
class IMStore {
public:
    // The most the folder's files hold together; a document over it is set aside at load.
    static constexpr size_t kMostStoreBytes = 32u * 1024 * 1024;
    // The journal is folded into the document once it holds more than this, or more than half
    // the document.
    static constexpr size_t kJournalFoldBytes = 1024 * 1024;

    explicit IMStore(std::string folder);
    // Waits for the changes handed over to be written.
    ~IMStore();
    IMStore(const IMStore&) = delete;
    IMStore& operator=(const IMStore&) = delete;

    struct Loaded {
        core::Json document; // the state as last written whole (an empty object when none)
        std::vector<core::Json> changes; // the journal's changes after it, oldest first
        std::string problem; // what was set aside, for the user; empty when all was read
        bool ok = true; // false: the folder cannot be written (the changes are kept for this run only)
    };
    // Reads the folder (making it when missing). Call once, before any append.
    Loaded load();

    // Appends the changes to the journal and flushes it, on the store's thread; then `done` runs
    // on the main loop with whether they are on disk. Changes and `done`s keep their order, and
    // an empty list still passes through, in turn. A failed write leaves the journal as it was.
    void append(std::vector<core::Json> changes, std::function<void(bool kept)> done);
    // Whether the journal should be folded into a new document now.
    bool wantsFold() const;
    // Writes `document` (the state as of every change appended so far) as the new state.json,
    // then empties the journal; in turn with the appends.
    void fold(core::Json document);
    // Blocks until everything handed over is written.
    void waitForWrites();

    std::string folder() const { return m_folder; }
    // Stores' writes handed over and not yet reported back, in the whole program (the runner
    // waits for none before it shows the screen).
    static size_t busyCount();
    // Tests: asked before each journal write with the bytes to write; returns how many reach
    // the file before the write fails as a full disk's would (the bytes' size: no failure).
    static void setWriteFaultHook(std::function<size_t(size_t bytes)> hook);

    static constexpr const char* kDocumentName = "state.json";
    static constexpr const char* kJournalName = "journal.jsonl";

private:
    // A change's lines or a whole document, and what to tell when it is written.
    struct Entry {
        bool document = false;
        std::string bytes;
        std::function<void(bool kept)> done;
    };
    struct Writer;
    void hand(Entry entry);
    std::string m_folder;
    uint64_t m_nextSeq = 1; // the next change's number (main thread)
    size_t m_journalBytes = 0; // what the journal holds or will once the appends handed over are written
    size_t m_documentBytes = 0;
    std::shared_ptr<Writer> m_writer;
};

}
