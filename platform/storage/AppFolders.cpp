#include "platform/storage/AppFolders.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {
    std::mutex g_mutex;
    std::string g_override;
    std::atomic<uint64_t> g_generation { 1 };

    std::string defaultDirectory()
    {
        std::string fromSetting = core::Settings::value("FIRNA_DATA_DIR");
        if (!fromSetting.empty())
            return fromSetting;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
            return std::string(xdg) + "/firna";
        if (const char* home = std::getenv("HOME"); home && *home)
            return std::string(home) + "/.local/share/firna";
        return "/tmp/firna-data";
    }
}

bool AppFolders::makeDirectories(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        makeDirectories(path.substr(0, slash), mode);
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
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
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
    {
        std::lock_guard lock(g_mutex);
        g_override = path;
    }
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
    AppFolders::setDataDirectory(m_path);
}

ScopedDataDirectory::~ScopedDataDirectory()
{
    AppFolders::setDataDirectory("");
    // Links inside are removed, never followed.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}
