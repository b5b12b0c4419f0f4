#pragma once

#include "platform/core/Settings.h"

#include <cstdint>
#include <string>

namespace storage {

// The app's data folder, where the user defaults and the keychain files live.
//
// Lookup: a folder set with setDataDirectory (tests); else the folder the program's source names
// (setNamedDataDirectory: its setting, read when needed); else $XDG_DATA_HOME/firna; else
// $HOME/.local/share/firna; else the private fallback's data/. The folder is created (mode 0700)
// when first asked for.
class AppFolders {
public:
    static std::string dataDirectory();
    // Where caches go (pictures, map tiles): Caches/ inside a data folder that was named (a test's,
    // --data-dir); else $XDG_CACHE_HOME/firna; else $HOME/.cache/firna; else the private fallback's
    // cache/. Created on demand.
    static std::string cacheDirectory();
    // Where the log goes: a data folder that was named itself; else $XDG_STATE_HOME/firna; else
    // $HOME/.local/state/firna; else the private fallback's state/. Created on demand.
    static std::string stateDirectory();
    // The last resort when neither XDG nor HOME says where: $TMPDIR/firna-UID (or /tmp/...), made
    // with mode 0700 and used only when it is a real folder of this user that nobody else may
    // enter; another one (a folder someone else made first, a link) is passed over for a fresh
    // folder of a random name. Empty when none can be made.
    static std::string privateFallback();
    // True when `path` is a folder (not a link) owned by this user with no access for others.
    static bool isPrivateFolder(const std::string& path);
    // The "Documents" folder inside the data folder (created on demand).
    static std::string documentsDirectory();

    // Points the app at another data folder (tests: a temporary folder each). An empty path goes back
    // to the default lookup. Every store reloads from the new folder on its next use, as a newly
    // started process would; calling it again with the same folder simulates a restart.
    static void setDataDirectory(const std::string& path);
    // The data folder the program names (empty text: none), read each time the folder is looked up.
    static void setNamedDataDirectory(core::TextSource folder);

    // Changes whenever setDataDirectory runs: stores compare it to know when to reload.
    static uint64_t generation();

    // Creates `path` and its missing parents with `mode`; true when it exists as a folder afterwards.
    static bool makeDirectories(const std::string& path, unsigned mode = 0700);
};

// A fresh, empty data folder for the life of the object (tests): made under $TMPDIR (or /tmp),
// installed with setDataDirectory, and removed with everything in it afterwards, when the default
// lookup is restored.
class ScopedDataDirectory {
public:
    ScopedDataDirectory();
    ~ScopedDataDirectory();
    ScopedDataDirectory(const ScopedDataDirectory&) = delete;
    ScopedDataDirectory& operator=(const ScopedDataDirectory&) = delete;

    const std::string& path() const { return m_path; }
    // Reloads every store from the folder, as a newly started process would.
    void restart() const { AppFolders::setDataDirectory(m_path); }

private:
    std::string m_path;
};

}
