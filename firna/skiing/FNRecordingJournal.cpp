#include "firna/skiing/FNRecordingJournal.h"

#include "firna/common/DataTimeTool.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kJournalTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Journals a live recording is writing: never sent from under it.
std::set<std::string>& openJournals()
{
    static std::set<std::string> paths;
    return paths;
}

// The key of the owner digests: 32 random bytes made once per data folder and kept in its
// keychain file. Empty when none can be kept (a journal then names no owner).
std::string ownerKey()
{
    constexpr const char* kService = "FNRecordingJournal";
    constexpr const char* kAccount = "ownerKey";
    auto& keychain = storage::Keychain::shared();
    if (auto key = keychain.password(kService, kAccount); key && key->size() == 64)
        return *key;
    const std::string key = core::randomToken(32);
    if (key.empty()) {
        core::log("[Journal] no random bytes for the owner key: journals name no owner");
        return "";
    }
    if (!keychain.setPassword(kService, kAccount, key)) {
        core::log("[Journal] the owner key cannot be kept: journals name no owner");
        return "";
    }
    return key;
}

// Who recorded a journal, without keeping the phone number there: an HMAC-SHA256 of the number
// under the data folder's key, as hex.
std::string ownerDigest(const std::string& phone)
{
    if (phone.empty())
        return "";
    const std::string key = ownerKey();
    if (key.empty())
        return "";
    return core::hexText(core::hmacSha256(key, phone));
}

// What journals written before the keyed digest name their owner by: FNV-1a, 64 bits, as hex.
// Read only, so that those journals are still sent by whoever recorded them.
std::string legacyOwnerDigest(const std::string& phone)
{
    if (phone.empty())
        return "";
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : phone) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A file that holds nothing at all (its first write failed: a full disk).
bool holdsNothing(const std::string& path)
{
    auto file = storage::readFile(path, 4096);
    return file.status == storage::FileRead::Status::Read
        && std::all_of(file.content.begin(), file.content.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool finite(const core::Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

}

core::Json FNSkiingRecordBody(const FNSkiingSession& session, const std::string& startTime, const std::string& endTime,
    const std::optional<FNSelectLocationModel>& resort)
{
    core::Json body = core::Json::object();
    if (auto gps = FNUserSkiingRecordDataModel::gpsTextFromLocations(session.locationArrayM))
        body["gps"] = *gps;
    body["createTime"] = startTime;
    body["endTime"] = endTime;
    body["km"] = session.sumDistance / 1000;
    body["slope"] = session.elevationLoss;
    body["time"] = DataTimeTool::getTimeIntervalWithStart(startTime, endTime);
    body["number"] = session.countNum;
    body["speed"] = session.fastSpeed;
    body["maxSlope"] = session.maxPitch;
    if (resort) {
        body["snowResorts"] = resort->name;
        body["snowId"] = resort->itemId;
    }
    return body;
}

std::string FNRecordingJournal::folder() { return storage::AppFolders::dataDirectory() + "/recordings"; }

std::string FNRecordingJournal::currentOwner() { return ownerDigest(core::textOf(LPUserDefaults::valueWithKey("userPhone"))); }

bool FNRecordingJournal::recordedByCurrentUser(const std::string& owner)
{
    const std::string phone = core::textOf(LPUserDefaults::valueWithKey("userPhone"));
    if (owner.empty() || phone.empty())
        return true; // nobody to tell apart
    return owner == ownerDigest(phone) || owner == legacyOwnerDigest(phone);
}

std::unique_ptr<FNRecordingJournal> FNRecordingJournal::begin(const std::string& startTime)
{
    storage::AppFolders::makeDirectories(folder());
    // One file a session, named by the moment it began (a second session in the same
    // millisecond gets a suffix).
    const auto now = static_cast<long long>(std::llround(core::Clock::shared().now() * 1000));
    std::string path;
    for (int n = 0; n < 100; ++n) {
        path = folder() + "/" + std::to_string(now);
        if (n)
            path.append("-").append(std::to_string(n));
        path.append(".jsonl");
        if (::access(path.c_str(), F_OK) != 0)
            break;
    }
    auto journal = std::unique_ptr<FNRecordingJournal>(new FNRecordingJournal(path));
    journal->append(core::Json { { "k", "begin" }, { "v", 1 }, { "start", startTime }, { "owner", currentOwner() } }, true);
    return journal;
}

FNRecordingJournal::FNRecordingJournal(std::string path)
    : m_path(std::move(path))
{
    openJournals().insert(m_path);
    m_timer = core::Timer::scheduled(kFlushInterval, true, [this](core::Timer&) { flush(); });
}

FNRecordingJournal::~FNRecordingJournal()
{
    if (m_timer)
        m_timer->invalidate();
    if (!m_removed)
        flush();
    openJournals().erase(m_path);
}

void FNRecordingJournal::append(const core::Json& line, bool now)
{
    if (m_removed || m_unusable)
        return;
    m_waiting += line.dump() + "\n";
    if (m_waiting.size() > kMostWaitingBytes) {
        // Written nowhere for hours: the journal stops, the session itself is still in memory.
        core::log("[Journal] %zu bytes wait for %s: this session is no longer journalled", m_waiting.size(), m_path.c_str());
        m_unusable = true;
        m_waiting.clear();
        return;
    }
    if (now)
        flush();
}

void FNRecordingJournal::flush()
{
    if (m_removed || m_unusable || m_waiting.empty())
        return;
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return writeFailed(errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Something else lies in its place: nothing is journalled (and nothing piles up in memory).
        core::log("[Journal] cannot write %s: no plain file; this session is not journalled", m_path.c_str());
        ::close(fd);
        m_unusable = true;
        m_waiting.clear();
        if (onWriteFailure)
            onWriteFailure();
        return;
    }
    size_t done = 0;
    int problem = 0;
    while (done < m_waiting.size()) {
        const ssize_t n = ::write(fd, m_waiting.data() + done, m_waiting.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            problem = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // What was written stays written (a line cut short is finished by the next write); the rest
    // waits in memory for the next flush.
    if (::fdatasync(fd) != 0 && !problem)
        problem = errno;
    ::close(fd);
    m_waiting.erase(0, done);
    if (problem)
        return writeFailed(problem);
    if (m_failing) {
        m_failing = false;
        core::log("[Journal] %s is written again", m_path.c_str());
    }
}

void FNRecordingJournal::writeFailed(int error)
{
    if (m_failing)
        return;
    m_failing = true;
    core::log("[Journal] cannot write %s: %s; the session is kept in memory and written when it can be", m_path.c_str(),
        std::strerror(error));
    if (onWriteFailure)
        onWriteFailure();
}

void FNRecordingJournal::addFix(const loc::Location& fix)
{
    append(core::Json { { "k", "fix" }, { "la", fix.coordinate.latitude }, { "lo", fix.coordinate.longitude }, { "al", fix.altitude },
               { "ha", fix.horizontalAccuracy }, { "va", fix.verticalAccuracy }, { "sp", fix.speed }, { "co", fix.course },
               { "t", fix.timestamp } },
        false);
}

void FNRecordingJournal::addAltitude(double altitude) { append(core::Json { { "k", "alt" }, { "al", altitude } }, false); }

void FNRecordingJournal::setResort(const FNSelectLocationModel& resort)
{
    append(core::Json { { "k", "resort" }, { "resort", resort.toJson() } }, false);
}

void FNRecordingJournal::pause(const std::string& endTime) { append(core::Json { { "k", "pause" }, { "end", endTime } }, true); }

void FNRecordingJournal::resume() { append(core::Json { { "k", "resume" } }, false); }

void FNRecordingJournal::ended(const std::string& endTime) { append(core::Json { { "k", "end" }, { "end", endTime } }, true); }

void FNRecordingJournal::remove()
{
    m_removed = true;
    m_waiting.clear();
    if (m_timer)
        m_timer->invalidate();
    ::unlink(m_path.c_str());
}

std::optional<FNRecordingJournal::Recovered> FNRecordingJournal::read(const std::string& path)
{
    // A plain file only (never a FIFO, a device or a link in its place), of a bounded size.
    auto file = storage::readFile(path);
    if (file.status != storage::FileRead::Status::Read)
        return std::nullopt;
    std::istringstream in(std::move(file.content));
    Recovered found;
    found.path = path;
    bool begun = false;
    double lastFix = -1;
    std::string line;
    while (std::getline(in, line)) {
        // A line cut short by a kill does not parse and is left out.
        auto entry = core::parseJson(line).value_or(core::Json());
        if (!entry.is_object())
            continue;
        const std::string kind = core::textAt(entry, "k");
        if (kind == "begin" && !begun) {
            begun = true;
            found.startTime = core::textAt(entry, "start");
            found.owner = core::textAt(entry, "owner");
        } else if (!begun) {
            continue;
        } else if (kind == "fix") {
            if (!finite(entry["la"]) || !finite(entry["lo"]) || !finite(entry["t"]))
                continue;
            loc::Location fix;
            fix.coordinate = { entry["la"].get<double>(), entry["lo"].get<double>() };
            fix.altitude = core::decimal(entry, "al");
            fix.horizontalAccuracy = core::decimal(entry, "ha", 5);
            fix.verticalAccuracy = core::decimal(entry, "va", 5);
            fix.speed = core::decimal(entry, "sp", -1);
            fix.course = core::decimal(entry, "co", -1);
            fix.timestamp = entry["t"].get<double>();
            found.session.trackStep(fix);
            lastFix = std::max(lastFix, fix.timestamp);
            ++found.fixes;
        } else if (kind == "alt") {
            if (finite(entry["al"]))
                found.session.dropStep(entry["al"].get<double>());
        } else if (kind == "resort") {
            found.resort = FNSelectLocationModel::fromJson(entry["resort"]);
        }
    }
    if (!begun)
        return std::nullopt;
    found.endTime = lastFix >= 0 ? DataTimeTool::stringFromDate(lastFix, kJournalTimeFormat) : found.startTime;
    return found;
}

std::vector<std::string> FNRecordingJournal::pending()
{
    std::vector<std::string> paths;
    DIR* dir = ::opendir(folder().c_str());
    if (!dir)
        return paths;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".jsonl") != 0)
            continue;
        const std::string path = folder() + "/" + name;
        if (!openJournals().count(path))
            paths.push_back(path);
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end());
    return paths;
}

void FNRecordingJournal::sendPending(std::function<void(const std::string&)> say)
{
    auto told = std::make_shared<bool>(false);
    auto toldLost = std::make_shared<bool>(false);
    for (const auto& path : pending()) {
        auto journal = read(path);
        if (!journal && holdsNothing(path)) {
            // A journal whose first write failed: there is nothing to keep, and a session was
            // lost (the disk was full from its start). The user hears it once.
            ::unlink(path.c_str());
            core::log("[Journal] %s holds nothing: a session could not be kept; removed", path.c_str());
            if (say && !*toldLost) {
                *toldLost = true;
                say(kLostText);
            }
            continue;
        }
        if (!journal) {
            // Kept for whoever wants to look, but under a name that is never read again.
            const std::string aside = storage::freeAsideName(path, ".damaged");
            ::rename(path.c_str(), aside.c_str());
            core::log("[Journal] %s holds no session: kept as %s and never sent", path.c_str(), aside.c_str());
            continue;
        }
        if (!recordedByCurrentUser(journal->owner)) {
            core::log("[Journal] %s belongs to another user: kept", path.c_str());
            continue;
        }
        if (journal->session.sumDistance < kShortestSession) {
            // As at the end of a recording: too short a session is not sent.
            core::log("[Journal] %s: %.1f m is too short to upload; removed", path.c_str(), journal->session.sumDistance);
            ::unlink(path.c_str());
            continue;
        }
        openJournals().insert(path); // one upload at a time for this file
        const core::Json body = FNSkiingRecordBody(journal->session, journal->startTime, journal->endTime, journal->resort);
        const std::string start = journal->startTime;
        const size_t fixes = journal->fixes;
        auto keep = [path, told, say](const std::string& problem) {
            openJournals().erase(path);
            if (problem == NetRequestManager::kTooLargeText) {
                // Sending it again at every start would be refused again: it is kept aside.
                const std::string aside = storage::freeAsideName(path, ".too-large");
                ::rename(path.c_str(), aside.c_str());
                core::log("[Journal] %s is too large for the server: kept as %s and not sent again", path.c_str(), aside.c_str());
                if (say)
                    say("上次的滑雪记录过大，服务器拒绝接收");
                return;
            }
            core::log("[Journal] %s not taken (%s): kept for the next start", path.c_str(), problem.c_str());
            if (!*told && say) {
                *told = true;
                say("上次的滑雪记录未能上传，将在下次启动时重试");
            }
        };
        // A run killed after the server took the session but before its answer left the
        // journal behind: the server's records say whether the session is already there.
        const core::Json recent { { "page", 1 }, { "size", 50 }, { "data", core::Json::object() } };
        apiClients().skiing.requestuserSkiingRecordListWithParam(recent, [path, start, fixes, body, keep](bool success, const core::Json& reply) {
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return keep(*problem);
            const core::Json& list = core::member(NetResponseEnvelope::dataOf(reply), "list");
            if (list.is_array())
                for (const auto& record : list)
                    if (core::textAt(record, "createTime") == start) {
                        openJournals().erase(path);
                        ::unlink(path.c_str());
                        core::log("[Journal] the session of %s is already recorded: its journal is removed", start.c_str());
                        return;
                    }
            core::log("[Journal] sending the session of %s (%zu fixes) left by an earlier run", start.c_str(), fixes);
            apiClients().skiing.userSkiingRecordInsertQuietly(body,
                [path, keep](bool sent, const core::Json& answer) {
                    if (auto problem = NetResponseEnvelope::failureMessage(sent, answer))
                        return keep(*problem);
                    openJournals().erase(path);
                    ::unlink(path.c_str());
                    core::log("[Journal] %s uploaded and removed", path.c_str());
                });
        });
    }
}
