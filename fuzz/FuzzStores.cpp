// The store loaders: whatever bytes the settings and keychain files hold, the stores start, read,
// and save without a fault.
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Keychain.h"
#include "platform/storage/UserDefaults.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unistd.h>

// One input feeds both stores: the first half of the bytes becomes UserDefaults.json and the rest
// Keychain.json, so 5 bytes split into 2 and 3, and an empty input writes two empty files. The old
// files are unlinked first so that no run starts from what the previous one saved.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static storage::ScopedDataDirectory folder;
    static core::LogCapture quiet;
    quiet.clear();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t half = size / 2;
    ::unlink((folder.path() + "/UserDefaults.json").c_str());
    ::unlink((folder.path() + "/Keychain.json").c_str());
    storage::writeFileAtomically(folder.path() + "/UserDefaults.json", bytes.substr(0, half));
    storage::writeFileAtomically(folder.path() + "/Keychain.json", bytes.substr(half));
    // Both files have to be in place before the restart, as the reads below are meant to meet
    // these bytes.
    folder.restart();
    (void)storage::UserDefaults::standard().object("LoginStatus");
    (void)storage::UserDefaults::standard().dictionaryRepresentation();
    (void)storage::Keychain::shared().password("firna.session", "LoginToken");
    storage::UserDefaults::standard().set("k", core::Json(bytes.substr(0, 16)));
    // `half` is at most the size, so substr never throws here; it just yields fewer than 16 bytes.
    storage::Keychain::shared().setPassword("s", "a", bytes.substr(half, 16));
    // Set-aside copies pile up otherwise.
    for (const char* name : { "UserDefaults.json", "Keychain.json" })
        for (int n = 1; n < 4; ++n)
            ::unlink((folder.path() + "/" + name + ".unreadable" + (n == 1 ? std::string() : "." + std::to_string(n))).c_str());
    return 0;
}
