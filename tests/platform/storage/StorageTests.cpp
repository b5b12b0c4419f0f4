#include "core/Json.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "storage/AppFolders.h"
#include "storage/AtomicFile.h"
#include "storage/Keychain.h"
#include "storage/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using storage::AppFolders;
using storage::ScopedDataDirectory;
using storage::UserDefaults;

namespace {

core::Json fileContent(const std::string& path)
{
    auto text = storage::readWholeFile(path);
    if (!text)
        return nullptr;
    auto parsed = core::parseJson(*text);
    return parsed ? *parsed : core::Json("<unparsable>");
}

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(AppFolders, DataFolderComesFromTheSettingThenXdgThenHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    ScopedDataDirectory scratch;
    AppFolders::setDataDirectory("");

    core::Settings::set("FIRNA_DATA_DIR", scratch.path() + "/from-setting");
    EXPECT_EQ(AppFolders::dataDirectory(), scratch.path() + "/from-setting");
    core::Settings::set("FIRNA_DATA_DIR", "");
    ::setenv("XDG_DATA_HOME", (scratch.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(AppFolders::dataDirectory(), scratch.path() + "/xdg/firna");
    EXPECT_EQ(modeOf(scratch.path() + "/xdg/firna"), 0700u);

    core::Settings::clear("FIRNA_DATA_DIR");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    AppFolders::setDataDirectory(scratch.path());
}

TEST(UserDefaultsStore, EveryChangeIsOnDiskAtOnceAndSurvivesARestart)
{
    ScopedDataDirectory folder;
    auto& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.object("LoginStatus").is_null());

    ASSERT_TRUE(defaults.set("LoginStatus", "1"));
    ASSERT_TRUE(defaults.set("KAPPMustUpdate", 1));
    std::string path = folder.path() + "/UserDefaults.json";
    EXPECT_EQ(defaults.filePath(), path);
    EXPECT_EQ(fileContent(path), core::Json({ { "KAPPMustUpdate", 1 }, { "LoginStatus", "1" } }));
    EXPECT_EQ(modeOf(path), 0600u);

    ASSERT_TRUE(defaults.remove("LoginStatus"));
    EXPECT_EQ(fileContent(path), core::Json({ { "KAPPMustUpdate", 1 } }));

    folder.restart();
    EXPECT_TRUE(defaults.object("KAPPMustUpdate").is_number_integer());
    EXPECT_EQ(defaults.object("KAPPMustUpdate"), 1);
    EXPECT_FALSE(defaults.contains("LoginStatus"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "UserDefaults.json" })); // no temporary left
}

TEST(UserDefaultsStore, AnUnreadableFileIsSetAsideNotOverwritten)
{
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/UserDefaults.json";
    ASSERT_TRUE(storage::writeFileAtomically(path, "{\"LoginStatus\":\"1\""));
    folder.restart();
    core::LogCapture log;
    EXPECT_TRUE(UserDefaults::standard().object("LoginStatus").is_null());
    EXPECT_TRUE(log.contains("unreadable"));
    ASSERT_TRUE(UserDefaults::standard().set("a", "b"));
    EXPECT_EQ(storage::readWholeFile(path + ".unreadable"), std::optional<std::string>("{\"LoginStatus\":\"1\""));
    EXPECT_EQ(fileContent(path), core::Json({ { "a", "b" } }));
}

TEST(KeychainStore, SecretsLiveInAnOwnerOnlyFileApartFromTheDefaults)
{
    ScopedDataDirectory folder;
    mode_t oldMask = ::umask(0); // even with a permissive umask, the file never exists with a wider mode
    auto& keychain = storage::Keychain::shared();
    ASSERT_TRUE(keychain.setPassword("svc", "LoginToken", "tok-123"));
    ::umask(oldMask);
    std::string path = folder.path() + "/Keychain.json";
    EXPECT_EQ(keychain.filePath(), path);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(keychain.password("svc", "LoginToken"), std::optional<std::string>("tok-123"));
    EXPECT_EQ(keychain.password("svc", "other"), std::nullopt);
    EXPECT_FALSE(UserDefaults::standard().contains("svc"));

    folder.restart();
    EXPECT_EQ(keychain.password("svc", "LoginToken"), std::optional<std::string>("tok-123"));
    EXPECT_TRUE(keychain.removePassword("svc", "LoginToken"));
    EXPECT_EQ(keychain.password("svc", "LoginToken"), std::nullopt);
    EXPECT_EQ(fileContent(path), core::Json::object());
}

// A writer killed at a random moment of a save leaves the old or the new file, never a torn one.
TEST(UserDefaultsStore, AWriterKilledMidSaveLeavesAReadableFile)
{
    ScopedDataDirectory folder;
    auto& defaults = UserDefaults::standard();
    ASSERT_TRUE(defaults.set("payload", std::string(200000, 'a')));
    std::string path = defaults.filePath();

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                std::string big(200000 + (i % 7) * 1000, static_cast<char>('a' + i % 26));
                defaults.set("payload", big);
                defaults.set("counter", i);
                if (i == 2 + round) {
                    char byte = 1; // the parent kills us during the saves that follow
                    if (::write(ready[1], &byte, 1) != 1)
                        ::_exit(1);
                }
            }
        }
        ::close(ready[1]);
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        core::Json content = fileContent(path);
        ASSERT_TRUE(content.is_object()) << "torn file";
        std::string payload = content["payload"].get<std::string>();
        ASSERT_GE(payload.size(), 200000u);
        EXPECT_EQ(payload.find_first_not_of(payload[0]), std::string::npos);

        // The next start cleans up the dead writer's temporary file and reads the same content.
        folder.restart();
        EXPECT_EQ(defaults.object("payload"), content["payload"]);
        EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "UserDefaults.json" }));
    }
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile)
{
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/f.json";
    ASSERT_TRUE(storage::writeFileAtomically(path, "old"));
    core::LogCapture log;
    EXPECT_FALSE(storage::writeFileAtomically(folder.path() + "/missing/f.json", "new"));
    EXPECT_TRUE(log.contains("cannot create"));
    ASSERT_EQ(::mkdir((folder.path() + "/dir.json").c_str(), 0700), 0);
    EXPECT_FALSE(storage::writeFileAtomically(folder.path() + "/dir.json", "new")); // rename onto a folder fails
    EXPECT_EQ(storage::readWholeFile(path), std::optional<std::string>("old"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "dir.json", "f.json" }));
}
