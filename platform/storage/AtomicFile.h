#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace storage {

// Replaces the file at `path` with `bytes` so that a crash at any moment leaves either the old or
// the new content, never a mix: the bytes go to a temporary file in the same folder, created with
// `mode` (so a private file is never readable by others, not even for a moment), are flushed to
// disk, and the temporary file is renamed over `path`; the folder is flushed too. Returns false
// (and logs) on any error, leaving the old file untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// Removes temporary files that a writer killed before its rename left beside `path`.
void removeStaleTemporaryFiles(const std::string& path);

}
