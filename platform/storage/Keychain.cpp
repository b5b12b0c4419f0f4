/*
 * Keeps secrets as a two-level JSON object, service over account, in one JsonFileStore. A change
 * copies the service's object out, edits the copy and sets it back whole, so loading, saving and
 * failures follow the store's rules.
 */
#include "platform/storage/Keychain.h"

#include "platform/storage/JsonFileStore.h"

#include <nlohmann/json.hpp>

namespace storage {

namespace {
    JsonFileStore& keychainStore()
    {
        static JsonFileStore instance("Keychain.json", 0600);
        return instance;
    }
}

Keychain& Keychain::shared()
{
    static Keychain keychain;
    return keychain;
}

std::optional<std::string> Keychain::password(const std::string& service, const std::string& account)
{
    core::Json items = keychainStore().value(service);
    if (!items.is_object())
        return std::nullopt;
    auto it = items.find(account);
    if (it == items.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool Keychain::setPassword(const std::string& service, const std::string& account, const std::string& secret)
{
    core::Json items = keychainStore().value(service);
    // value() gives null for an unknown service, and the account can only be assigned into an
    // object.
    if (!items.is_object())
        items = core::Json::object();
    items[account] = secret;
    return keychainStore().set(service, items);
}

bool Keychain::removePassword(const std::string& service, const std::string& account)
{
    core::Json items = keychainStore().value(service);
    if (!items.is_object() || !items.contains(account))
        return true;
    items.erase(account);
    // Removing the last account drops the service key as well: {"s":{"a":"x"}} becomes {} rather
    // than {"s":{}}.
    return items.empty() ? keychainStore().remove(service) : keychainStore().set(service, items);
}

std::string Keychain::filePath()
{
    return keychainStore().path();
}

JsonFileStore::LoadState Keychain::loadState() { return keychainStore().loadState(); }

}
