#include "firna/foundation/LPUserDefaults.h"

#include "firna/foundation/UserFeedback.h"
#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const kLoginToken = "LoginToken";
const char* const kSaveFailedText = "数据未能保存到本机，本次运行内仍有效";
const char* const kKeychainService = "firna.session";
const char* const kInvitationPrefix = "Notification";
const char* const kInvitationService = "firna.invitation";
// What of a team invitation is kept: the fields the team lobby reads. Its `password` goes to the
// keychain under the invitation's key.
const char* const kInvitationFields[] = { "type", "userUid", "code", "distance" };

storage::UserDefaults& defaults() { return storage::UserDefaults::standard(); }
storage::Keychain& keychain() { return storage::Keychain::shared(); }

// Start-up checks, once per process (per data folder in tests): the stored sign-in state and the
// token must agree, and only a real new installation purges a token the keychain outlived.
void firstUseInProcess()
{
    static uint64_t checkedGeneration = 0;
    uint64_t generation = storage::AppFolders::generation();
    if (checkedGeneration == generation)
        return;
    checkedGeneration = generation;
    using State = storage::JsonFileStore::LoadState;
    State settings = defaults().loadState();
    bool hasToken = keychain().password(kKeychainService, kLoginToken).has_value();
    // Every settings file the app writes holds "LoginStatus" from its first use on: one that
    // parses without it ({} or an object padded out) did not come from here and is damaged.
    if (settings == State::Loaded && !defaults().contains("LoginStatus")) {
        defaults().setAsideLoadedFile("lacks the app's first-use mark");
        settings = defaults().loadState();
    }
    if (settings == State::SetAside || settings == State::Unreadable) {
        // A damaged settings file is not a new installation: the keychain and its token stay.
        if (hasToken) {
            defaults().set("LoginStatus", "1");
            core::log("the settings file could not be used; the sign-in is kept");
        } else {
            core::log("the settings file could not be used and no sign-in is kept: starting signed out");
        }
        return;
    }
    if (!defaults().contains("LoginStatus")) {
        if (hasToken)
            keychain().removePassword(kKeychainService, kLoginToken); // a new installation
        defaults().set("LoginStatus", "0"); // the first-use mark
        return;
    }
    if (core::truthyOf(defaults().object("LoginStatus")) && !hasToken) {
        defaults().set("LoginStatus", "0");
        core::log("signed in without a sign-in token (the keychain could not be used, or a sign-in was cut short): starting at the sign-in entry");
    }
}

// A save that did not reach the disk: the value is kept for this run; the user hears of it once.
void saveFailed()
{
    static uint64_t toldGeneration = 0;
    uint64_t generation = storage::AppFolders::generation();
    if (toldGeneration == generation)
        return;
    toldGeneration = generation;
    UserFeedback::shared().showNotice(kSaveFailedText, 2);
}

bool isInvitationKey(const std::string& key)
{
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

// A team invitation as stored: its password apart (nullopt when it has none), the rest reduced to
// the fields the lobby reads. A text that is not a JSON object is kept as it is.
std::pair<core::Json, std::optional<std::string>> splitInvitation(const core::Json& value)
{
    auto parsed = value.is_string() ? core::parseJson(value.get<std::string>()) : std::nullopt;
    if (!parsed || !parsed->is_object())
        return { value, std::nullopt };
    core::Json kept = core::Json::object();
    for (const char* field : kInvitationFields)
        if (parsed->contains(field))
            kept[field] = (*parsed)[field];
    std::optional<std::string> password;
    if (parsed->contains("password"))
        password = core::textOf((*parsed)["password"]);
    return { core::Json(core::dumpJson(kept)), password };
}

// The stored invitation with its password put back.
core::Json joinInvitation(const core::Json& stored, const std::string& key)
{
    auto password = keychain().password(kInvitationService, key);
    auto parsed = stored.is_string() ? core::parseJson(stored.get<std::string>()) : std::nullopt;
    if (!password || !parsed || !parsed->is_object())
        return stored;
    (*parsed)["password"] = *password;
    return core::Json(core::dumpJson(*parsed));
}

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

}

void LPUserDefaults::saveValue(const core::Json& value, const std::string& key)
{
    firstUseInProcess();
    logSave(value, key);
    if (value.is_null() || key.empty()) {
        core::log("value OR key 为空");
        return;
    }
    if (key == kLoginToken) {
        if (!keychain().setPassword(kKeychainService, kLoginToken, core::textOf(value)))
            saveFailed();
        defaults().remove(kLoginToken); // no plain copy may remain
        return;
    }
    if (isInvitationKey(key)) {
        auto [kept, password] = splitInvitation(value);
        bool saved = password ? keychain().setPassword(kInvitationService, key, *password)
                              : keychain().removePassword(kInvitationService, key);
        if (!saved) {
            // An invitation whose password cannot be kept safely is not kept at all.
            defaults().remove(key);
            saveFailed();
            return;
        }
        if (!defaults().set(key, kept))
            saveFailed();
        return;
    }
    if (!defaults().set(key, value))
        saveFailed();
}

core::Json LPUserDefaults::valueWithKey(const std::string& key)
{
    firstUseInProcess();
    if (key.empty())
        return nullptr;
    if (key == kLoginToken) {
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
    if (isInvitationKey(key)) {
        core::Json stored = defaults().object(key);
        return stored.is_null() ? stored : joinInvitation(stored, key);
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
    if (isInvitationKey(key))
        keychain().removePassword(kInvitationService, key);
    defaults().remove(key);
}

std::string LPUserDefaults::appendFilePath(const std::string& name)
{
    if (!isPlainFileName(name))
        return "";
    return storage::AppFolders::documentsDirectory() + "/" + name + ".archiver";
}

void LPUserDefaults::saveObject(const core::Json& object, const std::string& name)
{
    std::string path = appendFilePath(name);
    if (path.empty()) {
        core::log("archive name refused");
        return;
    }
    int error = 0;
    if (!storage::writeFileAtomically(path, core::dumpJson(object), 0600, &error)) {
        core::log("cannot save %s.archiver (%s)", name.c_str(), std::strerror(error));
        saveFailed();
    }
}

core::Json LPUserDefaults::getObjectByFileName(const std::string& name)
{
    std::string path = appendFilePath(name);
    if (path.empty())
        return nullptr;
    auto content = storage::readWholeFile(path);
    if (!content)
        return nullptr;
    auto value = core::parseJson(*content);
    return value ? *value : core::Json();
}

void LPUserDefaults::removeFileByFileName(const std::string& name)
{
    std::string path = appendFilePath(name);
    if (!path.empty())
        ::unlink(path.c_str());
}

std::string LPUserDefaults::notificationKey()
{
    return kInvitationPrefix + core::textOf(valueWithKey("userPhone"));
}
