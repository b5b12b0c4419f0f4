#include "tools/devserver/DemoState.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Threads.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

    // 1: one state.json holding the sections and the upload list, uploads named by their path.
    // 2: state.json names the sections' files and the uploads' files, each named by its content.
    // 3: as 2, and a journal's section names its log too; the circle is kept in three sections.
    // 4: as 3, and each section names its copy before too, each log its count of lines, whose
    //    lines carry their sequence number and a checksum.
    constexpr int kSingleFileVersion = 1;
    constexpr int kSectionFilesVersion = 2;
    constexpr int kStateVersion = 4;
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

    // The digest a section's file is named with ("NAME-DIGEST.json"); "" when it has none.
    std::string digestInName(const std::string& file)
    {
        if (file.size() < 46 || file.compare(file.size() - 5, 5, ".json") != 0 || file[file.size() - 46] != '-')
            return {};
        return file.substr(file.size() - 45, 40);
    }

    // What a section's files are named before their digest.
    std::string sectionStem(const std::string& section)
    {
        const bool plain = !section.empty() && section.size() <= 40
            && std::all_of(section.begin(), section.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
        return plain ? section : core::hexText(section).substr(0, 40);
    }

    // A log line's checksum: of its sequence number and what it adds.
    std::string lineCheck(size_t sequence, std::string_view added)
    {
        return core::hexText(core::hmacSha256("demo-log", std::to_string(sequence) + " " + std::string(added))).substr(0, 16);
    }

    // A log line: "SEQUENCE CHECKSUM ADDITIONS\n".
    std::string sequencedLine(size_t sequence, const std::string& added) { return std::to_string(sequence) + " " + lineCheck(sequence, added) + " " + added + "\n"; }

    // What reading a journal's log found.
    struct LogRead {
        size_t lines = 0; // the whole lines read in
        size_t bytes = 0; // their bytes
        std::string problem; // why the rest is not read in: "" when all of it was
    };

    // Puts the additions of a journal's log into its document, at most `most` lines: each whole
    // line is what one save added, a list of {"LIST": item} (after its sequence number and
    // checksum when `sequenced`). A line a kill cut short (no newline yet) is not there, and
    // neither are lines past `most` (written by a save that did not end). The first line that
    // is not one a save wrote (changed, repeated, out of order) ends what is read in.
    LogRead replayLog(nlohmann::json& document, std::string_view log, size_t most, bool sequenced)
    {
        LogRead read;
        for (size_t at = 0; read.lines < most;) {
            const size_t end = log.find('\n', at);
            if (end == std::string_view::npos)
                break;
            std::string_view line = log.substr(at, end - at);
            const size_t number = read.lines + 1;
            auto bad = [&](const std::string& why) {
                read.problem = "line " + std::to_string(number) + " " + why;
                return read;
            };
            if (sequenced) {
                const size_t space = line.find(' ');
                const size_t second = space == std::string_view::npos ? space : line.find(' ', space + 1);
                if (second == std::string_view::npos)
                    return bad("is not one this program wrote");
                const std::string_view sequence = line.substr(0, space);
                const std::string_view check = line.substr(space + 1, second - space - 1);
                line = line.substr(second + 1);
                if (sequence != std::to_string(number)) {
                    const bool again = !sequence.empty() && sequence.size() < 20 && std::all_of(sequence.begin(), sequence.end(), [](char c) { return c >= '0' && c <= '9'; })
                        && std::stoull(std::string(sequence)) < number;
                    return bad(again ? "repeats an earlier line" : "is out of order (a line is missing before it)");
                }
                if (check != lineCheck(number, line))
                    return bad("was changed");
            }
            auto parsed = core::parseJson(line, kMostDepth);
            if (!parsed || !parsed->is_array() || !shallow(*parsed) || !document.is_object())
                return bad("is not one this program wrote");
            for (const auto& record : *parsed) {
                if (!record.is_object() || record.size() != 1)
                    return bad("is not one this program wrote");
                auto list = document.find(record.begin().key());
                if (list == document.end() || !list->is_array())
                    return bad("is not one this program wrote");
            }
            for (auto& record : *parsed)
                document[record.begin().key()].push_back(std::move(record.begin().value()));
            at = end + 1;
            read.lines = number;
            read.bytes = at;
        }
        return read;
    }

    // A folder name for what one start sets aside: the date and time (UTC) it did.
    std::string dateName()
    {
        const std::time_t now = std::time(nullptr);
        std::tm parts {};
        ::gmtime_r(&now, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H%M%SZ", &parts);
        return text;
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

DemoState::~DemoState()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd); // and with it the lock
}

std::string DemoState::stateFile() const { return m_folder + "/state.json"; }

bool DemoState::lock(std::string* error)
{
    std::lock_guard lock(m_mutex);
    if (m_lockFd >= 0)
        return true;
    auto failed = [&](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    if (!storage::AppFolders::makeDirectories(m_folder))
        return failed("the demo's kept state in " + m_folder + " cannot be made: " + std::strerror(errno));
    // The folder itself, opened through whatever path and symlinks lead to it: the lock is on
    // the one folder, and no file that could be removed or replaced stands for it.
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed("the demo's kept state in " + m_folder + " cannot be opened: " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        std::error_code ignored;
        const std::string real = std::filesystem::canonical(m_folder, ignored).string();
        const std::string where = m_folder + (real.empty() || real == m_folder ? std::string() : " (" + real + ")");
        if (code == EWOULDBLOCK)
            return failed("the demo's kept state in " + where + " is in use by another firnaApp; close that one first, or name another folder with --data-dir");
        return failed("the demo's kept state in " + where + " cannot be locked: " + std::strerror(code));
    }
    m_lockFd = fd;
    return true;
}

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

std::optional<nlohmann::json> DemoState::readCopy(const Section& section, Copy& copy, size_t lines, bool sequenced, size_t& budget, std::string& why, std::string* logProblem)
{
    if (!safeFileName(copy.file)) {
        why = "its entry in state.json cannot be read";
        return std::nullopt;
    }
    const auto text = storage::readFile(m_folder + "/sections/" + copy.file, budget);
    if (text.status == storage::FileRead::Status::Missing) {
        why = "its file sections/" + copy.file + " is missing";
        return std::nullopt;
    }
    if (text.status == storage::FileRead::Status::Failed) {
        why = "its file sections/" + copy.file + " cannot be read: " + readProblem(text, kMostStateBytes);
        return std::nullopt;
    }
    const std::string digest = digestInName(copy.file);
    auto document = core::parseJson(text.content, kMostDepth);
    if ((!digest.empty() && digest != contentName(text.content)) || !document) {
        why = "its file sections/" + copy.file + " is damaged";
        return std::nullopt;
    }
    if (!shallow(*document)) {
        why = "its file sections/" + copy.file + " is nested too deep";
        return std::nullopt;
    }
    budget -= text.content.size();
    copy.bytes = text.content.size();
    // A journal's additions since its file was written (a log not there yet holds none).
    const size_t kept = copy.lines;
    copy.lines = copy.logBytes = 0;
    if (!copy.log.empty()) {
        std::string problem;
        if (!safeFileName(copy.log)) {
            problem = "its entry in state.json cannot be read";
        } else {
            const auto log = storage::readFile(m_folder + "/sections/" + copy.log, budget);
            if (log.status == storage::FileRead::Status::Failed) {
                problem = "it cannot be read: " + readProblem(log, kMostStateBytes);
            } else {
                const LogRead read = replayLog(*document, log.content, lines, sequenced);
                copy.lines = read.lines;
                copy.logBytes = read.bytes;
                budget -= std::min(budget, log.content.size());
                if (!read.problem.empty())
                    problem = read.problem;
                else if (log.status == storage::FileRead::Status::Missing && kept > 0)
                    problem = "it is missing (it held " + std::to_string(kept) + " line(s))";
                else if (sequenced && lines != SIZE_MAX && read.lines < kept)
                    problem = "it ends after line " + std::to_string(read.lines) + " of the " + std::to_string(kept) + " kept";
            }
        }
        if (!problem.empty() && logProblem)
            *logProblem = problem;
    }
    readAddresses(*document, serverRoot());
    if (!section.restore(*document, false)) {
        why = "its file sections/" + copy.file + " is not one its service can read";
        return std::nullopt;
    }
    return document;
}

std::string DemoState::load()
{
    std::lock_guard lock(m_mutex);
    m_setAsideParts.clear();
    m_setAsideFolder.clear();
    const std::string path = stateFile();
    storage::removeStaleTemporaryFiles(path);
    namespace fs = std::filesystem;
    std::vector<std::string> told; // what came back otherwise, a part each

    // Moves a file of the folder (named as from it: "sections/NAME") into this start's folder of
    // what is set aside, or (`copy`) puts a link to it there; never deleted.
    auto setAside = [&](const std::string& relative, const std::string& part, bool copy = false) {
        if (std::find(m_setAsideParts.begin(), m_setAsideParts.end(), part) == m_setAsideParts.end())
            m_setAsideParts.push_back(part);
        std::error_code code;
        if (!fs::exists(fs::symlink_status(m_folder + "/" + relative, code)))
            return;
        if (m_setAsideFolder.empty()) {
            const std::string base = m_folder + "/" + kSetAsideFolder + "/" + dateName();
            std::string name = base;
            for (int n = 2; fs::exists(fs::symlink_status(name, code)); ++n)
                name = base + "-" + std::to_string(n);
            if (!storage::AppFolders::makeDirectories(name)) {
                core::logLine("demo server: " + name + " cannot be made (" + std::strerror(errno) + "); " + relative + " stays where it is");
                return;
            }
            m_setAsideFolder = name;
        }
        const std::string from = m_folder + "/" + relative;
        const std::string to = m_setAsideFolder + "/" + fs::path(relative).filename().string();
        if (copy ? ::link(from.c_str(), to.c_str()) != 0 : std::rename(from.c_str(), to.c_str()) != 0)
            core::logLine("demo server: " + relative + " could not be set aside (" + std::strerror(errno) + ")");
    };

    const storage::FileRead read = storage::readFile(path, kMostStateBytes);
    std::error_code listing;
    const bool sectionFiles = !fs::is_empty(m_folder + "/sections", listing) && !listing;
    if (read.status == storage::FileRead::Status::Missing && !sectionFiles) {
        for (auto& section : m_sections)
            section.startText = (section.saveAt ? section.saveAt(section.seen) : section.save()).dump();
        return {};
    }
    std::string indexProblem;
    int version = 0;
    nlohmann::json index;
    if (read.status == storage::FileRead::Status::Missing) {
        indexProblem = "it is missing";
    } else if (read.status == storage::FileRead::Status::Failed) {
        indexProblem = readProblem(read, kMostStateBytes);
    } else {
        index = core::parseJson(read.content).value_or(nlohmann::json());
        const auto* kept = index.is_object() && index.contains("sections") ? &index["sections"] : nullptr;
        if (!index.is_object())
            indexProblem = "it is not JSON";
        else if (!shallow(index))
            indexProblem = "it is nested too deep";
        else if (!index.contains("version") || !index["version"].is_number_integer() || index["version"] < kSingleFileVersion
            || index["version"] > kStateVersion || !kept || !kept->is_object())
            indexProblem = "it is not a state this program wrote";
        else
            version = index["version"].get<int>();
        if (indexProblem.empty() && m_uploads) {
            const auto uploads = index.contains("uploads") ? index["uploads"] : nlohmann::json::array();
            auto good = [version](const nlohmann::json& item) {
                auto member = [&](const char* key) { return item.contains(key) ? item[key] : nlohmann::json(); };
                return item.is_object() && member("path").is_string() && member("contentType").is_string() && member("size").is_number_unsigned()
                    && member("size").get<uint64_t>() <= kMostUploadBytes && (version == kSingleFileVersion || safeFileName(member("file")));
            };
            if (!uploads.is_array() || !std::all_of(uploads.begin(), uploads.end(), good))
                indexProblem = "its list of uploads cannot be read";
        }
    }

    // Brings a section back from what was read, as of copy `copy` (and `previous` before it).
    auto bringBack = [&](Section& section, nlohmann::json& document, const Copy& copy, const Copy& previous) {
        section.restore(document, true);
        section.kept = copy;
        section.previous = previous;
        section.written = true;
        section.seen = section.changes ? section.changes() : 0;
    };
    size_t budget = kMostStateBytes - std::min(kMostStateBytes, read.content.size());
    auto copyOf = [](const nlohmann::json& entry) {
        Copy copy;
        if (!entry.is_object())
            return copy;
        auto text = [&](const char* key) { return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string(); };
        copy.file = text("file");
        copy.log = text("log");
        copy.lines = entry.contains("lines") && entry["lines"].is_number_unsigned() ? entry["lines"].get<size_t>() : 0;
        return copy;
    };
    if (indexProblem.empty()) {
        const nlohmann::json& kept = index["sections"];
        bool indexAside = false;
        for (auto& section : m_sections) {
            if (!kept.contains(section.name))
                continue; // kept by a run without that service: it starts afresh
            const nlohmann::json& entry = kept[section.name];
            if (version == kSingleFileVersion) {
                nlohmann::json part = entry;
                if (!shallow(part)) {
                    part = nullptr;
                } else {
                    readAddresses(part, serverRoot());
                }
                if (!part.is_null() && section.restore(part, false)) {
                    section.restore(part, true);
                } else {
                    told.push_back(section.name + " (it cannot be read in state.json; it starts from the demo's files)");
                    if (!indexAside)
                        setAside("state.json", section.name, true);
                    else if (std::find(m_setAsideParts.begin(), m_setAsideParts.end(), section.name) == m_setAsideParts.end())
                        m_setAsideParts.push_back(section.name);
                    indexAside = true;
                }
                continue;
            }
            const bool sequenced = version >= kStateVersion;
            Copy current = copyOf(entry);
            Copy previous = entry.is_object() && entry.contains("previous") ? copyOf(entry["previous"]) : Copy();
            const size_t most = sequenced ? current.lines : SIZE_MAX;
            std::string why, logProblem;
            std::optional<nlohmann::json> document;
            if (current.file.empty()) {
                why = "its entry in state.json cannot be read";
                if (!indexAside)
                    setAside("state.json", section.name, true);
                else if (std::find(m_setAsideParts.begin(), m_setAsideParts.end(), section.name) == m_setAsideParts.end())
                    m_setAsideParts.push_back(section.name);
                indexAside = true;
            } else {
                document = readCopy(section, current, most, sequenced, budget, why, &logProblem);
            }
            if (document) {
                if (!logProblem.empty()) {
                    told.push_back(section.name + "'s log sections/" + current.log + " (" + logProblem + "; the lines before it are kept)");
                    setAside("sections/" + current.log, section.name + " log");
                    current.log.clear();
                    section.rewrite = true;
                }
                bringBack(section, *document, current, previous);
            } else {
                std::string part = section.name + " (" + why;
                if (!current.file.empty()) {
                    setAside("sections/" + current.file, section.name);
                    if (!current.log.empty())
                        setAside("sections/" + current.log, section.name);
                }
                std::string before, beforeLog;
                if (!previous.file.empty())
                    document = readCopy(section, previous, sequenced ? previous.lines : SIZE_MAX, sequenced, budget, before, &beforeLog);
                if (document) {
                    part += "; it is back as it was kept before";
                    if (!beforeLog.empty())
                        part += ", but for its log's lines from where " + beforeLog;
                    if (!beforeLog.empty()) {
                        setAside("sections/" + previous.log, section.name + " log");
                        previous.log.clear();
                        section.rewrite = true;
                    }
                    bringBack(section, *document, previous, Copy());
                } else {
                    if (!previous.file.empty()) {
                        part += "; its copy before too: " + before;
                        setAside("sections/" + previous.file, section.name);
                        if (!previous.log.empty())
                            setAside("sections/" + previous.log, section.name);
                    }
                    part += "; it starts from the demo's files";
                }
                told.push_back(part + ")");
            }
            // A section of an earlier layout is written whole at the next save (which removes
            // the earlier file).
            if (section.written && version < kStateVersion) {
                section.written = false;
                section.sequenced = false;
            }
        }
    } else {
        // The sections are found by their files: each one's newest whole file and its log.
        told.push_back("state.json (" + indexProblem + "; the sections were found by their files)");
        if (read.status != storage::FileRead::Status::Missing)
            setAside("state.json", "state.json");
        std::vector<fs::directory_entry> files;
        for (const auto& entry : fs::directory_iterator(m_folder + "/sections", listing))
            if (entry.is_regular_file(listing))
                files.push_back(entry);
        auto newestFirst = [](const fs::directory_entry& a, const fs::directory_entry& b) {
            std::error_code ignored;
            return a.last_write_time(ignored) > b.last_write_time(ignored);
        };
        std::sort(files.begin(), files.end(), newestFirst);
        for (auto& section : m_sections) {
            const std::string stem = sectionStem(section.name) + "-";
            bool found = false;
            for (const auto& file : files) {
                const std::string name = file.path().filename().string();
                if (name.size() != stem.size() + 45 || name.compare(0, stem.size(), stem) != 0 || digestInName(name).empty())
                    continue;
                Copy copy;
                copy.file = name;
                const std::string logStem = name.substr(0, name.size() - 5) + "-";
                for (const auto& log : files) {
                    const std::string logName = log.path().filename().string();
                    if (logName.compare(0, logStem.size(), logStem) == 0 && logName.size() > 4 && logName.compare(logName.size() - 4, 4, ".log") == 0) {
                        copy.log = logName; // the newest
                        break;
                    }
                }
                const auto first = storage::readWholeFile(m_folder + "/sections/" + copy.log, 1).value_or("");
                const bool sequenced = first.empty() || first[0] != '[';
                std::string why, logProblem;
                if (auto document = readCopy(section, copy, SIZE_MAX, sequenced, budget, why, &logProblem)) {
                    if (!logProblem.empty()) {
                        setAside("sections/" + copy.log, section.name + " log");
                        copy.log.clear();
                        section.rewrite = true;
                    }
                    bringBack(section, *document, copy, Copy());
                    section.sequenced = sequenced;
                    if (!sequenced)
                        section.written = false;
                    found = true;
                    break;
                }
                // A damaged file of the section goes aside, whatever copy comes back.
                setAside("sections/" + name, section.name);
            }
            if (!found)
                for (const auto& file : files) {
                    const std::string name = file.path().filename().string();
                    if (name.compare(0, stem.size(), stem) == 0) {
                        told.push_back(section.name + " (no file of it can be read; it starts from the demo's files)");
                        break;
                    }
                }
        }
        // Which upload is which was in state.json alone: their files are set aside whole.
        for (const auto& entry : fs::directory_iterator(m_folder + "/uploads", listing))
            if (entry.is_regular_file(listing)) {
                setAside("uploads/" + entry.path().filename().string(), "uploads");
                if (told.back().rfind("uploads", 0) != 0)
                    told.push_back("uploads (their list was in state.json; their files are set aside)");
            }
    }
    for (auto& section : m_sections)
        if (!section.written)
            section.startText = (section.saveAt ? section.saveAt(section.seen) : section.save()).dump();
    m_written = indexProblem.empty() && version == kStateVersion && told.empty() ? read.content : std::string();

    // Uploads whose file is missing or cut short are left out (the rest came back). The list is
    // newest first: stored oldest first, they keep their order for the bound.
    size_t lost = 0;
    if (indexProblem.empty() && m_uploads) {
        const bool namesFiles = version >= kSectionFilesVersion;
        const nlohmann::json uploads = index.contains("uploads") ? index["uploads"] : nlohmann::json::array();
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
            const std::string type = item["contentType"].get<std::string>();
            m_uploads->putObject(objectPath, type, std::move(*bytes));
            for (const auto& info : m_uploads->objectList())
                if (info.path == objectPath)
                    m_uploadFiles[objectPath] = { name, size, info.version, type };
        }
    }
    if (indexProblem.empty() && version >= kSectionFilesVersion) {
        // Every file state.json names stays (the copies before too), those of sections this run
        // has no service for as well; a start that found the state damaged removes nothing.
        std::set<std::string> named;
        auto nameOf = [](const nlohmann::json& entry, const char* key) {
            return entry.is_object() && entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
        };
        for (const auto& [name, entry] : index["sections"].items())
            for (const nlohmann::json* copy : { &entry, entry.is_object() && entry.contains("previous") ? &entry["previous"] : &entry })
                for (const char* key : { "file", "log" })
                    named.insert("sections/" + nameOf(*copy, key));
        for (const auto& item : index["uploads"])
            named.insert("uploads/" + nameOf(item, "file"));
        if (told.empty())
            removeUnnamedFiles(named);
    }
    std::string message;
    if (!told.empty()) {
        // What came back is kept as it is now, so the next start finds it whole.
        std::string error;
        if (!saveLocked(&error))
            core::logLine("demo server: the demo's state is not kept (" + error + ")");
        message = "the demo's kept state in " + m_folder + " was damaged: ";
        for (size_t i = 0; i < told.size(); ++i)
            message += (i ? "; " : "") + told[i];
        if (!m_setAsideFolder.empty())
            message += "; what was damaged is set aside in " + m_setAsideFolder;
    }
    if (lost)
        message += std::string(message.empty() ? "the demo's kept state " + path + " came back" : "; it came back") + " without " + std::to_string(lost)
            + " upload(s) whose file is missing or damaged";
    return message;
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
    return saveLocked(error, nullptr, nullptr, true);
}

bool DemoState::saveLocked(std::string* error, std::vector<Section*>* touched, std::vector<std::string>* uploadsTried, bool lazy)
{
    // What the state is now: each section's text (made only when it may have changed), a
    // journal's additions as the line for its log, and the uploads that fit the bound.
    struct Pending {
        Section* section;
        std::string file;
        std::string text;
        uint64_t seen;
        std::string log; // a journal's new log (no file until its first addition)
        Copy previous; // the section's copy before, once this one is written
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
    auto copyEntry = [](const Copy& copy) {
        nlohmann::json named = { { "file", copy.file } };
        if (!copy.log.empty()) {
            named["log"] = copy.log;
            named["lines"] = copy.lines;
        }
        return named;
    };
    auto entry = [&](const Copy& copy, const Copy& previous) {
        nlohmann::json named = copyEntry(copy);
        if (!previous.file.empty())
            named["previous"] = copyEntry(previous);
        return named;
    };
    // A section as written, when it was (with `lines` more lines in its log).
    auto asWritten = [&](const Section& section, size_t lines = 0) {
        if (section.written) {
            total += section.kept.bytes + section.kept.logBytes;
            Copy copy = section.kept;
            copy.lines += lines;
            sections[section.name] = entry(copy, section.previous);
        }
    };
    auto plan = [&](Section& section) {
        const bool journal = static_cast<bool>(section.saveAt);
        uint64_t seen = section.changes ? section.changes() : 0;
        if (section.changes && section.written && seen == section.seen && !section.rewrite)
            return asWritten(section);
        // A journal's additions alone go at the end of its log, while the log stays within its bound.
        if (journal && section.written && !section.logFailed && !section.rewrite && section.sequenced) {
            uint64_t now = 0;
            if (auto added = section.added(section.seen, now)) {
                std::string line;
                if (!added->empty()) {
                    for (auto& record : *added)
                        markAddresses(record, root);
                    line = sequencedLine(section.kept.lines + 1, nlohmann::json(std::move(*added)).dump());
                }
                if (section.kept.logBytes + line.size() <= std::max(section.kept.bytes, kLeastLogBytes)) {
                    asWritten(section, line.empty() ? 0 : 1);
                    total += line.size();
                    if (line.empty())
                        section.seen = now;
                    else
                        additions.push_back({ &section, std::move(line), now });
                    return;
                }
            }
        }
        nlohmann::json document = journal ? section.saveAt(seen) : section.save();
        markAddresses(document, root);
        std::string text = document.dump();
        document = nlohmann::json();
        std::string file = sectionFileName(section.name, text);
        total += text.size();
        if (section.written && file == section.kept.file && section.kept.logBytes == 0 && !section.rewrite) {
            section.seen = seen;
            sections[section.name] = entry(section.kept, section.previous);
            return;
        }
        // A journal written whole starts a log of its own: the one before may hold what the new
        // file holds already. The copy it replaces is kept beside it.
        std::string log = journal ? file.substr(0, file.size() - 5) + "-" + core::randomToken(4) + ".log" : std::string();
        Copy previous = section.written && file != section.kept.file ? section.kept : section.previous;
        Copy copy;
        copy.file = file;
        copy.log = log;
        sections[section.name] = entry(copy, previous);
        pending.push_back({ &section, std::move(file), std::move(text), seen, std::move(log), std::move(previous) });
    };
    for (auto& section : m_sections)
        if (!section.lazy)
            plan(section);

    nlohmann::json uploads = nlohmann::json::array();
    std::map<std::string, Upload> uploadFiles;
    std::map<std::string, std::string> newUploads; // file name -> bytes
    std::vector<std::string> newPaths;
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
                upload = { contentName(*bytes) + ".bin", bytes->size(), info.version, info.contentType };
                newUploads.emplace(upload.file, std::move(*bytes));
                newPaths.push_back(info.path);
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
    if (touched) {
        for (const auto& part : pending)
            touched->push_back(part.section);
        for (const auto& addition : additions)
            touched->push_back(addition.section);
    }
    if (uploadsTried)
        *uploadsTried = newPaths;
    if (text == m_written && pending.empty() && additions.empty()) {
        m_uploadFiles = std::move(uploadFiles); // the same files, newer versions
        return true;
    }

    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    auto failWith = [&](const std::string& what, int code) { return fail(what + ": " + std::strerror(code)); };
    auto stopped = [&](SaveStep step) { return m_stepHook && !m_stepHook(step); };
    total += text.size();
    if (total > kMostStateBytes)
        return fail("the demo's state would take " + std::to_string(total) + " bytes, more than the " + megabytes(kMostStateBytes) + " it may");
    // New files first: until state.json names them, the state is the one before. A file of a
    // new name is written whole, and the new ones are flushed to disk together (their folders
    // once) before state.json names them; one that replaces a file of the same name (which the
    // state may name) is flushed before it takes the old one's place.
    std::vector<std::string> newFiles;
    auto writeNew = [&](const std::string& path, std::string_view bytes, int& code) {
        std::error_code listing;
        if (std::filesystem::exists(path, listing) || listing)
            return storage::writeFileAtomically(path, bytes, 0600, &code);
        if (!storage::writeFileAtomicallyUnsynced(path, bytes, 0600, &code))
            return false;
        newFiles.push_back(path);
        return true;
    };
    for (const auto& [name, bytes] : newUploads) {
        const std::string folder = m_folder + "/uploads";
        if (!storage::AppFolders::makeDirectories(folder))
            return failWith("cannot make " + folder, errno);
        std::error_code code;
        if (std::filesystem::is_regular_file(folder + "/" + name, code) && std::filesystem::file_size(folder + "/" + name, code) == bytes.size())
            continue; // the same bytes, kept already
        int written = 0;
        if (!writeNew(folder + "/" + name, bytes, written))
            return failWith("cannot write " + folder + "/" + name, written);
    }
    const std::string sectionFolder = m_folder + "/sections";
    for (const auto& part : pending) {
        if (!storage::AppFolders::makeDirectories(sectionFolder))
            return failWith("cannot make " + sectionFolder, errno);
        int written = 0;
        if (!writeNew(sectionFolder + "/" + part.file, part.text, written))
            return failWith("cannot write " + sectionFolder + "/" + part.file, written);
    }
    if (int code = 0; !newFiles.empty()) {
        std::string unflushed;
        if (!storage::syncWrittenFiles(newFiles, &code, &unflushed))
            return failWith("cannot write " + unflushed, code);
    }
    // The journals' additions, a line each at the end of the log the state names, flushed to
    // disk before state.json counts them (a log shorter than its count is damage): a line past
    // the count is of a save that did not end, and the next line goes in its place.
    for (const auto& addition : additions) {
        Section& section = *addition.section;
        int code = 0;
        if (!appendLine(sectionFolder, sectionFolder + "/" + section.kept.log, section.kept.logBytes, addition.line, true, code)) {
            section.logFailed = true;
            return failWith("cannot write " + sectionFolder + "/" + section.kept.log, code);
        }
    }
    if (stopped(SaveStep::FilesWritten))
        return fail("stopped");
    std::set<std::string> stale;
    if (text != m_written) {
        int written = 0;
        if (!storage::writeFileAtomically(stateFile(), text, 0600, &written))
            return failWith("cannot write " + stateFile(), written);
        m_written = text;
    }
    // What the state no longer names goes, now that it is not the state: of a section written
    // anew, its copy before the one kept beside the new one.
    auto keeps = [](const Pending& part, const std::string& name) {
        return name == part.file || name == part.log || name == part.previous.file || name == part.previous.log;
    };
    for (auto& part : pending) {
        Section& section = *part.section;
        for (const Copy* old : { &section.kept, &section.previous })
            for (const std::string* name : { &old->file, &old->log })
                if (!name->empty() && !keeps(part, *name))
                    stale.insert("sections/" + *name);
        section.written = true;
        section.previous = part.previous;
        section.kept = Copy();
        section.kept.file = part.file;
        section.kept.bytes = part.text.size();
        section.kept.log = part.log;
        section.seen = part.seen;
        section.logFailed = false;
        section.rewrite = false;
        section.sequenced = true;
        section.startText = std::string();
    }
    for (const auto& addition : additions) {
        Section& section = *addition.section;
        section.kept.logBytes += addition.line.size();
        section.kept.lines += 1;
        section.seen = addition.seen;
    }
    std::set<std::string> named;
    for (const auto& [path, upload] : uploadFiles)
        named.insert(upload.file);
    for (const auto& [path, upload] : m_uploadFiles)
        if (!named.count(upload.file))
            stale.insert("uploads/" + upload.file);
    m_uploadFiles = std::move(uploadFiles); // named by the state now
    if (stopped(SaveStep::StateReplaced))
        return true;
    for (const auto& file : stale)
        std::remove((m_folder + "/" + file).c_str());
    return true;
}

bool DemoState::undoLocked(const std::vector<Section*>& touched, const std::vector<std::string>& uploads)
{
    bool undone = true;
    std::set<Section*> done;
    for (Section* section : touched) {
        // A lazy journal's additions are traces of reads already answered: they wait for the
        // next save.
        if (section->lazy || !done.insert(section).second)
            continue;
        std::optional<nlohmann::json> document;
        if (section->written) {
            Copy copy = section->kept;
            size_t budget = kMostStateBytes;
            std::string why, logProblem;
            document = readCopy(*section, copy, copy.lines, section->sequenced, budget, why, &logProblem);
        } else if (!section->startText.empty()) {
            document = core::parseJson(section->startText);
        }
        if (!document || !section->restore(*document, true))
            undone = false;
        section->seen = section->changes ? section->changes() : 0;
    }
    if (m_uploads)
        for (const auto& path : uploads) {
            auto known = m_uploadFiles.find(path);
            if (known == m_uploadFiles.end()) {
                m_uploads->removeObject(path);
                continue;
            }
            auto bytes = storage::readWholeFile(m_folder + "/uploads/" + known->second.file, kMostUploadBytes);
            if (!bytes) {
                undone = false;
                continue;
            }
            m_uploads->putObject(path, known->second.contentType, std::move(*bytes));
            for (const auto& info : m_uploads->objectList())
                if (info.path == path)
                    known->second.version = info.version;
        }
    return undone;
}

void DemoState::watch(DevServer& server)
{
    auto watched = [](const std::string& method, const std::string& path) { return path.rfind(api::kRoot, 0) == 0 || method == "PUT"; };
    server.setAfterRequest(
        [this, watched](const std::string& method, const std::string& path, int) -> std::optional<Reply> {
            if (!watched(method, path))
                return std::nullopt;
            std::lock_guard lock(m_mutex);
            std::string error;
            std::vector<Section*> touched;
            std::vector<std::string> uploads;
            bool saved = false;
            try {
                saved = saveLocked(&error, &touched, &uploads, false);
            } catch (const std::bad_alloc&) {
                // Where the save stopped is not known: every section that may have changed
                // goes back, and the uploads not kept.
                error = "out of memory";
                touched.clear();
                for (auto& section : m_sections)
                    if (!section.changes || section.changes() != section.seen)
                        touched.push_back(&section);
                uploads.clear();
                if (m_uploads)
                    for (const auto& info : m_uploads->objectList()) {
                        auto known = m_uploadFiles.find(info.path);
                        if (known == m_uploadFiles.end() || known->second.version != info.version)
                            uploads.push_back(info.path);
                    }
            }
            if (saved) {
                m_failing = false;
                return std::nullopt;
            }
            // What the request changed is undone, so its "not saved" is true: the sections as
            // kept, the uploads as kept. When that cannot be, the state in memory is no longer
            // the one answered: the program cannot go on.
            bool undone = false;
            try {
                undone = undoLocked(touched, uploads);
            } catch (const std::bad_alloc&) {
            }
            if (!undone)
                core::cannotGoOn("the demo server's state could not be brought back to what is kept after a failed save (" + error + ")");
            if (!m_failing) {
                m_failing = true;
                core::logLine("demo server: the demo's state is not kept (" + error + "); the change is undone");
            }
            // A request that changed nothing keeps its answer.
            if (touched.empty() && uploads.empty())
                return std::nullopt;
            // The app's paths answer as the app server does (its status in the body); an upload's
            // answer is the object store's, by its HTTP status.
            return answer(500, "服务器未能保存，请稍后重试", nullptr, method == "PUT" ? 500 : 200);
        },
        watched);
}

bool DemoState::clear(const std::string& folder, std::string* error)
{
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        if (entry.path().filename() == kSetAsideFolder)
            continue;
        std::error_code removing;
        std::filesystem::remove_all(entry.path(), removing);
        if (removing && !code)
            code = removing;
    }
    if (code == std::errc::no_such_file_or_directory)
        code.clear();
    if (code && error)
        *error = code.message();
    return !code;
}

}
