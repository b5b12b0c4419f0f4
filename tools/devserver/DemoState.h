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
// that make up the state. A file is named after its content (its digest, checked when it is
// read) and never changed once written: a save writes the new files, then replaces state.json,
// then removes the files it no longer names, so a run killed at any moment leaves of each section
// the last state or the one before, whole. Each section keeps its copy before the last beside it
// (state.json names both). A section whose lists grow (a journal: the comments, the posts opened)
// has a log beside its file too: what a save adds to it is one line at the log's end, with its
// sequence number and a checksum (a line a kill cut short is read as not there), state.json
// records how many lines the log holds, and the log is folded into a new file of the section once
// it outgrows the file. A text that is the server's own address (a post's pictures, one address
// or several with commas) is kept with a mark in its place, which the next run reads as its own
// server's; other texts are kept as they stand.
//
// load() brings each section back on its own: a section whose file is missing, damaged or
// refused by its service is set aside alone and comes back as its copy before, else as the
// demo's files; a log keeps its lines before the first bad one (one edited, repeated, missing, or
// a log shorter than state.json says) and the rest is set aside; a damaged state.json is set
// aside and the sections are found by their files. What is set aside goes, never deleted, to
// set-aside/DATE/ (one folder a start that set something aside), and load() says what and where.
// The layouts of earlier runs are read too (the single state.json, sections without logs, logs
// without sequence numbers), and the next save writes the state in this layout.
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
        // nothing; it is written with a save that writes another section, and by save(); a
        // failed save does not undo it (the reads it traces were answered).
        bool lazy = false;
    };
    void addJournal(std::string name, Journal journal);
    // The server's uploaded objects, kept and brought back.
    void keepUploads(DevServer& server);

    // Takes the state's own lock: a lock the kernel holds on the folder itself (made when it is
    // not there; through any symlink to it), held until this object goes, so a second program on
    // the same state is refused whatever path leads it there. False (with `error`) when another
    // holds it or the folder cannot be made.
    bool lock(std::string* error = nullptr);

    // Brings the kept state back. Returns what the user is told: "" when the folder held no
    // state or all of it came back; a line saying what was set aside, where, and what each part
    // came back as otherwise.
    std::string load();
    // What the last load() set aside (the sections and logs by name) and the folder it went to;
    // empty when nothing.
    const std::vector<std::string>& setAsideParts() const { return m_setAsideParts; }
    const std::string& setAsideFolder() const { return m_setAsideFolder; }
    // Writes what changed since the last save (the lazy journals' additions too). False (with
    // `error`) when a file could not be written or the state is over its bound; the state in
    // memory is kept and the next save tries again.
    bool save(std::string* error = nullptr);
    // Saves after each request to the app's paths (/app/) and each upload, before its answer
    // goes out (those requests are answered one at a time); a request that changed nothing (or
    // only a lazy journal) writes nothing. When what a request changed cannot be kept (a full
    // disk, the bound, memory that ran out), the change is undone in memory (the sections as
    // last kept, the uploads as last kept) and the request is answered with status 500 and
    // "服务器未能保存，请稍后重试" instead of its own answer (an upload with HTTP status 500); a
    // failure is logged once until a save succeeds again.
    void watch(DevServer& server);

    // The steps of a save that writes: its new files are written and the journals' additions
    // appended to their logs, then state.json is replaced (and then what state.json no longer
    // names is removed). Tests stop a save after a step as a kill there would: the save
    // ends where `hook` returns false, leaving the folder as it is.
    enum class SaveStep { FilesWritten,
        StateReplaced };
    void setSaveStepHook(std::function<bool(SaveStep)> hook);

    std::string stateFile() const;
    // Removes what a folder keeps of the demo (a fresh start), but what was set aside and the
    // folder itself (which may be locked). False (with `error`) when it could not.
    static bool clear(const std::string& folder, std::string* error = nullptr);
    static constexpr const char* kSetAsideFolder = "set-aside";

private:
    // One kept copy of a section: its file in sections/, and a journal's log with its lines.
    struct Copy {
        std::string file;
        size_t bytes = 0;
        std::string log;
        size_t lines = 0; // the log's whole lines (its last sequence number)
        size_t logBytes = 0; // their bytes
    };
    struct Section {
        std::string name;
        Save save;
        Restore restore;
        Changes changes;
        bool written = false; // `kept` holds what save() returns as of `seen`
        uint64_t seen = 0;
        Copy kept;
        Copy previous; // the copy before (no file: none)
        bool rewrite = false; // written whole at the next save (its log was set aside)
        // The document the section started the run with, when no file holds it: what a failed
        // save brings it back to.
        std::string startText;
        // A journal: its calls, and its log (in sections/; named in state.json, there once a
        // line went in) with the bytes of its whole lines.
        std::function<nlohmann::json(uint64_t&)> saveAt;
        std::function<std::optional<std::vector<nlohmann::json>>(uint64_t, uint64_t&)> added;
        bool lazy = false;
        bool logFailed = false; // an append failed: the next save writes the section whole
        bool sequenced = true; // its log's lines carry their sequence numbers (not an earlier layout's)
    };
    struct Upload {
        std::string file; // in uploads/
        size_t size = 0;
        uint64_t version = 0;
        std::string contentType;
    };
    // `touched` (when set) gets the sections that had something to write, `uploadsTried` the
    // uploads' paths. `lazy`: the lazy journals' additions are written even when nothing else is.
    bool saveLocked(std::string* error, std::vector<Section*>* touched = nullptr, std::vector<std::string>* uploadsTried = nullptr, bool lazy = true);
    // Brings `touched` back to what is kept of them (their files, else the document they started
    // with), and the uploads at `uploads` to those kept. False when one could not be.
    bool undoLocked(const std::vector<Section*>& touched, const std::vector<std::string>& uploads);
    // The document of a section's copy as kept (its log's lines read in), or nullopt with `why`.
    std::optional<nlohmann::json> readCopy(const Section& section, Copy& copy, size_t lines, bool sequenced, size_t& budget, std::string& why, std::string* logProblem);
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
    std::function<bool(SaveStep)> m_stepHook;
    bool m_failing = false;
    int m_lockFd = -1;
    std::vector<std::string> m_setAsideParts;
    std::string m_setAsideFolder;
};

}
