#pragma once

#include "platform/storage/JsonFileStore.h"

#include <optional>
#include <string>

namespace storage {

// Generic password items (service, account → secret text), kept apart from the user defaults in
// "Keychain.json" in the data folder. The file is readable by its owner only: it is created with
// mode 0600 (never widened and narrowed later) and replaced atomically on every change.
class Keychain {
public:
    static Keychain& shared();

    std::optional<std::string> password(const std::string& service, const std::string& account);
    bool setPassword(const std::string& service, const std::string& account, const std::string& secret);
    // True when nothing is left under (service, account).
    bool removePassword(const std::string& service, const std::string& account);

    std::string filePath();
    // What loading its file found: fresh, loaded, damaged and set aside, or unreadable.
    JsonFileStore::LoadState loadState();
};

}
