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
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

    // 1: one state.json holding the sections and the upload list, uploads named by their path.
    // 2: state.json names the sections' files and the uploads' files, each named by its content.
    // 3: as 2, and a journal's section names its log too; the circle is kept in three sections.
    constexpr int kSingleFileVersion = 1;
    constexpr int kSectionFilesVersion = 2;
    constexpr int kStateVersion = 3;
    // A journal's log is folded into a new file of its section once it would grow past the
    // section's file, or past this for a small one.
    constexpr size_t kLeastLogBytes = 16 * 1024;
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

    // Puts the additions of a journal's log into its document: each whole line is what one save
    // added, a list of {"LIST": item}. A line a kill cut short (no newline yet) is not there:
    // `whole` gets the bytes before it. False when a whole line is not one a save wrote.
    bool replayLog(nlohmann::json& document, std::string_view log, size_t& whole)
    {
        whole = 0;
        for (size_t at = 0;;) {
            const size_t end = log.find('\n', at);
            if (end == std::string_view::npos)
                return true;
            auto line = core::parseJson(log.substr(at, end - at), kMostDepth);
            if (!line || !line->is_array() || !shallow(*line) || !document.is_object())
                return false;
            for (auto& record : *line) {
                if (!record.is_object() || record.size() != 1)
                    return false;
                auto list = document.find(record.begin().key());
                if (list == document.end() || !list->is_array())
                    return false;
                list->push_back(std::move(record.begin().value()));
            }
            at = end + 1;
            whole = at;
        }
    }

    void syncFolder(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    // Appends `line` (ending in a newline) to the log at `path` in `folder`, whose whole lines
    // take `whole` bytes: what a failed append left after them is cut off first, so a line is
    // never joined to another. With `flush`, flushed to disk before it returns (the folder too
    // when the log is new). False (with `error` the errno) when it could not be written whole.
    bool appendLine(const std::string& folder, const std::string& path, size_t whole, std::string_view line, bool flush, int& error)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            error = errno;
            return false;
        }
        struct stat info { };
        bool ok = ::fstat(fd, &info) == 0;
        if (ok && (!S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) < whole)) {
            errno = EIO; // not the log as written: the section is written whole instead
            ok = false;
        }
        if (ok && static_cast<size_t>(info.st_size) != whole)
            ok = ::ftruncate(fd, static_cast<off_t>(whole)) == 0;
        for (size_t done = 0; ok && done < line.size();) {
            const ssize_t n = ::pwrite(fd, line.data() + done, line.size() - done, static_cast<off_t>(whole + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        ok = ok && (!flush || ::fdatasync(fd) == 0);
        error = ok ? 0 : errno;
        ::close(fd);
        if (ok && flush && whole == 0)
            syncFolder(folder);
        return ok;
    }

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

void DemoState::addJournal(std::string name, Journal journal)
{
    std::lock_guard lock(m_mutex);
    Section section;
    section.name = std::move(name);
    section.saveAt = std::move(journal.save);
    section.added = std::move(journal.added);
    section.restore = std::move(journal.restore);
    section.changes = std::move(journal.changes);
    section.lazy = journal.lazy;
    m_sections.push_back(std::move(section));
}

void DemoState::keepUploads(DevServer& server)
{
    std::lock_guard lock(m_mutex);
    m_uploads = &server;
}

std::string DemoState::serverRoot()
{
    // The address it had while it ran: a save after the server stopped (what waited for one)
    // marks the same addresses.
    if (m_uploads && m_uploads->isRunning())
        m_root = m_uploads->baseUrl();
    return m_root;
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
    const std::string root = serverRoot();
    std::string why;
    int version = 0;
    std::map<std::string, nlohmann::json> documents; // by section, as the services read them
    std::map<std::string, std::pair<std::string, size_t>> files; // by section: its file and size
    std::map<std::string, std::pair<std::string, size_t>> logs; // by journal: its log and its whole lines' bytes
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
            || document["version"] < kSingleFileVersion || document["version"] > kStateVersion || !kept || !kept->is_object())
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
                // A journal's additions since its file was written (a log not there yet holds none).
                if (entry.contains("log")) {
                    if (!safeFileName(entry["log"])) {
                        why = "its " + section.name + " cannot be read";
                        break;
                    }
                    const std::string logName = entry["log"].get<std::string>();
                    const auto log = storage::readFile(m_folder + "/sections/" + logName, budget);
                    if (log.status == storage::FileRead::Status::Failed) {
                        why = "its " + section.name + " log cannot be read: " + readProblem(log, kMostStateBytes);
                        break;
                    }
                    size_t whole = 0;
                    if (!replayLog(part, log.content, whole)) {
                        why = "its " + section.name + " log cannot be read";
                        break;
                    }
                    budget -= log.content.size();
                    logs[section.name] = { logName, whole };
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
        // A section of an earlier layout (or one not kept) is written at the next save (which
        // removes the earlier file).
        auto file = files.find(section.name);
        section.written = file != files.end() && version == kStateVersion;
        if (file != files.end())
            section.file = file->second.first;
        if (section.written) {
            section.bytes = file->second.second;
            section.seen = section.changes ? section.changes() : 0;
            if (auto log = logs.find(section.name); log != logs.end()) {
                section.log = log->second.first;
                section.logBytes = log->second.second;
            }
        }
    }
    m_written = version == kStateVersion ? read.content : std::string();
    const bool namesFiles = version >= kSectionFilesVersion;
    // Uploads whose file is missing or cut short are left out (the rest came back). The list is
    // newest first: stored oldest first, they keep their order for the bound.
    size_t lost = 0;
    for (auto it = uploads.rbegin(); it != uploads.rend(); ++it) {
        const auto& item = *it;
        const std::string objectPath = item["path"].get<std::string>();
        const std::string name = namesFiles ? item["file"].get<std::string>() : singleFileUploadName(objectPath);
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
    if (namesFiles) {
        // Every file state.json names stays, those of sections this run has no service for too.
        std::set<std::string> named;
        const auto kept = nlohmann::json::parse(read.content);
        auto nameOf = [](const nlohmann::json& entry, const char* key = "file") {
            return entry.is_object() && entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
        };
        for (const auto& [name, entry] : kept["sections"].items()) {
            named.insert("sections/" + nameOf(entry));
            named.insert("sections/" + nameOf(entry, "log"));
        }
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
    return saveLocked(error, nullptr, true);
}

bool DemoState::saveLocked(std::string* error, bool* news, bool lazy)
{
    if (news)
        *news = false;
    // What the state is now: each section's text (made only when it may have changed), a
    // journal's additions as the line for its log, and the uploads that fit the bound.
    struct Pending {
        Section* section;
        std::string file;
        std::string text;
        uint64_t seen;
        std::string log; // a journal's new log (no file until its first addition)
    };
    struct Addition {
        Section* section;
        std::string line;
        uint64_t seen;
    };
    std::vector<Pending> pending;
    std::vector<Addition> additions;
    const std::string root = serverRoot();
    size_t total = 0;
    nlohmann::json sections = nlohmann::json::object();
    auto entry = [](const std::string& file, const std::string& log) {
        nlohmann::json named = { { "file", file } };
        if (!log.empty())
            named["log"] = log;
        return named;
    };
    // A section as written, when it was.
    auto asWritten = [&](const Section& section) {
        if (section.written) {
            total += section.bytes + section.logBytes;
            sections[section.name] = entry(section.file, section.log);
        }
    };
    auto plan = [&](Section& section) {
        const bool journal = static_cast<bool>(section.saveAt);
        uint64_t seen = section.changes ? section.changes() : 0;
        if (section.changes && section.written && seen == section.seen)
            return asWritten(section);
        // A journal's additions alone go at the end of its log, while the log stays within its bound.
        if (journal && section.written && !section.logFailed) {
            uint64_t now = 0;
            if (auto added = section.added(section.seen, now)) {
                std::string line;
                if (!added->empty()) {
                    for (auto& record : *added)
                        markAddresses(record, root);
                    line = nlohmann::json(std::move(*added)).dump() + "\n";
                }
                if (section.logBytes + line.size() <= std::max(section.bytes, kLeastLogBytes)) {
                    asWritten(section);
                    total += line.size();
                    if (line.empty())
                        section.seen = now;
                    else
                        additions.push_back({ &section, std::move(line), now });
                    return;
                }
            }
        }
        std::string text, file;
        if (section.changes && !section.unsavedFile.empty() && section.unsavedSeen == seen) {
            text = std::move(section.unsaved);
            file = std::move(section.unsavedFile);
            section.unsavedFile.clear();
        } else {
            section.unsaved = std::string();
            section.unsavedFile.clear();
            nlohmann::json document = journal ? section.saveAt(seen) : section.save();
            markAddresses(document, root);
            text = document.dump();
            file = sectionFileName(section.name, text);
        }
        total += text.size();
        if (section.written && file == section.file && section.logBytes == 0) {
            section.seen = seen;
            sections[section.name] = entry(section.file, section.log);
            return;
        }
        // A journal written whole starts a log of its own: the one before may hold what the new
        // file holds already.
        std::string log = journal ? file.substr(0, file.size() - 5) + "-" + core::randomToken(4) + ".log" : std::string();
        sections[section.name] = entry(file, log);
        pending.push_back({ &section, std::move(file), std::move(text), seen, std::move(log) });
    };
    for (auto& section : m_sections)
        if (!section.lazy)
            plan(section);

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
    auto stateText = [&] { return nlohmann::json { { "version", kStateVersion }, { "sections", sections }, { "uploads", uploads } }.dump(); };
    // The lazy journals are written only with something else (or when asked to).
    if (!lazy) {
        const size_t before = total;
        for (const auto& section : m_sections)
            if (section.lazy)
                asWritten(section);
        lazy = !pending.empty() || !additions.empty() || stateText() != m_written;
        if (lazy)
            total = before;
    }
    if (lazy)
        for (auto& section : m_sections)
            if (section.lazy) {
                sections.erase(section.name);
                plan(section);
            }
    const std::string text = stateText();
    if (text == m_written && pending.empty() && additions.empty()) {
        m_uploadFiles = std::move(uploadFiles); // the same files, newer versions
        return true;
    }

    std::string attempt = text;
    for (const auto& addition : additions)
        attempt += addition.line;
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
            *news = attempt != m_failedAttempt;
        m_failedAttempt = attempt;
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
    const std::string sectionFolder = m_folder + "/sections";
    for (const auto& part : pending) {
        if (!storage::AppFolders::makeDirectories(sectionFolder))
            return failWith("cannot make " + sectionFolder, errno);
        int written = 0;
        if (!storage::writeFileAtomically(sectionFolder + "/" + part.file, part.text, 0600, &written))
            return failWith("cannot write " + sectionFolder + "/" + part.file, written);
    }
    if (stopped(SaveStep::FilesWritten))
        return fail("stopped");
    std::set<std::string> stale;
    if (text != m_written) {
        int written = 0;
        if (!storage::writeFileAtomically(stateFile(), text, 0600, &written))
            return failWith("cannot write " + stateFile(), written);
        m_written = text;
        // What the state no longer names goes, now that it is not the state.
        for (auto& part : pending) {
            Section& section = *part.section;
            if (!section.file.empty() && section.file != part.file)
                stale.insert("sections/" + section.file);
            if (!section.log.empty() && section.log != part.log)
                stale.insert("sections/" + section.log);
            section.written = true;
            section.file = part.file;
            section.bytes = part.text.size();
            section.seen = part.seen;
            section.log = part.log;
            section.logBytes = 0;
            section.logFailed = false;
        }
        pending.clear();
        std::set<std::string> named;
        for (const auto& [path, upload] : uploadFiles)
            named.insert(upload.file);
        for (const auto& [path, upload] : m_uploadFiles)
            if (!named.count(upload.file))
                stale.insert("uploads/" + upload.file);
    }
    m_uploadFiles = std::move(uploadFiles); // named by the state now (or the same files, newer versions)
    // The journals' additions, a line each at the end of the log the state names (a lazy one's
    // not flushed to disk: it may be lost as what waits for a save may be).
    for (const auto& addition : additions) {
        Section& section = *addition.section;
        int code = 0;
        if (!appendLine(sectionFolder, sectionFolder + "/" + section.log, section.logBytes, addition.line, !section.lazy, code)) {
            section.logFailed = true;
            return failWith("cannot write " + sectionFolder + "/" + section.log, code);
        }
        section.logBytes += addition.line.size();
        section.seen = addition.seen;
    }
    m_failedAttempt.clear();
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
        if (saveLocked(&error, &news, false)) {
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
