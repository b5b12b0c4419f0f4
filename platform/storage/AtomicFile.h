#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// Replaces the file at `path` with `bytes` so that a crash at any moment leaves either the old or
// the new content, never a mix: the bytes go to a temporary file in the same folder, created with
// `mode` (so a private file is never readable by others, not even for a moment), are flushed to
// disk, and the temporary file is renamed over `path`; the folder is flushed too. Returns false
// on any error, leaving the old file untouched; `error` (when given) gets the errno. The caller
// reports the failure: it knows what the file is to the user.
bool writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600, int* error = nullptr);
// The same, whole or not at all, but without flushing to disk: for what may be lost on a power
// cut (a cache), the file then holds the old content, the new one or nothing.
bool writeFileAtomicallyUnsynced(const std::string& path, std::string_view bytes, unsigned mode = 0600, int* error = nullptr);
// Flushes files written with writeFileAtomicallyUnsynced to disk, then each of their folders once:
// for several files that must all be on disk before something names them (one flush of a folder
// for all of them, and the files' flushes after all their writes). False (with `error`, the errno,
// and `failed`, the path) at the first that cannot be flushed.
bool syncWrittenFiles(const std::vector<std::string>& paths, int* error = nullptr, std::string* failed = nullptr);
// Flushes to disk (file and folder) made by the calling thread so far: the main loop's thread
// should make none.
uint64_t syncsOnThisThread();

// What reading a whole file found: its bytes, no such file, or an error (permission, a folder in
// the file's place, an I/O error), which is not the same as an empty or missing file.
struct FileRead {
    enum class Status { Read,
        Missing,
        Failed };
    Status status = Status::Missing;
    std::string content;
    int error = 0; // errno when Failed
    // Failed because what lies there is no plain file of a sane size (a FIFO, a device, a
    // socket, a symbolic link, or more than the limit): never read, and safe to set aside. A
    // folder is Failed with EISDIR and not this.
    bool notAFile = false;
};
// The most a file of the data folder is read: 256 MB.
inline constexpr size_t kMostFileBytes = 256u * 1024 * 1024;
// Reads a regular file (opened without following a symbolic link and without blocking, so a FIFO
// or a device in its place can neither hang nor flood the reader) of at most `maxBytes`.
FileRead readFile(const std::string& path, size_t maxBytes = kMostFileBytes);

// The whole content of a file, or nothing when it cannot be read (missing or failed).
std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes = kMostFileBytes);

// A free name beside `path` for a copy set aside: "<path><suffix>", else "<path><suffix>.2",
// ".3" ... so earlier copies are never replaced.
std::string freeAsideName(const std::string& path, const std::string& suffix);

// Removes temporary files that a writer killed before its rename left beside `path`.
void removeStaleTemporaryFiles(const std::string& path);

}
