/*
 * Keeps the app's values in three stores: the sign-in token in the keychain, the other keys in the
 * user defaults, and named JSON objects as files in the documents folder. The keyed calls run the
 * first-use check before they read or change a value, then treat the token key apart. The file
 * calls take their path from appendFilePath, where an empty path means that the name was refused.
 */
#include "LPUserDefaults.h"

#include "core/Log.h"
#include "storage/AppFolders.h"
#include "storage/AtomicFile.h"
#include "storage/Keychain.h"
#include "storage/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <unistd.h>

namespace {

const char* const kLoginToken = "LoginToken";
const char* const kKeychainService = "firna.session";
const char* const kInvitationPrefix = "Notification";

storage::UserDefaults& defaults() { return storage::UserDefaults::standard(); }
storage::Keychain& keychain() { return storage::Keychain::shared(); }

// The fresh-installation check runs once per process (per data folder in tests).
void firstUseInProcess()
{
    // Remembers the folder generation last checked, so the check runs again only when the
    // generation changes.
    static uint64_t checkedGeneration = 0;
    uint64_t generation = storage::AppFolders::generation();
    if (checkedGeneration == generation)
        return;
    checkedGeneration = generation;
    // A missing LoginStatus marks the installation as fresh, and a token found then is a leftover
    // to drop. A sign-in must therefore save LoginStatus too, or the next process loses its token
    // here.
    if (!defaults().contains("LoginStatus") && keychain().password(kKeychainService, kLoginToken))
        keychain().removePassword(kKeychainService, kLoginToken);
}

bool isInvitationKey(const std::string& key)
{
    // A key shorter than the prefix compares as unequal, so no length check is needed.
    return key.compare(0, std::char_traits<char>::length(kInvitationPrefix), kInvitationPrefix) == 0;
}

std::string describe(const core::Json& value)
{
    if (value.is_null())
        return "(null)";
    if (value.is_string())
        return value.get<std::string>();
    return core::dumpJson(value);
}

// Invitation keys end in the user's phone number (see notificationKey), so only their fixed prefix
// is printed.
void logSave(const core::Json& value, const std::string& key)
{
    // Secrets and personal values: the key alone. The push token is a token too.
    if (key == kLoginToken || key == "userPhone" || key == "deviceToken")
        core::log("key:%s", key.c_str());
    else if (isInvitationKey(key))
        core::log("key:%s…", kInvitationPrefix);
    else
        core::log("value: %s key:%s", describe(value).c_str(), key.empty() ? "(null)" : key.c_str());
}

bool isPlainFileName(const std::string& name)
{
    // The name becomes one part of a path. Without "/", "." and ".." it cannot lead out of the
    // documents folder, and a NUL would cut the path short where it is passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

}

void LPUserDefaults::saveValue(const core::Json& value, const std::string& key)
{
    firstUseInProcess();
    logSave(value, key);
    // A null does not clear a key: the earlier value stays, and removal goes through
    // removeValueWithKey.
    if (value.is_null() || key.empty()) {
        core::log("value OR key 为空");
        return;
    }
    if (key == kLoginToken) {
        keychain().setPassword(kKeychainService, kLoginToken, core::textOf(value));
        defaults().remove(kLoginToken); // no plain copy may remain
        return;
    }
    defaults().set(key, value);
}

core::Json LPUserDefaults::valueWithKey(const std::string& key)
{
    firstUseInProcess();
    if (key.empty())
        return nullptr;
    if (key == kLoginToken) {
        // The keychain's token wins. A plain copy is used only when the keychain has none, and is
        // deleted in both cases.
        auto token = keychain().password(kKeychainService, kLoginToken);
        core::Json plain = defaults().object(kLoginToken);
        if (!plain.is_null()) {
            // A token an older version kept in the plain defaults moves into the keychain.
            if (!token) {
                token = core::textOf(plain);
                keychain().setPassword(kKeychainService, kLoginToken, *token);
            }
            defaults().remove(kLoginToken);
        }
        return token ? core::Json(*token) : core::Json();
    }
    return defaults().object(key);
}

void LPUserDefaults::removeValueWithKey(const std::string& key)
{
    firstUseInProcess();
    if (key.empty())
        return;
    if (key == kLoginToken)
        keychain().removePassword(kKeychainService, kLoginToken);
    // Runs for the token as well; a plain copy left in the defaults would otherwise come back
    // through valueWithKey.
    defaults().remove(key);
}

std::string LPUserDefaults::appendFilePath(const std::string& name)
{
    if (!isPlainFileName(name))
        return "";
    // The name "draft" gives "draft.archiver" in the documents folder.
    return storage::AppFolders::documentsDirectory() + "/" + name + ".archiver";
}

void LPUserDefaults::saveObject(const core::Json& object, const std::string& name)
{
    std::string path = appendFilePath(name);
    if (path.empty()) {
        core::log("archive name refused");
        return;
    }
    // Mode 0600 lets only the owning user read and write the file.
    storage::writeFileAtomically(path, core::dumpJson(object), 0600);
}

core::Json LPUserDefaults::getObjectByFileName(const std::string& name)
{
    std::string path = appendFilePath(name);
    if (path.empty())
        return nullptr;
    auto content = storage::readWholeFile(path);
    if (!content)
        return nullptr;
    // Content that does not parse gives null, just as a missing file or a refused name does.
    auto value = core::parseJson(*content);
    return value ? *value : core::Json();
}

void LPUserDefaults::removeFileByFileName(const std::string& name)
{
    std::string path = appendFilePath(name);
    // The result is not used, so removing a file that does not exist is no error.
    if (!path.empty())
        ::unlink(path.c_str());
}

std::string LPUserDefaults::notificationKey()
{
    // The phone number is read at each call, so the key follows the stored userPhone.
    return kInvitationPrefix + core::textOf(valueWithKey("userPhone"));
}
