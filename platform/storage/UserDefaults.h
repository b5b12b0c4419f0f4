#pragma once

#include "platform/core/Json.h"
#include "platform/storage/JsonFileStore.h"

#include <string>

namespace storage {

// The user defaults: values (text, number, boolean, or any JSON value) under text keys, kept in
// "UserDefaults.json" in the data folder (mode 0600). Every change is written through at once and
// atomically, so a value set just before the process dies survives, and a crash leaves the old or
// the new file, never a torn one.
class UserDefaults {
public:
    static UserDefaults& standard();

    // The stored value, or null when the key is absent.
    core::Json object(const std::string& key);
    bool contains(const std::string& key);
    // False when the file could not be written.
    bool set(const std::string& key, const core::Json& value);
    bool remove(const std::string& key);
    // Writes the file again (every change already does).
    bool synchronize();

    std::string filePath();
    // What loading its file found: fresh, loaded, damaged and set aside, or unreadable.
    JsonFileStore::LoadState loadState();
    bool setAsideLoadedFile(const std::string& why);
    core::Json dictionaryRepresentation();
};

}
