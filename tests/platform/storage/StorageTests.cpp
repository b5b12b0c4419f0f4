/*
 * Checks where the data, cache and state folders land, and how the two JSON stores in the data
 * folder behave through restarts, failed or interrupted saves and damaged files. Typically a test
 * opens a ScopedDataDirectory, changes or damages files under its path, calls restart() so that a
 * store has to load from disk again, and compares the raw file with what the store answers.
 * Stores, folder settings, environment variables and the write hook are shared by the whole
 * process, so a test that changes one must put it back before its own locals go away. Outside a
 * turn of the main loop a change is saved before the call returns; inside one it is saved later,
 * which decides what the return values can tell.
 */
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonFileStore.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using storage::AppFolders;
using storage::ScopedDataDirectory;
using storage::UserDefaults;

namespace {

// Reads the file past the store, so that a test sees what is really on disk. A file that cannot be
// read gives JSON null and one that does not parse gives a marker string, so a comparison fails
// with a telling value instead of an exception.
core::Json fileContent(const std::string& path)
{
    auto text = storage::readWholeFile(path);
    if (!text)
        return nullptr;
    auto parsed = core::parseJson(*text);
    return parsed ? *parsed : core::Json("<unparsable>");
}

// Gives the permission bits only, without the file type. stat follows links, so a link reports its
// target's mode; a path that cannot be examined gives 0.
unsigned modeOf(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// Lists folders as well as files. readdir promises no order, so the names are sorted to compare
// with a fixed list; a folder that cannot be opened gives an empty list.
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

// Takes the sources away one after another and checks which one answers next. The empty data
// directory set at the start matters: an explicit one would hide both the callback and the
// environment.
TEST(AppFolders, DataFolderIsTheNamedOneThenXdgThenHome)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the text getenv points to. After this, oldXdg
    // serves only to tell whether the variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "";
    ScopedDataDirectory scratch;
    AppFolders::setDataDirectory("");

    std::string named = scratch.path() + "/from-setting";
    // The callback holds a reference, so emptying the string below changes its next answer without
    // registering it again. This also shows that the folder is asked for afresh and not remembered
    // from the first call.
    AppFolders::setNamedDataDirectory([&named] { return named; });
    EXPECT_EQ(AppFolders::dataDirectory(), scratch.path() + "/from-setting");
    // An empty answer counts as no name, and the lookup moves on to XDG_DATA_HOME with the app's
    // own subfolder added.
    named = "";
    ::setenv("XDG_DATA_HOME", (scratch.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(AppFolders::dataDirectory(), scratch.path() + "/xdg/firna");
    // Nothing in the test makes this folder, so its mode shows that the lookup created it, closed
    // to group and others.
    EXPECT_EQ(modeOf(scratch.path() + "/xdg/firna"), 0700u);

    // Must happen before the test returns, since the callback refers to a local string.
    AppFolders::setNamedDataDirectory({});
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The empty setting above took the scratch folder out of use; this points the data folder back
    // at it while it still exists.
    AppFolders::setDataDirectory(scratch.path());
}

namespace {

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the variable is touched. An empty old value and an unset
    // variable are kept apart, because only the second leaves m_old without a value.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the old text or removes the variable. Objects for the same name may be nested:
    // they are destroyed in reverse order, so the outermost one restores the first value.
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // No value means that the variable was not set, and the destructor then removes it.
    std::optional<std::string> m_old;
};

}

// Each row sets up one environment and checks the folders twice: first with no data folder named,
// then with one named while the same environment still stands.
TEST(AppFolders, CachesAndTheLogGoWhereXdgSaysOrIntoANamedDataFolder)
{
    ScopedDataDirectory scratch;
    const std::string root = scratch.path();
    const std::string uid = std::to_string(::getuid());
    // A null input means that the variable is unset, which differs from set to an empty text. The
    // expected paths are written without the scratch root, which is added when they are compared.
    struct Case {
        const char* xdgCache;
        const char* xdgState;
        const char* home;
        std::string cache, state;
    } cases[] = {
        { "/X/cache", "/X/state", "/H", "/X/cache/firna", "/X/state/firna" },
        // Only absolute XDG folders count.
        { "relative", "", "/H", "/H/.cache/firna", "/H/.local/state/firna" },
        // Neither: the private fallback under TMPDIR.
        { nullptr, nullptr, nullptr, "/T/firna-" + uid + "/cache", "/T/firna-" + uid + "/state" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cache);
        // Moves absolute paths into the scratch folder, so "/X/cache" becomes root + "/X/cache".
        // "relative" and the empty text pass unchanged, since adding the root would make them
        // absolute and spoil the case.
        auto under = [&](const char* path) { return path && path[0] == '/' ? root + path : std::string(path ? path : ""); };
        const std::string cacheEnv = under(c.xdgCache), stateEnv = under(c.xdgState), homeEnv = under(c.home);
        // The row's pointer is tested again because the helper turns null into an empty text, and
        // that would set the variable instead of removing it.
        ScopedEnv cache("XDG_CACHE_HOME", c.xdgCache ? cacheEnv.c_str() : nullptr);
        ScopedEnv state("XDG_STATE_HOME", c.xdgState ? stateEnv.c_str() : nullptr);
        ScopedEnv home("HOME", c.home ? homeEnv.c_str() : nullptr);
        // Set in every row, though only the last one expects a path below it, so that a fallback
        // stays inside the scratch folder.
        ScopedEnv tmp("TMPDIR", (root + "/T").c_str());
        ::mkdir((root + "/T").c_str(), 0700);
        // The end of each pass names a data folder. Without this reset the next row would be
        // answered by that name and not by its environment.
        AppFolders::setDataDirectory("");
        AppFolders::setNamedDataDirectory({});
        EXPECT_EQ(AppFolders::cacheDirectory(), root + c.cache);
        EXPECT_EQ(AppFolders::stateDirectory(), root + c.state);
        EXPECT_EQ(modeOf(root + c.cache), 0700u);
        // A data folder that was named holds them all.
        AppFolders::setDataDirectory(root + "/named");
        // The XDG variables are still set here, so this also shows that a named folder outranks
        // them. Caches get a subfolder of their own, while state shares the data folder itself.
        EXPECT_EQ(AppFolders::cacheDirectory(), root + "/named/Caches");
        EXPECT_EQ(AppFolders::stateDirectory(), root + "/named");
    }
    AppFolders::setDataDirectory(root);
}

// Occupies the expected name under TMPDIR in several ways and checks that the fallback steps aside
// to another name, which is private and stays the same on the next call.
TEST(AppFolders, TheFallbackIsNeverAFolderSomeoneElseCouldHaveMadeFirst)
{
    ScopedDataDirectory scratch;
    const std::string uid = std::to_string(::getuid());
    struct Case {
        const char* name;
        // Gets a path that does not exist yet and puts the occupant there. The link leads to a
        // folder with mode 0700, so a check that followed it would find nothing wrong; being a
        // link has to be enough to refuse it.
        std::function<void(const std::string& path)> make;
    } cases[] = {
        { "open to others", [](const std::string& path) { ::mkdir(path.c_str(), 0700), ::chmod(path.c_str(), 0777); } },
        { "a link to a private folder", [&](const std::string& path) {
             ::mkdir((scratch.path() + "/elsewhere").c_str(), 0700);
             ::symlink((scratch.path() + "/elsewhere").c_str(), path.c_str());
         } },
        { "a plain file", [](const std::string& path) { ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)); } },
        { "another user's", [](const std::string& path) {
             ::mkdir(path.c_str(), 0700);
             if (::getuid() == 0 && ::chown(path.c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "chown";
         } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && ::getuid() != 0)
            continue; // only root can make a folder of another user
        // Every case that runs gets its own parent folder, /tmp1, /tmp2 and so on, so an occupant
        // or a fallback of one case cannot affect the next.
        const std::string base = scratch.path() + "/tmp" + std::to_string(++n);
        ::mkdir(base.c_str(), 0755);
        const std::string taken = base + "/firna-" + uid;
        c.make(taken);
        ScopedEnv tmp("TMPDIR", base.c_str());
        const std::string fallback = AppFolders::privateFallback();
        EXPECT_NE(fallback, taken);
        // rfind with start 0 can match only at the beginning, so this is a prefix test: for user
        // 1000 the name must begin with "firna-1000-".
        EXPECT_EQ(fallback.rfind(taken + "-", 0), 0u) << fallback;
        EXPECT_TRUE(AppFolders::isPrivateFolder(fallback));
        // A second call meets the same occupant and has to come back to the folder already made,
        // not create one more.
        EXPECT_EQ(AppFolders::privateFallback(), fallback) << "made once";
    }
    // A free name is made private and used.
    const std::string base = scratch.path() + "/free";
    ::mkdir(base.c_str(), 0755);
    // With nothing in the way the plain name is used; the extra suffix is only for a name that is
    // taken.
    ScopedEnv tmp("TMPDIR", base.c_str());
    EXPECT_EQ(AppFolders::privateFallback(), base + "/firna-" + uid);
    EXPECT_EQ(modeOf(base + "/firna-" + uid), 0700u);
}

// No main loop turn is involved, so every change must be in the file by the time its call returns.
// The file is read directly after each step, as the store alone could answer from memory.
TEST(UserDefaultsStore, EveryChangeIsOnDiskAtOnceAndSurvivesARestart)
{
    ScopedDataDirectory folder;
    auto& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.object("LoginStatus").is_null());

    ASSERT_TRUE(defaults.set("LoginStatus", "1"));
    ASSERT_TRUE(defaults.set("KAPPMustUpdate", 1));
    std::string path = folder.path() + "/UserDefaults.json";
    EXPECT_EQ(defaults.filePath(), path);
    // The text "1" and the number 1 must stay different types in the file. The order of the keys
    // does not matter to this comparison.
    EXPECT_EQ(fileContent(path), core::Json({ { "KAPPMustUpdate", 1 }, { "LoginStatus", "1" } }));
    EXPECT_EQ(modeOf(path), 0600u);

    ASSERT_TRUE(defaults.remove("LoginStatus"));
    EXPECT_EQ(fileContent(path), core::Json({ { "KAPPMustUpdate", 1 } }));

    // From here on the values have to come from the file, not from what the store held in memory.
    folder.restart();
    // The type is checked on its own because the JSON library treats 1 and 1.0 as equal, so the
    // comparison below would not notice a change to a floating-point number.
    EXPECT_TRUE(defaults.object("KAPPMustUpdate").is_number_integer());
    EXPECT_EQ(defaults.object("KAPPMustUpdate"), 1);
    EXPECT_FALSE(defaults.contains("LoginStatus"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "UserDefaults.json" })); // no temporary left
}

// A turn of the main loop that changes many keys (a sign-in) writes each file once, off the main
// thread, the files in the order of their last change; a failed write is still reported.
TEST(UserDefaultsStore, ChangesOfATurnAreWrittenOnceOffTheMainThread)
{
    ScopedDataDirectory folder;
    auto& defaults = UserDefaults::standard();
    auto& keychain = storage::Keychain::shared();
    std::vector<std::string> writes;
    std::mutex writesMutex;
    // The hook sees the file name of each write, and returning false lets the write go ahead. It
    // runs on another thread, hence the mutex. It refers to locals of this test, so it must be
    // taken off before they go.
    storage::JsonFileStore::setWriteFaultHook([&](const std::string& file) {
        std::lock_guard lock(writesMutex);
        writes.push_back(file);
        return false;
    });
    // The counter belongs to the calling thread, and this thread is the one that runs the main
    // loop below. An unchanged value therefore means that the flushing happened elsewhere.
    const uint64_t syncs = storage::syncsOnThisThread();
    // One posted task makes one turn. The defaults change first, then the keychain, then the
    // defaults again, which makes the order of first changes differ from the order of last
    // changes.
    core::RunLoop::main().post([&] {
        ASSERT_TRUE(defaults.set("userPhone", "13900001111"));
        ASSERT_TRUE(keychain.setPassword("svc", "LoginToken", "tok-1"));
        for (const char* key : { "LoginStatus", "lookaroundstatus", "userUid", "KAPPMustUpdate" })
            ASSERT_TRUE(defaults.set(key, "1"));
        // This last change puts UserDefaults.json after Keychain.json in the expected order. The
        // key was set in the same turn, and it must not show up in the file at all.
        ASSERT_TRUE(defaults.remove("KAPPMustUpdate"));
    });
    core::RunLoop::main().runPending();
    // The turn only hands the writes over. Without this wait the checks below could run before the
    // files are there.
    storage::JsonFileStore::waitForWrites();
    EXPECT_EQ(storage::syncsOnThisThread(), syncs) << "no flush to disk on the main thread";
    {
        std::lock_guard lock(writesMutex);
        // Seven changes to two stores come down to two writes.
        EXPECT_EQ(writes, (std::vector<std::string> { "Keychain.json", "UserDefaults.json" }));
    }
    EXPECT_EQ(fileContent(folder.path() + "/UserDefaults.json"),
        core::Json({ { "userPhone", "13900001111" }, { "LoginStatus", "1" }, { "lookaroundstatus", "1" }, { "userUid", "1" } }));
    EXPECT_EQ(fileContent(folder.path() + "/Keychain.json")["svc"]["LoginToken"], "tok-1");

    // A write that fails at the end of the turn is reported, and the next change says so.
    storage::JsonFileStore::setWriteFaultHook(nullptr);
    // The store's temporary file carries this name with the process id. A folder in its place
    // makes the save fail while the real file stays untouched.
    std::string blocker = folder.path() + "/UserDefaults.json.tmp." + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    core::LogCapture log;
    // True although the save is going to fail: inside a turn the write comes later, so the call
    // cannot know its outcome yet.
    core::RunLoop::main().post([&] { EXPECT_TRUE(defaults.set("a", "1")); });
    core::RunLoop::main().runPending();
    storage::JsonFileStore::waitForWrites();
    EXPECT_TRUE(log.contains("cannot save UserDefaults.json")) << log.text();
    // False because of the earlier failed write. The value itself is still taken over, as the last
    // check of this test shows.
    core::RunLoop::main().post([&] { EXPECT_FALSE(defaults.set("b", "2")); });
    core::RunLoop::main().runPending();
    storage::JsonFileStore::waitForWrites();
    ::rmdir(blocker.c_str());
    // With the obstacle gone and outside a turn, the save happens within the call and its real
    // result comes back.
    EXPECT_TRUE(defaults.set("c", "3"));
    // A save writes the whole content of the store, so the value from the failed turn reaches the
    // disk along with the new one.
    EXPECT_EQ(fileContent(folder.path() + "/UserDefaults.json")["b"], "2");
}

// A file that does not parse must be moved out of the way before the store saves again, or the
// first change would destroy what could still be recovered by hand.
TEST(UserDefaultsStore, AnUnreadableFileIsSetAsideNotOverwritten)
{
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/UserDefaults.json";
    // The closing brace is left out, so the text is cut off but its one entry is still
    // recognisable.
    ASSERT_TRUE(storage::writeFileAtomically(path, "{\"LoginStatus\":\"1\""));
    folder.restart();
    // Capturing starts before the first read after the restart, because that read is expected to
    // bring the message.
    core::LogCapture log;
    EXPECT_TRUE(UserDefaults::standard().object("LoginStatus").is_null());
    EXPECT_TRUE(log.contains("UserDefaults.json.unreadable"));
    ASSERT_TRUE(UserDefaults::standard().set("a", "b"));
    // The copy must match to the byte, while the new file holds only the new key: nothing is
    // salvaged from the damaged text.
    EXPECT_EQ(storage::readWholeFile(path + ".unreadable"), std::optional<std::string>("{\"LoginStatus\":\"1\""));
    EXPECT_EQ(fileContent(path), core::Json({ { "a", "b" } }));
}

// Follows one secret from saving through a restart to its removal, and checks the file's mode and
// that the defaults know nothing of it.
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
    // Removing the last account of a service removes the service too: the file holds an empty
    // object, not an empty "svc" entry.
    EXPECT_EQ(fileContent(path), core::Json::object());
}

// A writer killed at a random moment of a save leaves the old or the new file, never a torn one.
TEST(UserDefaultsStore, AWriterKilledMidSaveLeavesAReadableFile)
{
    ScopedDataDirectory folder;
    auto& defaults = UserDefaults::standard();
    // A large value makes each save take longer, so a kill is more likely to land in the middle of
    // one. It also gives the first round a complete old file.
    ASSERT_TRUE(defaults.set("payload", std::string(200000, 'a')));
    std::string path = defaults.filePath();

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // The child reports through this pipe that it is well into its saves. The parent must
        // close its own write end, or its read would hang if the child died early.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                // Length and letter change with each pass: i = 8 gives 201000 times 'i'. Since a
                // payload is one repeated letter, a mix of two saves would be visible at once.
                std::string big(200000 + (i % 7) * 1000, static_cast<char>('a' + i % 26));
                defaults.set("payload", big);
                defaults.set("counter", i);
                // The signal comes after three passes in round 0 and after ten in round 7, so the
                // kill meets the child at different points. The loop has no end of its own.
                if (i == 2 + round) {
                    char byte = 1; // the parent kills us during the saves that follow
                    if (::write(ready[1], &byte, 1) != 1)
                        ::_exit(1);
                }
            }
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the child has reported. If the child ends without writing, read gives 0 and
        // the test stops here.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the kill ended the child and that it had not left by itself. Having been
        // waited for, it can no longer change the file read below.
        ASSERT_TRUE(WIFSIGNALED(status));

        core::Json content = fileContent(path);
        ASSERT_TRUE(content.is_object()) << "torn file";
        std::string payload = content["payload"].get<std::string>();
        // 200000 is the shortest length used, so anything less has been cut off.
        ASSERT_GE(payload.size(), 200000u);
        EXPECT_EQ(payload.find_first_not_of(payload[0]), std::string::npos);

        // The next start cleans up the dead writer's temporary file and reads the same content.
        folder.restart();
        // This process still remembers the payload from before the fork; only after the restart
        // does its store read what the child left behind.
        EXPECT_EQ(defaults.object("payload"), content["payload"]);
        EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "UserDefaults.json" }));
    }
}

// Covers a failure before anything can be written and one at the final rename. Neither may harm a
// neighbouring file or leave a temporary one.
TEST(AtomicFile, AFailedWriteKeepsTheOldFile)
{
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/f.json";
    ASSERT_TRUE(storage::writeFileAtomically(path, "old"));
    int error = 0;
    // Missing parent folders are not created, and the system's error code reaches the caller
    // through the last argument.
    EXPECT_FALSE(storage::writeFileAtomically(folder.path() + "/missing/f.json", "new", 0600, &error));
    EXPECT_EQ(error, ENOENT);
    ASSERT_EQ(::mkdir((folder.path() + "/dir.json").c_str(), 0700), 0);
    EXPECT_FALSE(storage::writeFileAtomically(folder.path() + "/dir.json", "new", 0600, &error)); // rename onto a folder fails
    // Only some error is required, as the code for this rename can differ between systems.
    EXPECT_NE(error, 0);
    EXPECT_EQ(storage::readWholeFile(path), std::optional<std::string>("old"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string> { "dir.json", "f.json" }));
}

// Files written without a flush, flushed together: each file once, then each folder once; the
// first that cannot be flushed is named.
TEST(AtomicFile, FilesWrittenUnsyncedAreFlushedWithEachFolderOnce)
{
    ScopedDataDirectory folder;
    ASSERT_EQ(::mkdir((folder.path() + "/b").c_str(), 0700), 0);
    const std::vector<std::string> paths { folder.path() + "/a1", folder.path() + "/a2", folder.path() + "/b/b1" };
    for (const auto& path : paths)
        ASSERT_TRUE(storage::writeFileAtomicallyUnsynced(path, "x"));
    // Taken after the files are written, so that only the flushes of the call below are counted.
    const uint64_t syncs = storage::syncsOnThisThread();
    EXPECT_TRUE(storage::syncWrittenFiles(paths));
    EXPECT_EQ(storage::syncsOnThisThread() - syncs, 5u) << "three files, two folders";
    int error = 0;
    std::string failed;
    // The file that does not exist stands between two good ones, so the reported name must be the
    // one that failed and not simply the first or last of the list.
    EXPECT_FALSE(storage::syncWrittenFiles({ paths[0], folder.path() + "/gone", paths[2] }, &error, &failed));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(failed, folder.path() + "/gone");
}

// A store may start afresh when its file is missing, but not when it is there and cannot be read,
// so the two need different answers. An empty file is a third case and counts as read.
TEST(AtomicFile, ReadingTellsAMissingFileFromOneThatCannotBeRead)
{
    ScopedDataDirectory folder;
    EXPECT_EQ(storage::readFile(folder.path() + "/none").status, storage::FileRead::Status::Missing);
    auto folderRead = storage::readFile(folder.path());
    EXPECT_EQ(folderRead.status, storage::FileRead::Status::Failed);
    EXPECT_EQ(folderRead.error, EISDIR);
    ASSERT_TRUE(storage::writeFileAtomically(folder.path() + "/f", ""));
    EXPECT_EQ(storage::readFile(folder.path() + "/f").status, storage::FileRead::Status::Read);
}

// A data folder damaged in one way: what is written into it before the store starts.
struct Damage {
    // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char* name;
    // Called with the path of the store's file in a fresh folder, before the store has looked
    // there.
    std::function<void(const std::string& path)> apply;
    bool setAside; // false: the file cannot be read and stays where it is
};

// Turns whatever is at the path into comparable text. A folder and a file that cannot be read get
// markers of their own, so "unchanged" can be checked for them in the same way as for real
// content.
std::string damagedBytes(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "<folder>";
    auto text = storage::readWholeFile(path);
    return text ? *text : "<none>";
}

// The random bytes are given with their length, 6, because the second one is zero and would
// otherwise end the text after the first. An empty file counts as damage and not as a new store,
// and so does valid JSON that is not an object.
const Damage kDamages[] = {
    { "Truncated", [](const std::string& p) { storage::writeFileAtomically(p, "{\"LoginStatus\":\"1\",\"userPh"); }, true },
    { "RandomBytes", [](const std::string& p) { storage::writeFileAtomically(p, std::string("\x8f\x00\xff{\x01\x02", 6)); }, true },
    { "Empty", [](const std::string& p) { storage::writeFileAtomically(p, ""); }, true },
    { "NotAnObject", [](const std::string& p) { storage::writeFileAtomically(p, "[1,2,3]"); }, true },
    { "AFolderInItsPlace", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }, false },
};

class DamagedDataFolder : public ::testing::TestWithParam<Damage> { };

TEST_P(DamagedDataFolder, EachStoreStartsSaysWhatItFoundAndKeepsEveryOriginalByte)
{
    for (const char* file : { "UserDefaults.json", "Keychain.json" }) {
        SCOPED_TRACE(file);
        ScopedDataDirectory folder;
        std::string path = folder.path() + "/" + file;
        // The damage is done and its bytes are noted before the restart, because loading the store
        // may move the file.
        GetParam().apply(path);
        std::string original = damagedBytes(path);
        folder.restart();
        core::LogCapture log;
        bool defaults = std::string(file) == "UserDefaults.json";
        auto state = defaults ? UserDefaults::standard().loadState() : storage::Keychain::shared().loadState();
        EXPECT_EQ(state, GetParam().setAside ? storage::JsonFileStore::LoadState::SetAside : storage::JsonFileStore::LoadState::Unreadable);
        // The other store has no file at all in this folder. Exactly one problem shows that a
        // missing file is not reported as damage.
        ASSERT_EQ(storage::storeProblems().size(), 1u);
        EXPECT_NE(storage::storeProblems()[0].find(file), std::string::npos) << storage::storeProblems()[0];
        EXPECT_TRUE(log.contains(file));

        // The app carries on: a change is kept in memory at least, and never costs the original.
        if (defaults) {
            UserDefaults::standard().set("a", "b");
            EXPECT_EQ(UserDefaults::standard().object("a"), "b");
        } else {
            storage::Keychain::shared().setPassword("s", "a", "secret");
            EXPECT_EQ(storage::Keychain::shared().password("s", "a"), std::optional<std::string>("secret"));
        }
        // The original is looked for where the case says it must be: beside the path under the new
        // name, or still in place when it could not be read.
        std::string kept = GetParam().setAside ? damagedBytes(path + ".unreadable") : damagedBytes(path);
        EXPECT_EQ(kept, original);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedDataFolder, ::testing::ValuesIn(kDamages),
    [](const auto& info) { return std::string(info.param.name); });

// Damage in one store must not keep the other from being checked and set aside. Both are asked for
// a value before the problems are counted, so that both have been loaded.
TEST(DamagedDataFolders, BothStoresDamagedAtOnceAreBothKept)
{
    ScopedDataDirectory folder;
    storage::writeFileAtomically(folder.path() + "/UserDefaults.json", "{\"LoginStatus\":");
    storage::writeFileAtomically(folder.path() + "/Keychain.json", "{\"firna.session\"");
    folder.restart();
    EXPECT_FALSE(UserDefaults::standard().contains("LoginStatus"));
    EXPECT_FALSE(storage::Keychain::shared().password("firna.session", "LoginToken"));
    EXPECT_EQ(storage::storeProblems().size(), 2u);
    EXPECT_EQ(damagedBytes(folder.path() + "/UserDefaults.json.unreadable"), "{\"LoginStatus\":");
    EXPECT_EQ(damagedBytes(folder.path() + "/Keychain.json.unreadable"), "{\"firna.session\"");
}

TEST(DamagedDataFolders, WhatIsNoPlainFileInAStoresPlaceIsSetAsideUnread)
{
    // A FIFO would hang the start, /dev/zero would fill memory: neither is read.
    struct Case {
        const char* name;
        // Returns whether the special file could be made, so that a failure in the setup is not
        // taken for one of the store.
        std::function<bool(const std::string& path)> make;
    };
    const Case cases[] = {
        { "a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; } },
        { "a link to a device", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataDirectory folder;
        const std::string path = folder.path() + "/UserDefaults.json";
        ASSERT_TRUE(c.make(path));
        folder.restart();
        EXPECT_FALSE(UserDefaults::standard().contains("LoginStatus"));
        EXPECT_EQ(UserDefaults::standard().loadState(), storage::JsonFileStore::LoadState::SetAside);
        EXPECT_EQ(storage::storeProblems().size(), 1u);
        struct stat aside { };
        // lstat looks at the entry itself. With stat the link would be followed to the device, and
        // the check would say nothing about the link.
        EXPECT_EQ(::lstat((path + ".unreadable").c_str(), &aside), 0) << "kept beside, under its own name";
        UserDefaults::standard().set("a", "b");
        auto read = storage::readFile(path);
        EXPECT_EQ(read.status, storage::FileRead::Status::Read) << "a fresh plain file takes its place";
    }
    // The reader is also tried directly on the device: it has to come back with a failure and say
    // why, although the device would never run out of bytes.
    auto giant = storage::readFile("/dev/zero");
    EXPECT_EQ(giant.status, storage::FileRead::Status::Failed);
    EXPECT_TRUE(giant.notAFile);
}

// Damages the file three times in a row. The numbering starts at .2 with the second copy, so an
// earlier copy is never replaced by a later one.
TEST(DamagedDataFolders, EverySetAsideCopyKeepsANameOfItsOwn)
{
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/UserDefaults.json";
    for (const char* damage : { "first", "second", "third" }) {
        storage::writeFileAtomically(path, damage);
        folder.restart();
        // Asking for the state ensures that the damaged file has been loaded and moved away before
        // the next pass writes to the same path.
        EXPECT_EQ(UserDefaults::standard().loadState(), storage::JsonFileStore::LoadState::SetAside);
    }
    EXPECT_EQ(damagedBytes(path + ".unreadable"), "first");
    EXPECT_EQ(damagedBytes(path + ".unreadable.2"), "second");
    EXPECT_EQ(damagedBytes(path + ".unreadable.3"), "third");
}

TEST(DamagedDataFolders, AFileItCannotReadByPermissionIsNeverOverwritten)
{
    // The effective user is what permission checks go by, so it decides whether the mode set below
    // has any effect.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser; AFolderInItsPlace covers the same road";
    ScopedDataDirectory folder;
    std::string path = folder.path() + "/UserDefaults.json";
    // The content is valid, so the missing permission is the only thing that can stop the store.
    storage::writeFileAtomically(path, "{\"LoginStatus\":\"1\"}");
    ::chmod(path.c_str(), 0);
    folder.restart();
    EXPECT_EQ(UserDefaults::standard().loadState(), storage::JsonFileStore::LoadState::Unreadable);
    // The change is refused with false because saving it would replace a file whose content the
    // store has never seen.
    EXPECT_FALSE(UserDefaults::standard().set("a", "b"));
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(damagedBytes(path), "{\"LoginStatus\":\"1\"}");
}

TEST(DamagedDataFolders, AFailingSaveIsReportedOnceAndTheValuesStayForTheRun)
{
    ScopedDataDirectory folder;
    // A folder where the store's temporary file must go: every save fails, even for the superuser.
    std::string blocker = folder.path() + "/UserDefaults.json.tmp." + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    folder.restart();
    core::LogCapture log;
    // No turn of the main loop is running, so the save is tried inside the call and its failure
    // comes straight back.
    EXPECT_FALSE(UserDefaults::standard().set("a", "1"));
    EXPECT_FALSE(UserDefaults::standard().set("b", "2"));
    EXPECT_FALSE(UserDefaults::standard().remove("a"));
    EXPECT_EQ(UserDefaults::standard().object("b"), "2");
    // Counts the matching lines by adding each comparison as 0 or 1. Three saves have failed by
    // now, and only one line may say so.
    size_t reports = 0;
    for (auto& line : log.lines())
        reports += line.find("cannot save UserDefaults.json") != std::string::npos;
    EXPECT_EQ(reports, 1u) << log.text();
    ASSERT_EQ(storage::storeProblems().size(), 1u);
    ::rmdir(blocker.c_str());
    EXPECT_TRUE(UserDefaults::standard().set("c", "3"));
    // The first save that works brings the file up to date with memory: "a" was removed, "b" comes
    // from a failed save and "c" is new.
    EXPECT_EQ(fileContent(folder.path() + "/UserDefaults.json"), core::Json({ { "b", "2" }, { "c", "3" } }));
}
