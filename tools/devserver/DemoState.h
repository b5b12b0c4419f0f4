#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

// The demo server's state kept in a folder from one run to the next: each service's document (a
// named section) in a file of sections/, the objects uploaded to the server each in a file of
// uploads/ (at most kMostUploadBytes in all; newer ones first), and state.json naming the files
// that make up the state. A file is named after its content and never changed once written: a
// save writes the new files, then replaces state.json, then removes the files it no longer names,
// so a run killed at any moment leaves of each section the last state or the one before, whole.
// A section whose lists grow (a journal: the comments, the posts opened) has a log beside its
// file too: what a save adds to it is one line at the log's end (written whole or, when a kill
// cuts it, read as not there), and the log is folded into a new file of the section once it
// outgrows the file. A text that is the server's own address (a post's pictures, one address or
// several with commas) is kept with a mark in its place, which the next run reads as its own
// server's; other texts are kept as they stand.
//
// load() brings the kept state back, all of it or none: a state that cannot be read as one save()
// wrote (or a section a service refuses, or more than kMostStateBytes) is set aside as
// state.json.damaged (or .2, .3 ...) with a message, and the services keep their start state.
// The layouts of earlier runs are read too (the single state.json, and sections without logs),
// and the next save writes the state in this layout.
class DemoState {
public:
    static constexpr size_t kMostUploadBytes = 256u * 1024 * 1024;
    // The most the kept documents take together (state.json and the sections' files): a save
    // that would keep more fails, and a folder holding more is set aside.
    static constexpr size_t kMostStateBytes = 16u * 1024 * 1024;

    explicit DemoState(std::string folder);
    ~DemoState();
    DemoState(const DemoState&) = delete;
    DemoState& operator=(const DemoState&) = delete;

    using Save = std::function<nlohmann::json()>;
    using Restore = std::function<bool(const nlohmann::json& state, bool apply)>;
    // A number that grows whenever what Save returns may have changed: a section that has one is
    // made and compared only when it moved; one without is made at every save.
    using Changes = std::function<uint64_t()>;
    void add(std::string name, Save save, Restore restore, Changes changes = {});
    // A section whose document holds lists that grow: what was added to them since the section
    // was written goes to its log.
    struct Journal {
        // The whole document, and the version it is as of (taken together).
        std::function<nlohmann::json(uint64_t& version)> save;
        // What was added since version `since`, oldest first, each {"LIST": item} (the item goes
        // at the end of the document's array LIST), with the version that brings it to; nullopt
        // when the section changed otherwise since then (it is written whole).
        std::function<std::optional<std::vector<nlohmann::json>>(uint64_t since, uint64_t& version)> added;
        Restore restore;
        Changes changes; // the version now
        // It keeps traces of reads (the posts opened): a request that changes only it writes
        // nothing; it is written with a save that writes another section, and by save(), its
        // additions not flushed to disk.
        bool lazy = false;
    };
    void addJournal(std::string name, Journal journal);
    // The server's uploaded objects, kept and brought back.
    void keepUploads(DevServer& server);

    // Brings the kept state back. Returns what the user is told: "" when the folder held no
    // state or all of it came back; a line saying the state was set aside otherwise.
    std::string load();
    // Writes what changed since the last save (the lazy journals' additions too). False (with
    // `error`) when a file could not be written or the state is over its bound; the state in
    // memory is kept and the next save tries again.
    bool save(std::string* error = nullptr);
    // Saves after each request to the app's paths (/app/) and each upload, before its answer
    // goes out; a request that changed nothing (or only a lazy journal) writes nothing. When what a request changed
    // cannot be kept, it is answered with status 500 and a message instead of its own answer
    // (an upload with HTTP status 500); a failure is logged once until a save succeeds again.
    void watch(DevServer& server);

    // The steps of a save that writes: its new files are written, then state.json is replaced
    // and the journals' additions are appended to their logs (and then what state.json no
    // longer names is removed). Tests stop a save after a step as a kill there would: the save
    // ends where `hook` returns false, leaving the folder as it is.
    enum class SaveStep { FilesWritten,
        StateReplaced };
    void setSaveStepHook(std::function<bool(SaveStep)> hook);

    std::string stateFile() const;
    // Removes what a folder keeps of the demo (a fresh start). False (with `error`) when it could not.
    static bool clear(const std::string& folder, std::string* error = nullptr);

private:
    struct Section {
        std::string name;
        Save save;
        Restore restore;
        Changes changes;
        bool written = false; // `file` holds what save() returns as of `seen`
        uint64_t seen = 0;
        std::string file; // in sections/
        size_t bytes = 0;
        // What a failed save made of a section with changes, as of `unsavedSeen`: tried again
        // as it is while its changes stand still.
        std::string unsaved, unsavedFile;
        uint64_t unsavedSeen = 0;
        // A journal: its calls, and its log (in sections/; named in state.json, there once a
        // line went in) with the bytes of its whole lines.
        std::function<nlohmann::json(uint64_t&)> saveAt;
        std::function<std::optional<std::vector<nlohmann::json>>(uint64_t, uint64_t&)> added;
        bool lazy = false;
        std::string log;
        size_t logBytes = 0;
        bool logFailed = false; // an append failed: the next save writes the section whole
    };
    struct Upload {
        std::string file; // in uploads/
        size_t size = 0;
        uint64_t version = 0;
    };
    // `news` (when set) tells whether there was something to write that the last failed save
    // did not already try.
    // `lazy`: the lazy journals' additions are written even when nothing else is.
    bool saveLocked(std::string* error, bool* news = nullptr, bool lazy = true);
    // Removes the files of sections/ and uploads/ that `named` (as "sections/NAME") leaves out.
    void removeUnnamedFiles(const std::set<std::string>& named);

    // The server's base address (its uploads'), as of when it last ran.
    std::string serverRoot();

    std::string m_folder;
    std::vector<Section> m_sections;
    DevServer* m_uploads = nullptr;
    std::string m_root;
    std::mutex m_mutex;
    std::string m_written; // state.json as last written or read
    std::map<std::string, Upload> m_uploadFiles; // by object path: what uploads/ holds
    std::string m_failedAttempt; // what the last failed save tried to write
    std::function<bool(SaveStep)> m_stepHook;
    bool m_failing = false;
};

}
