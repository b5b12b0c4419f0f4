/*
 * Replaces whole files through a temporary file and a rename, and reads whole files back up to a
 * size limit. Both public writers run writeWhole, and differ only in whether the file and its
 * folder are flushed; syncWrittenFiles can do those flushes later for a batch. A writer that dies
 * before its rename leaves a file whose name ends in its pid, and removeStaleTemporaryFiles uses
 * that pid to decide what may go. Errors come back as errno values.
 */
#include "platform/storage/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

    // With no slash the folder is the current one, and a file directly under the root keeps the
    // slash: "b" gives ".", "/b" gives "/", "/a/b" gives "/a".
    std::string folderOf(const std::string& path)
    {
        auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    std::string baseNameOf(const std::string& path)
    {
        auto slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // The writer and the cleanup must agree on this: process 4711 writes "a.json" through
    // "a.json.tmp.4711".
    const char* kTempMarker = ".tmp.";

    // write() may take fewer bytes than offered, so the loop goes on from where it stopped: of 10
    // bytes with 4 taken, the next call offers the 6 from offset 4. On false, errno still holds
    // the cause for writeWhole.
    bool writeAll(int fd, std::string_view bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

}

namespace {
    thread_local uint64_t tSyncs = 0;

    int syncFile(int fd)
    {
        // Counted before the call, so a flush that fails counts too.
        ++tSyncs;
        return ::fsync(fd);
    }

    bool writeWhole(const std::string& path, std::string_view bytes, unsigned mode, int* errorOut, bool durable);
}

uint64_t syncsOnThisThread() { return tSyncs; }

bool writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode, int* errorOut)
{
    return writeWhole(path, bytes, mode, errorOut, true);
}

bool writeFileAtomicallyUnsynced(const std::string& path, std::string_view bytes, unsigned mode, int* errorOut)
{
    return writeWhole(path, bytes, mode, errorOut, false);
}

bool syncWrittenFiles(const std::vector<std::string>& paths, int* errorOut, std::string* failedOut)
{
    auto fail = [&](const std::string& path, int code) {
        if (errorOut)
            *errorOut = code;
        if (failedOut)
            *failedOut = path;
        return false;
    };
    std::vector<std::string> folders;
    for (const auto& path : paths) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return fail(path, errno);
        const bool ok = syncFile(fd) == 0;
        // Kept before close(), which may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (!ok)
            return fail(path, code);
        std::string folder = folderOf(path);
        // Paths /d/a, /d/b and /e/c leave two folders to flush, /d and /e.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    for (const auto& folder : folders) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return fail(folder, errno);
        syncFile(dir);
        ::close(dir);
    }
    return true;
}

namespace {
    bool writeWhole(const std::string& path, std::string_view bytes, unsigned mode, int* errorOut, bool durable)
    {
        int ignored = 0;
        int& failure = errorOut ? *errorOut : ignored;
        failure = 0;
        // The name differs between processes but not between threads, so two threads must not
        // write the same path at once.
        std::string temp = path + kTempMarker + std::to_string(::getpid());
        ::unlink(temp.c_str()); // a leftover of our own pid: start from a new file with the right mode
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0) {
            failure = errno;
            return false;
        }
        // The flush comes before the rename; otherwise a power cut could leave the final name on a
        // file whose bytes never reached the disk.
        bool ok = writeAll(fd, bytes) && (!durable || syncFile(fd) == 0);
        int error = errno;
        // close() can report a write error that came late, so it counts as a failure, but an
        // earlier error keeps its own code.
        if (::close(fd) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            error = errno;
        }
        if (!ok) {
            ::unlink(temp.c_str());
            failure = error;
            return false;
        }
        if (!durable)
            return true;
        // The rename changes the folder's entries, which the file's own flush does not cover.
        int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            syncFile(dir);
            ::close(dir);
        }
        return true;
    }
}

FileRead readFile(const std::string& path, size_t maxBytes)
{
    FileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        result.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
        result.error = errno;
        result.notAFile = errno == ELOOP; // a symbolic link
        return result;
    }
    struct stat info { };
    const bool known = ::fstat(fd, &info) == 0;
    const bool regular = known && S_ISREG(info.st_mode);
    // A file of exactly maxBytes passes. The size is consulted only when fstat succeeded and found
    // a regular file.
    if (!regular || static_cast<uint64_t>(info.st_size) > maxBytes) {
        result.status = FileRead::Status::Failed;
        // A folder is a failure of its own (left where it is); anything else is no file.
        const bool folder = known && S_ISDIR(info.st_mode);
        result.error = folder ? EISDIR : regular ? EFBIG
                                                 : EINVAL;
        result.notAFile = !folder;
        ::close(fd);
        return result;
    }
    result.content.reserve(static_cast<size_t>(info.st_size));
    char buf[65536];
    while (true) {
        // The size from fstat is only a snapshot, so the limit is checked again before each read;
        // content can exceed it by at most one buffer.
        if (result.content.size() > maxBytes) { // it grew while being read
            result.status = FileRead::Status::Failed;
            result.error = EFBIG;
            result.notAFile = true;
            result.content.clear();
            ::close(fd);
            return result;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.status = FileRead::Status::Failed;
            result.error = errno; // EISDIR for a folder in the file's place, EIO ...
            result.content.clear();
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        result.content.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = FileRead::Status::Read;
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes)
{
    auto read = readFile(path, maxBytes);
    if (read.status != FileRead::Status::Read)
        return std::nullopt;
    return std::move(read.content);
}

std::string freeAsideName(const std::string& path, const std::string& suffix)
{
    std::string candidate = path + suffix;
    struct stat info { };
    // lstat sees a symbolic link itself, so a dangling link also counts as a taken name.
    for (int n = 2; ::lstat(candidate.c_str(), &info) == 0 && n < 100000; ++n)
        candidate = path + suffix + "." + std::to_string(n);
    return candidate;
}

// Files with this process's own pid go too, so no write to this path may be running in this
// process meanwhile.
void removeStaleTemporaryFiles(const std::string& path)
{
    std::string prefix = baseNameOf(path) + kTempMarker;
    std::string folder = folderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // A name such as "a.json.tmp.12x" is skipped. Zero and negative numbers must not reach
        // kill(), where they address groups of processes. With signal 0 kill() sends nothing and
        // only tells whether the process exists; a refusal for lack of permission means it does,
        // so that file stays.
        if (!end || *end != '\0' || pid <= 0)
            continue;
        // Only files of writers that no longer run: a live process may be about to rename its own.
        if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

}
