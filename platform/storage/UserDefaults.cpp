/*
 * Forwards each call to one JsonFileStore for UserDefaults.json; the class itself has no state, so
 * locking, loading and saving are the store's.
 */
#include "platform/storage/UserDefaults.h"

#include "platform/storage/JsonFileStore.h"

namespace storage {

namespace {
    JsonFileStore& store()
    {
        static JsonFileStore instance("UserDefaults.json", 0600);
        return instance;
    }
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

core::Json UserDefaults::object(const std::string& key) { return store().value(key); }
bool UserDefaults::contains(const std::string& key) { return store().contains(key); }
// Within a main loop turn the value is written after this returns, and the result then tells of
// the last finished save.
bool UserDefaults::set(const std::string& key, const core::Json& value) { return store().set(key, value); }
bool UserDefaults::remove(const std::string& key) { return store().remove(key); }
// Writes before returning, even within a turn.
bool UserDefaults::synchronize() { return store().flush(); }
std::string UserDefaults::filePath() { return store().path(); }
core::Json UserDefaults::dictionaryRepresentation() { return store().snapshot(); }

JsonFileStore::LoadState UserDefaults::loadState() { return store().loadState(); }

bool UserDefaults::setAsideLoadedFile(const std::string& why) { return store().setAsideLoadedFile(why); }

}
