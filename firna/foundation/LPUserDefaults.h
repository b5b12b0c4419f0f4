#pragma once

#include "platform/core/Json.h"

#include <string>

// The app's key-value store of session values and flags, over the platform's user defaults
// (storage::UserDefaults). A value is a text, a number or a boolean and reads back as it was saved;
// a missing value is null.
//
// Keys: "LoginStatus" ("1"/"0"), "LoginToken" (kept in the keychain, see below), "userPhone",
// "lookaroundstatus" ("1" guest mode), "deviceToken", "showNotificationTips", the invitation key
// (notificationKey()), "deviceConnectStatus", "kAppLatestVersion", "KAPPMustUpdate" (number),
// "VersionUpdateDict", "KAppNotUpdateTime", "snowRankType" (number), "calendarStatus" and
// "agreeStatus" (boolean). Log-out resets only "LoginToken", "LoginStatus" and "userPhone".
//
// "LoginToken" is a credential: it lives in the keychain (storage::Keychain), never in the plain
// defaults, behind the same three operations. A token an older version left in the plain defaults
// moves to the keychain when first read. The first use of the store in a process checks the two
// against each other: it removes the keychain token when the defaults hold no "LoginStatus" at all
// (a new installation: keychain items outlive the app); a settings file that was damaged or could
// not be read is not a new installation (the token stays, and the sign-in with it); a stored
// signed-in state without a token starts signed out ("LoginStatus" "0").
//
// A save that does not reach the disk keeps the value for the run and shows a toast on the key
// window, once per run.
//
// A team invitation (a key starting "Notification", a JSON text) keeps only the fields the team
// lobby reads (`type`, `userUid`, `code`, `distance`) in the plain defaults and its `password` in
// the keychain under the same key; reading puts the password back into the text, removing takes
// both. A text that is not a JSON object is kept as it is.
//
// Every save is logged as "value: %@ key:%@", except that the values of "LoginToken", "userPhone"
// and the invitation key never reach the log (the key alone is logged, and the invitation key
// without the phone number it carries).
class LPUserDefaults {
public:
    // Refuses (logs "value OR key 为空", stores nothing, keeps an older value) a null value or an
    // empty key; otherwise stores and writes the store to disk at once.
    static void saveValue(const core::Json& value, const std::string& key);
    // The stored value, or null (an empty key reads nothing).
    static core::Json valueWithKey(const std::string& key);
    static void removeValueWithKey(const std::string& key);

    // JSON archives "<data folder>/Documents/<name>.archiver". A name that is empty or is not a plain
    // file name (contains "/", is "." or "..") is refused.
    static void saveObject(const core::Json& object, const std::string& name);
    static core::Json getObjectByFileName(const std::string& name);
    static void removeFileByFileName(const std::string& name);
    // The archive path of `name`, or "" for a refused name.
    static std::string appendFilePath(const std::string& name);

    // The invitation key: "Notification" followed by the stored "userPhone" ("" when missing).
    static std::string notificationKey();
};
