#include "tools/devserver/DemoState.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace devserver {

namespace {

    // 1: one state.json holding the sections and the upload list, uploads named by their path.
    // 2: state.json names the sections' files and the uploads' files, each named by its content.
    constexpr int kSingleFileVersion = 1;
    constexpr int kStateVersion = 2;
    // The most a kept document is nested: the services' documents nest a few levels.
    constexpr size_t kMostDepth = 64;

    // The server's own address as the state keeps it: the next run's server has another port,
    // and the addresses of its uploads (a post's pictures) follow it there.
    const std::string kServerRoot = "demo-server-root:";
    // Put before a text that would otherwise read as a marked address, so it comes back as it stands.
    const std::string kPlainText = "demo-server-text:";

    bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

    // Whether every comma-separated item of `text` starts with `prefix`.
    bool everyItemStartsWith(const std::string& text, const std::string& prefix)
    {
        for (size_t start = 0;;) {
            if (text.compare(start, prefix.size(), prefix) != 0)
                return false;
            const size_t comma = text.find(',', start);
            if (comma == std::string::npos)
                return true;
            start = comma + 1;
        }
    }

    std::string eachItemRebased(const std::string& text, const std::string& from, const std::string& to)
    {
        std::string out;
        for (size_t start = 0;;) {
            const size_t comma = text.find(',', start);
            out += to;
            out.append(text, start + from.size(), comma == std::string::npos ? std::string::npos : comma + 1 - start - from.size());
            if (comma == std::string::npos)
                return out;
            start = comma + 1;
        }
    }

    // Visits every text value of `document` (not its keys), without recursion.
    template <typename Visit>
    void eachText(nlohmann::json& document, Visit visit)
    {
        std::vector<nlohmann::json*> pending { &document };
        while (!pending.empty()) {
            nlohmann::json* value = pending.back();
            pending.pop_back();
            if (value->is_string())
                visit(value->get_ref<std::string&>());
            else if (value->is_structured())
                for (auto& child : *value)
                    pending.push_back(&child);
        }
    }

    // Whether `document` nests at most kMostDepth deep (looked at without recursion, so a
    // hostile file cannot exhaust the stack before it is refused).
    bool shallow(const nlohmann::json& document)
    {
        std::vector<std::pair<const nlohmann::json*, size_t>> pending { { &document, 0 } };
        while (!pending.empty()) {
            auto [value, depth] = pending.back();
            pending.pop_back();
            if (!value->is_structured())
                continue;
            if (depth >= kMostDepth)
                return false;
            for (const auto& child : *value)
                pending.push_back({ &child, depth + 1 });
        }
        return true;
    }

    // As kept: the server's addresses marked (`root` is the server's base address).
    void markAddresses(nlohmann::json& document, const std::string& root)
    {
        const std::string address = root + "/";
        const std::string marked = kServerRoot + "/";
        eachText(document, [&](std::string& text) {
            if (!root.empty() && everyItemStartsWith(text, address))
                text = eachItemRebased(text, address, marked);
            else if (startsWith(text, kPlainText) || everyItemStartsWith(text, marked))
                text = kPlainText + text;
        });
    }

    // As read back: the marks are this run's server.
    void readAddresses(nlohmann::json& document, const std::string& root)
    {
        const std::string marked = kServerRoot + "/";
        const std::string address = root + "/";
        eachText(document, [&](std::string& text) {
            if (startsWith(text, kPlainText))
                text.erase(0, kPlainText.size());
            else if (!root.empty() && everyItemStartsWith(text, marked))
                text = eachItemRebased(text, marked, address);
        });
    }

    std::string contentName(std::string_view bytes) { return core::hexText(core::hmacSha256("demo-state", bytes)).substr(0, 40); }

    // A section's file: its name (when plain) and its content's digest.
    std::string sectionFileName(const std::string& section, const std::string& text)
    {
        const bool plain = !section.empty() && section.size() <= 40
            && std::all_of(section.begin(), section.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
        return (plain ? section : core::hexText(section).substr(0, 40)) + "-" + contentName(text) + ".json";
    }

    // A file name as state.json may name one: within its folder and no hidden or temporary file.
    bool safeFileName(const nlohmann::json& name)
    {
        if (!name.is_string())
            return false;
        const auto& text = name.get_ref<const std::string&>();
        return !text.empty() && text.size() <= 200 && text[0] != '.'
            && std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'; });
    }

    // The file an upload of the single-file layout was kept in.
    std::string singleFileUploadName(const std::string& path)
    {
        std::string name = core::hexText(path);
        return name.size() > 200 ? std::string() : name + ".bin";
    }

    std::string megabytes(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

    std::string readProblem(const storage::FileRead& read, size_t bound)
    {
        if (read.error == EFBIG)
            return "it is larger than the " + megabytes(bound) + " a kept state may take";
        return read.notAFile ? "it is not a plain file" : std::strerror(read.error);
    }

}

DemoState::DemoState(std::string folder)
    : m_folder(std::move(folder))
{
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

DemoState::~DemoState() = default;

std::string DemoState::stateFile() const { return m_folder + "/state.json"; }

void DemoState::add(std::string name, Save save, Restore restore, Changes changes)
{
    std::lock_guard lock(m_mutex);
    Section section;
    section.name = std::move(name);
    section.save = std::move(save);
    section.restore = std::move(restore);
    section.changes = std::move(changes);
    m_sections.push_back(std::move(section));
}

void DemoState::keepUploads(DevServer& server)
{
    std::lock_guard lock(m_mutex);
    m_uploads = &server;
}

void DemoState::setSaveStepHook(std::function<bool(SaveStep)> hook)
{
    std::lock_guard lock(m_mutex);
    m_stepHook = std::move(hook);
}

std::string DemoState::load()
{
    std::lock_guard lock(m_mutex);
    const std::string path = stateFile();
    storage::removeStaleTemporaryFiles(path);
    const storage::FileRead read = storage::readFile(path, kMostStateBytes);
    if (read.status == storage::FileRead::Status::Missing)
        return {};
    const std::string root = m_uploads ? m_uploads->baseUrl() : std::string();
    std::string why;
    int version = 0;
    std::map<std::string, nlohmann::json> documents; // by section, as the services read them
    std::map<std::string, std::pair<std::string, size_t>> files; // by section: its file and size
    nlohmann::json uploads = nlohmann::json::array();
    if (read.status == storage::FileRead::Status::Failed) {
        why = readProblem(read, kMostStateBytes);
    } else {
        const nlohmann::json document = core::parseJson(read.content).value_or(nlohmann::json());
        const auto* kept = document.is_object() && document.contains("sections") ? &document["sections"] : nullptr;
        if (!document.is_object())
            why = "it is not JSON";
        else if (!shallow(document))
            why = "it is nested too deep";
        else if (!document.contains("version") || !document["version"].is_number_integer()
            || (document["version"] != kSingleFileVersion && document["version"] != kStateVersion) || !kept || !kept->is_object())
            why = "it is not a state this program wrote";
        else
            version = document["version"].get<int>();
        size_t budget = kMostStateBytes - read.content.size();
        for (const auto& section : m_sections) {
            if (!why.empty())
                break;
            if (!kept->contains(section.name))
                continue; // kept by a run without that service: it starts afresh
            nlohmann::json part;
            if (version == kSingleFileVersion) {
                part = (*kept)[section.name];
            } else {
                const auto& entry = (*kept)[section.name];
                if (!entry.is_object() || !safeFileName(entry.value("file", nlohmann::json()))) {
                    why = "its " + section.name + " cannot be read";
                    break;
                }
                const std::string file = entry["file"].get<std::string>();
                const auto text = storage::readFile(m_folder + "/sections/" + file, budget);
                if (text.status != storage::FileRead::Status::Read) {
                    why = text.status == storage::FileRead::Status::Missing ? "its " + section.name + " file is missing"
                                                                            : "its " + section.name + " file cannot be read: " + readProblem(text, kMostStateBytes);
                    break;
                }
                budget -= text.content.size();
                files[section.name] = { file, text.content.size() };
                part = core::parseJson(text.content).value_or(nlohmann::json());
                if (!shallow(part)) {
                    why = "its " + section.name + " is nested too deep";
                    break;
                }
            }
            readAddresses(part, root);
            if (!section.restore(part, false)) {
                why = "its " + section.name + " cannot be read";
                break;
            }
            documents[section.name] = std::move(part);
        }
        if (why.empty() && m_uploads) {
            uploads = document.contains("uploads") ? document["uploads"] : nlohmann::json::array();
            auto good = [version](const nlohmann::json& item) {
                auto member = [&](const char* key) { return item.contains(key) ? item[key] : nlohmann::json(); };
                return item.is_object() && member("path").is_string() && member("contentType").is_string() && member("size").is_number_unsigned()
                    && member("size").get<uint64_t>() <= kMostUploadBytes && (version == kSingleFileVersion || safeFileName(member("file")));
            };
            if (!uploads.is_array() || !std::all_of(uploads.begin(), uploads.end(), good))
                why = "its uploads cannot be read";
        }
    }
    if (!why.empty()) {
        const std::string aside = storage::freeAsideName(path, ".damaged");
        std::string message = "the demo's kept state " + path + " is damaged (" + why + ")";
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            message += "; it was set aside as " + aside;
        else
            message += " and could not be set aside (" + std::string(std::strerror(errno)) + ")";
        return message + "; the demo starts from its files";
    }
    for (auto& section : m_sections) {
        auto document = documents.find(section.name);
        if (document != documents.end())
            section.restore(document->second, true);
        // A section of the single-file layout (or one not kept) is written at the next save.
        auto file = files.find(section.name);
        section.written = file != files.end();
        if (section.written) {
            section.file = file->second.first;
            section.bytes = file->second.second;
            section.seen = section.changes ? section.changes() : 0;
        }
    }
    m_written = version == kStateVersion ? read.content : std::string();
    // Uploads whose file is missing or cut short are left out (the rest came back). The list is
    // newest first: stored oldest first, they keep their order for the bound.
    size_t lost = 0;
    for (auto it = uploads.rbegin(); it != uploads.rend(); ++it) {
        const auto& item = *it;
        const std::string objectPath = item["path"].get<std::string>();
        const std::string name = version == kStateVersion ? item["file"].get<std::string>() : singleFileUploadName(objectPath);
        auto bytes = name.empty() ? std::nullopt : storage::readWholeFile(m_folder + "/uploads/" + name, kMostUploadBytes);
        if (!bytes || bytes->size() != item["size"].get<uint64_t>()) {
            ++lost;
            continue;
        }
        const size_t size = bytes->size();
        m_uploads->putObject(objectPath, item["contentType"].get<std::string>(), std::move(*bytes));
        for (const auto& info : m_uploads->objectList())
            if (info.path == objectPath)
                m_uploadFiles[objectPath] = { name, size, info.version };
    }
    if (version == kStateVersion) {
        // Every file state.json names stays, those of sections this run has no service for too.
        std::set<std::string> named;
        const auto kept = nlohmann::json::parse(read.content);
        auto nameOf = [](const nlohmann::json& entry) {
            return entry.is_object() && entry.contains("file") && entry["file"].is_string() ? entry["file"].get<std::string>() : std::string();
        };
        for (const auto& [name, entry] : kept["sections"].items())
            named.insert("sections/" + nameOf(entry));
        if (kept.contains("uploads") && kept["uploads"].is_array())
            for (const auto& item : kept["uploads"])
                named.insert("uploads/" + nameOf(item));
        removeUnnamedFiles(named);
    }
    if (lost)
        return "the demo's kept state " + path + " came back without " + std::to_string(lost) + " upload(s) whose file is missing or damaged";
    return {};
}

// Files a save wrote before it was stopped, short of replacing state.json, and files it had not
// yet removed: none of them is named by the state as read.
void DemoState::removeUnnamedFiles(const std::set<std::string>& named)
{
    for (const char* folder : { "sections", "uploads" }) {
        std::error_code code;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/" + folder, code)) {
            std::error_code kind;
            if (entry.is_regular_file(kind) && !named.count(std::string(folder) + "/" + entry.path().filename().string()))
                std::filesystem::remove(entry.path(), kind);
        }
    }
}

bool DemoState::save(std::string* error)
{
    std::lock_guard lock(m_mutex);
    return saveLocked(error);
}

bool DemoState::saveLocked(std::string* error, bool* news)
{
    if (news)
        *news = false;
    // What the state is now: each section's text (made only when it may have changed) and the
    // uploads that fit the bound.
    struct Pending {
        Section* section;
        std::string file;
        std::string text;
        uint64_t seen;
    };
    std::vector<Pending> pending;
    const std::string root = m_uploads ? m_uploads->baseUrl() : std::string();
    size_t total = 0;
    nlohmann::json sections = nlohmann::json::object();
    for (auto& section : m_sections) {
        if (section.changes && section.written && section.changes() == section.seen) {
            total += section.bytes;
            sections[section.name] = { { "file", section.file } };
            continue;
        }
        const uint64_t seen = section.changes ? section.changes() : 0;
        std::string text, file;
        if (section.changes && !section.unsavedFile.empty() && section.unsavedSeen == seen) {
            text = std::move(section.unsaved);
            file = std::move(section.unsavedFile);
            section.unsavedFile.clear();
        } else {
            section.unsaved = std::string();
            section.unsavedFile.clear();
            nlohmann::json document = section.save();
            markAddresses(document, root);
            text = document.dump();
            file = sectionFileName(section.name, text);
        }
        total += text.size();
        sections[section.name] = { { "file", file } };
        if (section.written && file == section.file)
            section.seen = seen;
        else
            pending.push_back({ &section, std::move(file), std::move(text), seen });
    }
    nlohmann::json uploads = nlohmann::json::array();
    std::map<std::string, Upload> uploadFiles;
    std::map<std::string, std::string> newUploads; // file name -> bytes
    if (m_uploads) {
        auto list = m_uploads->objectList();
        // The newest first, while they fit in the bound; older ones beyond it are not kept.
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.version > b.version; });
        size_t kept = 0;
        for (const auto& info : list) {
            if (kept + info.size > kMostUploadBytes)
                continue;
            auto known = m_uploadFiles.find(info.path);
            Upload upload;
            if (known != m_uploadFiles.end() && known->second.version == info.version) {
                upload = known->second;
            } else {
                auto bytes = m_uploads->object(info.path);
                if (!bytes)
                    continue;
                upload = { contentName(*bytes) + ".bin", bytes->size(), info.version };
                newUploads.emplace(upload.file, std::move(*bytes));
            }
            kept += upload.size;
            uploadFiles[info.path] = upload;
            uploads.push_back({ { "path", info.path }, { "contentType", info.contentType }, { "size", upload.size }, { "file", upload.file } });
        }
    }
    const std::string text = nlohmann::json { { "version", kStateVersion }, { "sections", sections }, { "uploads", uploads } }.dump();
    if (text == m_written && pending.empty()) {
        m_uploadFiles = std::move(uploadFiles); // the same files, newer versions
        return true;
    }

    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        for (auto& part : pending)
            if (part.section->changes) {
                part.section->unsaved = std::move(part.text);
                part.section->unsavedFile = std::move(part.file);
                part.section->unsavedSeen = part.seen;
            }
        if (news)
            *news = text != m_failedAttempt;
        m_failedAttempt = text;
        return false;
    };
    auto failWith = [&](const std::string& what, int code) { return fail(what + ": " + std::strerror(code)); };
    auto stopped = [&](SaveStep step) { return m_stepHook && !m_stepHook(step); };
    total += text.size();
    if (total > kMostStateBytes)
        return fail("the demo's state would take " + std::to_string(total) + " bytes, more than the " + megabytes(kMostStateBytes) + " it may");
    // New files first: until state.json names them, the state is the one before.
    for (const auto& [name, bytes] : newUploads) {
        const std::string folder = m_folder + "/uploads";
        if (!storage::AppFolders::makeDirectories(folder))
            return failWith("cannot make " + folder, errno);
        std::error_code code;
        if (std::filesystem::is_regular_file(folder + "/" + name, code) && std::filesystem::file_size(folder + "/" + name, code) == bytes.size())
            continue; // the same bytes, kept already
        int written = 0;
        if (!storage::writeFileAtomically(folder + "/" + name, bytes, 0600, &written))
            return failWith("cannot write " + folder + "/" + name, written);
    }
    for (const auto& part : pending) {
        const std::string folder = m_folder + "/sections";
        if (!storage::AppFolders::makeDirectories(folder))
            return failWith("cannot make " + folder, errno);
        int written = 0;
        if (!storage::writeFileAtomically(folder + "/" + part.file, part.text, 0600, &written))
            return failWith("cannot write " + folder + "/" + part.file, written);
    }
    if (stopped(SaveStep::FilesWritten))
        return fail("stopped");
    int written = 0;
    if (!storage::writeFileAtomically(stateFile(), text, 0600, &written))
        return failWith("cannot write " + stateFile(), written);
    m_written = text;
    m_failedAttempt.clear();
    // What the state no longer names goes, now that it is not the state.
    std::set<std::string> stale;
    for (auto& part : pending) {
        if (part.section->written && part.section->file != part.file)
            stale.insert("sections/" + part.section->file);
        part.section->written = true;
        part.section->file = part.file;
        part.section->bytes = part.text.size();
        part.section->seen = part.seen;
    }
    std::set<std::string> named;
    for (const auto& [path, upload] : uploadFiles)
        named.insert(upload.file);
    for (const auto& [path, upload] : m_uploadFiles)
        if (!named.count(upload.file))
            stale.insert("uploads/" + upload.file);
    m_uploadFiles = std::move(uploadFiles);
    if (stopped(SaveStep::StateReplaced))
        return true;
    for (const auto& file : stale)
        std::remove((m_folder + "/" + file).c_str());
    return true;
}

void DemoState::watch(DevServer& server)
{
    server.setAfterRequest([this](const std::string& method, const std::string& path, int) -> std::optional<Reply> {
        if (path.rfind("/app/", 0) != 0 && method != "PUT")
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        std::string error;
        bool news = false;
        if (saveLocked(&error, &news)) {
            m_failing = false;
            return std::nullopt;
        }
        if (!m_failing) {
            m_failing = true;
            core::logLine("demo server: the demo's state is not kept (" + error + ")");
        }
        // A request that changed nothing the failed saves had not already tried keeps its answer.
        if (!news)
            return std::nullopt;
        // The app's paths answer as the app server does (its status in the body); an upload's
        // answer is the object store's, by its HTTP status.
        return answer(500, "服务器未能保存，请稍后重试", nullptr, method == "PUT" ? 500 : 200);
    });
}

bool DemoState::clear(const std::string& folder, std::string* error)
{
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    if (code && error)
        *error = code.message();
    return !code;
}

}
