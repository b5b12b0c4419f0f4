#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class DevServer;

// The demo server's state kept in a folder from one run to the next: the services' documents
// (each a named section) in state.json, and the objects uploaded to the server, each a file of
// uploads/ (at most kMostUploadBytes in all; newer ones first); the server's own address in them
// is kept as a mark that the next run reads as its server's. Every file is replaced
// atomically, so a run killed at any moment leaves the last state or the one before.
//
// load() brings the kept state back, all of it or none: a state file that cannot be read as one
// save() wrote (or a section a service refuses) is set aside as state.json.damaged (or .2, .3 ...)
// with a message, and the services keep their start state.
class DemoState {
public:
    static constexpr size_t kMostUploadBytes = 256u * 1024 * 1024;

    explicit DemoState(std::string folder);
    ~DemoState();
    DemoState(const DemoState&) = delete;
    DemoState& operator=(const DemoState&) = delete;

    using Save = std::function<nlohmann::json()>;
    using Restore = std::function<bool(const nlohmann::json& state, bool apply)>;
    void add(std::string name, Save save, Restore restore);
    // The server's uploaded objects, kept and brought back.
    void keepUploads(DevServer& server);

    // Brings the kept state back. Returns what the user is told: "" when the folder held no
    // state or all of it came back; a line saying the state was set aside otherwise.
    std::string load();
    // Writes what changed since the last save. False (with `error`) when a file could not be
    // written; the state in memory is kept and the next save tries again.
    bool save(std::string* error = nullptr);
    // Saves after each request to the app's paths (/app/) and each upload, before its answer
    // goes out; a failure to write is logged once until a save succeeds again.
    void watch(DevServer& server);

    std::string stateFile() const;
    // Removes what a folder keeps of the demo (a fresh start). False (with `error`) when it could not.
    static bool clear(const std::string& folder, std::string* error = nullptr);

private:
    struct Section {
        std::string name;
        Save save;
        Restore restore;
    };
    struct Upload {
        std::string file;
        size_t size = 0;
        uint64_t version = 0;
    };
    bool saveLocked(std::string* error);

    std::string m_folder;
    std::vector<Section> m_sections;
    DevServer* m_uploads = nullptr;
    std::mutex m_mutex;
    std::string m_written; // the state file as last written or read
    std::map<std::string, Upload> m_uploadFiles; // by object path: what uploads/ holds
    bool m_failing = false;
};

}
