/*
 * Checks where saved values end up, reading the files on disk as well as asking the store.
 * Ordinary values go to UserDefaults.json, while the sign-in token and the password of an
 * invitation go to Keychain.json and stay out of the log. A restart of the temporary data folder
 * stands for a new process, whose first use compares the two files and decides whether the sign-in
 * is kept. The order of saving, restarting and reading is therefore part of what most tests check.
 */
#include "firna/foundation/LPUserDefaults.h"

#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

using core::Json;

namespace {

// Every test starts with its own empty data folder. The two readers open the files directly, so
// they show what was really written and not what the store holds in memory.
class KeyValueStore : public ::testing::Test {
protected:
    storage::ScopedDataDirectory folder;

    // An absent file gives a null value and a damaged one a marker text, so a test cannot mistake
    // one for the other.
    Json keychainFile() const
    {
        auto text = storage::readWholeFile(folder.path() + "/Keychain.json");
        return text ? core::parseJson(*text).value_or(Json("<unparsable>")) : Json();
    }
    Json defaultsFile() const
    {
        auto text = storage::readWholeFile(folder.path() + "/UserDefaults.json");
        return text ? core::parseJson(*text).value_or(Json("<unparsable>")) : Json();
    }
};

}

TEST_F(KeyValueStore, ValuesReadBackAsSavedAndAreWrittenThrough)
{
    LPUserDefaults::saveValue("1", "LoginStatus");
    // The kind of a value survives: a number comes back as a number, not as the text "1".
    LPUserDefaults::saveValue(1, "KAPPMustUpdate");
    LPUserDefaults::saveValue(true, "agreeStatus");
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "1");
    EXPECT_TRUE(LPUserDefaults::valueWithKey("KAPPMustUpdate").is_number());
    EXPECT_EQ(LPUserDefaults::valueWithKey("KAPPMustUpdate"), 1);
    EXPECT_EQ(LPUserDefaults::valueWithKey("agreeStatus"), true);
    EXPECT_EQ(defaultsFile()["LoginStatus"], "1"); // on disk at once

    EXPECT_TRUE(LPUserDefaults::valueWithKey("neverWritten").is_null());
    EXPECT_TRUE(LPUserDefaults::valueWithKey("").is_null());
    LPUserDefaults::removeValueWithKey("LoginStatus");
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginStatus").is_null());
    // Removal has to reach the file as well, otherwise the value would return after a restart.
    EXPECT_FALSE(defaultsFile().contains("LoginStatus"));
}

TEST_F(KeyValueStore, MissingValueOrKeyIsRefusedLoggedAndKeepsTheOldValue)
{
    LPUserDefaults::saveValue("13800138000", "userPhone");
    LPUserDefaults::saveValue("2", "snowRankType");
    // The capture starts after the two valid saves, so the log holds just the refused ones. Each
    // refusal writes two lines, the attempt and the reason, and an empty key is printed as (null).
    core::LogCapture log;
    LPUserDefaults::saveValue(nullptr, "snowRankType");
    LPUserDefaults::saveValue("x", "");
    EXPECT_EQ(log.lines(), (std::vector<std::string> { "value: (null) key:snowRankType", "value OR key 为空", "value: x key:(null)", "value OR key 为空" }));
    EXPECT_EQ(LPUserDefaults::valueWithKey("snowRankType"), "2");
    EXPECT_FALSE(defaultsFile().contains(""));
}

TEST_F(KeyValueStore, SecretsNeverReachTheLog)
{
    core::LogCapture log;
    LPUserDefaults::saveValue("13912345678", "userPhone");
    LPUserDefaults::saveValue("secret-token-abc", "LoginToken");
    std::string invitation = R"({"type":1,"code":"T1","password":"9981"})";
    // The key contains the stored phone number, so userPhone has to be saved before
    // notificationKey is called.
    LPUserDefaults::saveValue(invitation, LPUserDefaults::notificationKey());
    LPUserDefaults::saveValue("1", "deviceConnectStatus");
    std::string pushToken(64, 'a');
    LPUserDefaults::saveValue(pushToken, "deviceToken");
    std::string all = log.text();
    EXPECT_EQ(all.find(pushToken), std::string::npos);
    EXPECT_EQ(all.find("13912345678"), std::string::npos);
    EXPECT_EQ(all.find("secret-token-abc"), std::string::npos);
    EXPECT_EQ(all.find("9981"), std::string::npos);
    EXPECT_TRUE(log.contains("key:LoginToken"));
    EXPECT_TRUE(log.contains("key:userPhone"));
    // An ordinary value is still logged in full, so the log hides selected values and not
    // everything. For the hidden ones the key remains visible.
    EXPECT_TRUE(log.contains("value: 1 key:deviceConnectStatus"));
    EXPECT_EQ(LPUserDefaults::notificationKey(), "Notification13912345678");
    // Compared after parsing, because the invitation is put together again from two files and its
    // field order may differ from the saved text.
    EXPECT_EQ(core::parseJson(core::textOf(LPUserDefaults::valueWithKey("Notification13912345678"))), core::parseJson(invitation));
}

TEST_F(KeyValueStore, AnInvitationKeepsItsPasswordInTheKeychainOnly)
{
    LPUserDefaults::saveValue("13912345678", "userPhone");
    const std::string key = LPUserDefaults::notificationKey();
    // The password goes to one file and the known fields to the other. "extra" is in neither and
    // is missing from the value read back below.
    LPUserDefaults::saveValue(R"({"type":1,"userUid":"10000","code":"204812","password":"9981","distance":1.5,"extra":"x"})", key);

    // The plain file holds only the fields the lobby reads; the password is in the keychain.
    const std::string plain = defaultsFile().dump();
    EXPECT_EQ(plain.find("9981"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("extra"), std::string::npos) << plain;
    EXPECT_NE(plain.find("204812"), std::string::npos) << plain;
    // Looks for the password in the keychain too, so that simply dropping it would not pass.
    EXPECT_NE(keychainFile().dump().find("9981"), std::string::npos);

    folder.restart(); // both outlive the process, and read back as one invitation
    auto read = core::parseJson(core::textOf(LPUserDefaults::valueWithKey(key)));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Json { { "type", 1 }, { "userUid", "10000" }, { "code", "204812" }, { "password", "9981" }, { "distance", 1.5 } }));

    // A newer invitation without a password leaves none of the older one's behind.
    LPUserDefaults::saveValue(R"({"type":1,"code":"306090"})", key);
    EXPECT_FALSE(core::parseJson(core::textOf(LPUserDefaults::valueWithKey(key)))->contains("password"));
    // Saving an invitation without a password must delete the stored one, or the old password
    // would be joined to the new room code.
    EXPECT_EQ(keychainFile().dump().find("9981"), std::string::npos);

    // Removing takes both; a text that is not JSON is kept as it stands.
    LPUserDefaults::saveValue(R"({"type":1,"password":"5555"})", key);
    LPUserDefaults::removeValueWithKey(key);
    EXPECT_TRUE(LPUserDefaults::valueWithKey(key).is_null());
    EXPECT_EQ(keychainFile().dump().find("5555"), std::string::npos);
    LPUserDefaults::saveValue("{not json", key);
    EXPECT_EQ(LPUserDefaults::valueWithKey(key), "{not json");
}

TEST_F(KeyValueStore, TheTokenLivesInTheOwnerOnlyKeychainFile)
{
    // This first save leaves the settings file with its "LoginStatus" mark. Without the mark, the
    // restart further down would not be an ordinary second start.
    LPUserDefaults::saveValue("1", "LoginStatus");
    LPUserDefaults::saveValue("tok-1", "LoginToken");
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "tok-1");
    EXPECT_FALSE(defaultsFile().contains("LoginToken"));
    EXPECT_EQ(keychainFile().dump().find("tok-1") != std::string::npos, true);
    struct stat st { };
    ASSERT_EQ(::stat((folder.path() + "/Keychain.json").c_str(), &st), 0);
    // The mask removes the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    folder.restart(); // a new process: "LoginStatus" exists, so the token stays
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "tok-1");
    LPUserDefaults::removeValueWithKey("LoginToken");
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
    EXPECT_EQ(keychainFile().dump().find("tok-1"), std::string::npos);
}

TEST_F(KeyValueStore, ATokenLeftInThePlainDefaultsMovesToTheKeychainWhenRead)
{
    // Written straight to the defaults, since LPUserDefaults would send the token to the keychain
    // by itself.
    storage::UserDefaults::standard().set("LoginStatus", "1");
    storage::UserDefaults::standard().set("LoginToken", "old-token");
    folder.restart();
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "old-token");
    EXPECT_FALSE(defaultsFile().contains("LoginToken"));
    EXPECT_NE(keychainFile().dump().find("old-token"), std::string::npos);
    // The plain copy is gone by now, so a second restart shows that the token really comes from
    // the keychain.
    folder.restart();
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "old-token");
}

TEST_F(KeyValueStore, AFreshInstallationPurgesTheKeychainToken)
{
    // The keychain outlived an earlier installation; the new one has no settings file yet.
    LPUserDefaults::saveValue("stale", "LoginToken");
    // Deleting only the settings file while the keychain stays is what a reinstallation looks like
    // to the store.
    std::remove((folder.path() + "/UserDefaults.json").c_str());
    folder.restart();
    // The first read after the restart runs the check, finds no settings file and drops the token
    // before answering.
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
    EXPECT_EQ(keychainFile().dump().find("stale"), std::string::npos);
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "0") << "the first use marks the new file";

    // A file that parses but lacks the mark ({} or an object padded out) did not come from the
    // app: it is set aside like a damaged one, and the sign-in is kept.
    for (const char* found : { "{}", "{\"padding\":\"                                \"}" }) {
        // The token is saved again in each round, and it is its presence that makes the status
        // come back as "1" although the file found has none.
        LPUserDefaults::saveValue("kept", "LoginToken");
        storage::writeFileAtomically(folder.path() + "/UserDefaults.json", found);
        folder.restart();
        EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "kept") << found;
        EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "1") << found;
        EXPECT_TRUE(storage::readWholeFile(folder.path() + "/UserDefaults.json.unreadable")) << found;
        // The set-aside copy is removed so that the next round has to produce its own.
        std::remove((folder.path() + "/UserDefaults.json.unreadable").c_str());
    }

    // "LoginStatus" "0" is not a new installation: the check is for the key's presence only.
    LPUserDefaults::saveValue("0", "LoginStatus");
    LPUserDefaults::saveValue("kept", "LoginToken");
    folder.restart();
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "kept");

    // The purge runs at the first use in a process only, not on every read.
    LPUserDefaults::removeValueWithKey("LoginStatus");
    // The mark is missing again, but the check has already run in this process, so the token
    // survives.
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "kept");
}

TEST_F(KeyValueStore, ArchiveFilesStayInsideTheDocumentsFolder)
{
    // A file name becomes a path in the Documents folder with ".archiver" added, and the object
    // comes back equal to what was saved.
    LPUserDefaults::saveObject(Json { { "a", 1 } }, "draft");
    EXPECT_EQ(LPUserDefaults::appendFilePath("draft"), folder.path() + "/Documents/draft.archiver");
    EXPECT_EQ(LPUserDefaults::getObjectByFileName("draft"), (Json { { "a", 1 } }));
    LPUserDefaults::removeFileByFileName("draft");
    EXPECT_TRUE(LPUserDefaults::getObjectByFileName("draft").is_null());
    // Empty names, ".." and names with a slash give an empty path, so saving writes nothing and
    // reading gives null.
    for (const char* bad : { "", "..", "../escape", "a/b" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LPUserDefaults::appendFilePath(bad), "");
        LPUserDefaults::saveObject(Json(1), bad);
        EXPECT_TRUE(LPUserDefaults::getObjectByFileName(bad).is_null());
    }
    // This is where "../escape" would land if it were followed, one level above Documents.
    EXPECT_FALSE(storage::readWholeFile(folder.path() + "/escape.archiver"));
}

// The start-up check of the sign-in: what a damaged or half-written data folder starts as.
struct StartCase {
    const char* name;
    const char* defaults; // UserDefaults.json as found (nullptr: none)
    const char* keychain; // Keychain.json as found (nullptr: none)
    const char* status; // "LoginStatus" read at start ("" for none)
    bool token; // whether the token is there to send
};

class SignInAtStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(SignInAtStart, TheStoredStateAndTheTokenAgree)
{
    const auto& c = GetParam();
    storage::ScopedDataDirectory folder;
    // A null pointer leaves the file out, while an empty text creates an empty file. The two lead
    // to different results: a missing settings file means a new installation, an empty one counts
    // as damaged.
    if (c.defaults)
        storage::writeFileAtomically(folder.path() + "/UserDefaults.json", c.defaults);
    if (c.keychain)
        storage::writeFileAtomically(folder.path() + "/Keychain.json", c.keychain);
    // The restart comes after the files are written, so the store loads them afresh instead of
    // keeping earlier state in memory.
    folder.restart();
    core::LogCapture log;
    // This is the first read and so the one that runs the start-up check; the token is read
    // afterwards, once the check has settled it. A missing status reads as an empty text.
    EXPECT_EQ(core::textOf(LPUserDefaults::valueWithKey("LoginStatus")), c.status);
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken").is_string(), c.token);
    if (c.token) {
        EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken"), "tok-1");
    }
    EXPECT_EQ(log.text().find("tok-1"), std::string::npos);
}

// The token sits under a service name, then under its own key. A flat object would not be found.
const char* const kGoodKeychain = R"({"firna.session":{"LoginToken":"tok-1"}})";

// Only a missing settings file drops a stored token; a damaged, empty or unmarked one keeps it and
// the status becomes "1". The other way round, a status of "1" without a readable token is lowered
// to "0". A status of "0" beside a token is left alone, and damaged settings without a token give
// no status at all.
INSTANTIATE_TEST_SUITE_P(Start, SignInAtStart,
    ::testing::Values(StartCase { "SignedIn", R"({"LoginStatus":"1"})", kGoodKeychain, "1", true },
        StartCase { "NewInstallationPurgesAnOldToken", nullptr, kGoodKeychain, "0", false },
        StartCase { "SettingsWithoutTheFirstUseMarkKeepTheSignIn", "{}", kGoodKeychain, "1", true },
        StartCase { "DamagedSettingsKeepTheSignIn", R"({"LoginStatus":"1","userPh)", kGoodKeychain, "1", true },
        StartCase { "EmptySettingsKeepTheSignIn", "", kGoodKeychain, "1", true },
        StartCase { "DamagedSettingsWithoutTokenStartSignedOut", "garbage", nullptr, "", false },
        StartCase { "DamagedKeychainStartsSignedOut", R"({"LoginStatus":"1"})", R"({"firna.sess)", "0", false },
        StartCase { "MissingTokenStartsSignedOut", R"({"LoginStatus":"1"})", nullptr, "0", false },
        StartCase { "SignedOutWithAStaleToken", R"({"LoginStatus":"0"})", kGoodKeychain, "0", true }),
    [](const auto& info) { return std::string(info.param.name); });
