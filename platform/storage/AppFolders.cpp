/*
 * Decides which folders the app keeps its data, caches and state in, and creates them when asked.
 * Each request works the lookup out anew from the override, the program's setting and the
 * environment, so a change takes effect on the next call. The override sits behind g_mutex, and a
 * separate counter tells stores that it was set. Folder creation failures are logged rather than
 * thrown, so a returned path may not exist.
 */
#include "platform/storage/AppFolders.h"
#include "platform/storage/JsonFileStore.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {
    // A function-local static is built on first use, so the setting can be named even during
    // another file's static initialisation.
    core::Configured<core::TextSource>& namedFolder()
    {
        static core::Configured<core::TextSource> configured;
        return configured;
    }
}

namespace {
    // Guards g_override only; the generation counter is atomic and read without it.
    std::mutex g_mutex;
    std::string g_override;
    std::atomic<uint64_t> g_generation { 1 };

    // The folder an XDG variable names (only an absolute one counts: a relative value is
    // ignored), else HOME/fallback, else the private fallback's `kind`.
    std::string xdgDirectory(const char* variable, const char* underHome, const char* kind)
    {
        if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
            return std::string(xdg) + "/firna";
        if (const char* home = std::getenv("HOME"); home && *home == '/')
            return std::string(home) + "/" + underHome + "/firna";
        std::string fallback = AppFolders::privateFallback();
        return fallback.empty() ? std::string() : fallback + "/" + kind;
    }

    // The data folder a test or the program named, if any.
    std::string namedDataDirectory()
    {
        {
            // The lock ends with this block, so the setting is read without g_mutex held.
            std::lock_guard lock(g_mutex);
            if (!g_override.empty())
                return g_override;
        }
        return core::read(namedFolder().get());
    }

    // A lone "/" is kept, so the root does not become an empty path: "/data//" gives "/data", "/"
    // stays "/".
    std::string withoutTrailingSlashes(std::string dir)
    {
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }

    std::string defaultDirectory()
    {
        std::string fromSetting = core::read(namedFolder().get());
        if (!fromSetting.empty())
            return fromSetting;
        return xdgDirectory("XDG_DATA_HOME", ".local/share", "data");
    }
}

void AppFolders::setNamedDataDirectory(core::TextSource folder)
{
    namedFolder().set(std::move(folder));
}

bool AppFolders::isPrivateFolder(const std::string& path)
{
    // lstat looks at the link itself, so a link to a folder fails S_ISDIR. The mask 077 covers all
    // group and other bits: mode 0700 passes, 0750 leaves 050 and fails.
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string AppFolders::privateFallback()
{
    // One folder per base for the process's life: a fresh folder of a random name is made once.
    static std::mutex mutex;
    // Keyed by base, so a changed TMPDIR gets its own folder. The lock is held through creation,
    // which keeps two threads from each making a random folder, and a remembered one is checked
    // again before reuse.
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    if (auto found = made.find(base); found != made.end() && isPrivateFolder(found->second))
        return found->second;
    std::string folder = base + "/firna-" + std::to_string(::getuid());
    // mkdir makes it with our mode or fails when the name is taken; what holds the name is then
    // used only if it is ours and private.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        folder.clear();
    if (!folder.empty() && !isPrivateFolder(folder)) {
        core::log("the folder %s is not a private folder of this user; a fresh one is made", folder.c_str());
        folder.clear();
    }
    if (folder.empty()) {
        std::string pattern = base + "/firna-" + std::to_string(::getuid()) + "-XXXXXX";
        // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
        // afterwards; the folder is made with mode 0700.
        if (::mkdtemp(pattern.data()) == nullptr) {
            core::log("cannot create a private folder under %s (errno %d)", base.c_str(), errno);
            return {};
        }
        folder = pattern;
    }
    made[base] = folder;
    return folder;
}

std::string AppFolders::cacheDirectory()
{
    std::string named = namedDataDirectory();
    std::string dir = !named.empty() ? withoutTrailingSlashes(named) + "/Caches" : xdgDirectory("XDG_CACHE_HOME", ".cache", "cache");
    dir = withoutTrailingSlashes(dir);
    // With no usable location dir is empty; makeDirectories then does nothing and the caller gets
    // the empty path.
    makeDirectories(dir, 0700);
    return dir;
}

std::string AppFolders::stateDirectory()
{
    std::string named = namedDataDirectory();
    std::string dir = withoutTrailingSlashes(!named.empty() ? named : xdgDirectory("XDG_STATE_HOME", ".local/state", "state"));
    makeDirectories(dir, 0700);
    return dir;
}

bool AppFolders::makeDirectories(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat st { };
    // stat follows links, so a link to a folder is accepted here, unlike in isPrivateFolder. An
    // existing folder keeps its mode.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    auto slash = path.find_last_of('/');
    // Parents are made first: for "/a/b/c" the recursion goes up until a folder exists, and slash
    // > 0 stops it before the root. A parent's failure is not checked, as the mkdir below then
    // fails too.
    if (slash != std::string::npos && slash > 0)
        makeDirectories(path.substr(0, slash), mode);
    // EEXIST is tolerated because another thread or process may have made the folder since the
    // first stat; the final stat confirms it really is a folder.
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        core::log("cannot create the folder %s (errno %d)", path.c_str(), errno);
        return false;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AppFolders::dataDirectory()
{
    std::string dir;
    {
        std::lock_guard lock(g_mutex);
        dir = g_override;
    }
    if (dir.empty())
        dir = defaultDirectory();
    dir = withoutTrailingSlashes(dir);
    makeDirectories(dir, 0700);
    return dir;
}

std::string AppFolders::documentsDirectory()
{
    std::string dir = dataDirectory() + "/Documents";
    makeDirectories(dir, 0700);
    return dir;
}

void AppFolders::setDataDirectory(const std::string& path)
{
    // What the stores changed belongs to the folder they leave.
    JsonFileStore::waitForWrites();
    {
        std::lock_guard lock(g_mutex);
        g_override = path;
    }
    // Raised after the path is stored, so whoever sees the new number also finds the new folder.
    // It rises even for an unchanged path, which is what makes restart() reload the stores.
    ++g_generation;
}

uint64_t AppFolders::generation()
{
    return g_generation.load();
}

ScopedDataDirectory::ScopedDataDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/firna-data-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        core::log("cannot create a temporary data folder (errno %d)", errno);
    m_path = pattern;
    // There is a single override, so nested objects do not stack: when an inner one ends, the
    // default lookup returns, not the outer folder.
    AppFolders::setDataDirectory(m_path);
}

ScopedDataDirectory::~ScopedDataDirectory()
{
    // Switching away comes before the removal, because setDataDirectory first waits for the
    // stores' writes, which still belong in this folder.
    AppFolders::setDataDirectory("");
    // Links inside are removed, never followed.
    std::error_code ignored;
    // The error_code overload reports failures without throwing filesystem errors, which must not
    // escape a destructor.
    std::filesystem::remove_all(m_path, ignored);
}

}
