#include "storage/JsonFileStore.h"

#include "core/Log.h"
#include "storage/AppFolders.h"
#include "storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace storage {

JsonFileStore::JsonFileStore(std::string fileName, unsigned mode)
    : m_fileName(std::move(fileName))
    , m_mode(mode)
    , m_object(std::make_unique<core::Json>(core::Json::object()))
{
}

JsonFileStore::~JsonFileStore() = default;

void JsonFileStore::loadIfNeeded()
{
    uint64_t generation = AppFolders::generation();
    if (generation == m_loadedGeneration)
        return;
    m_loadedGeneration = generation;
    m_path = AppFolders::dataDirectory() + "/" + m_fileName;
    *m_object = core::Json::object();
    removeStaleTemporaryFiles(m_path);
    auto content = readWholeFile(m_path);
    if (!content)
        return;
    auto parsed = core::parseJson(*content);
    if (parsed && parsed->is_object()) {
        *m_object = std::move(*parsed);
        return;
    }
    std::string aside = m_path + ".unreadable";
    std::rename(m_path.c_str(), aside.c_str());
    core::log("%s was unreadable; kept as %s, starting empty", m_fileName.c_str(), aside.c_str());
}

bool JsonFileStore::writeLocked()
{
    return writeFileAtomically(m_path, core::dumpJson(*m_object), m_mode);
}

core::Json JsonFileStore::value(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    auto it = m_object->find(key);
    return it == m_object->end() ? core::Json() : *it;
}

bool JsonFileStore::contains(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_object->contains(key);
}

bool JsonFileStore::set(const std::string& key, const core::Json& value)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    (*m_object)[key] = value;
    return writeLocked();
}

bool JsonFileStore::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    if (m_object->erase(key) == 0)
        return true;
    return writeLocked();
}

bool JsonFileStore::flush()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return writeLocked();
}

core::Json JsonFileStore::snapshot()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return *m_object;
}

std::string JsonFileStore::path()
{
    std::lock_guard lock(m_mutex);
    loadIfNeeded();
    return m_path;
}

}
