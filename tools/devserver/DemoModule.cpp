/*
 * Carries what one start of the demo shares among its modules' steps. DemoServer calls enter()
 * before each step, and need() then asks declared() whether that module named the service it
 * wants. Notes and the names of settings go into lists the caller owns, so those lists must
 * outlive the context.
 */
#include "tools/devserver/DemoModule.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace devserver {

DemoModuleContext::DemoModuleContext(std::string demoDir, DevServer& server, const DemoServer::Options& options, std::vector<std::string>* notes,
    std::vector<std::string>* settingsSet)
    : m_dir(std::move(demoDir))
    , m_server(server)
    , m_options(options)
    , m_notes(notes)
    , m_settingsSet(settingsSet)
{
}

std::optional<std::string> DemoModuleContext::read(const std::string& path) const { return storage::readWholeFile(m_dir + "/" + path); }

void DemoModuleContext::note(std::string text) const
{
    if (m_notes)
        m_notes->push_back(std::move(text));
}

void DemoModuleContext::missing(const std::string& what, const std::string& file, const std::string& why) const
{
    note("warning: no demo " + what + " (" + m_dir + "/" + file + ": " + why + ")");
}

void DemoModuleContext::setUnlessConfigured(const std::string& name, const std::string& value) const
{
    if (!core::Settings::value(name).empty())
        return;
    // Only a name set here is listed: DemoServer::stop clears every listed setting, so listing a
    // configured one would wipe the user's value.
    core::Settings::set(name, value);
    if (m_settingsSet)
        m_settingsSet->push_back(name);
}

bool DemoModuleContext::declared(const std::string& name) const
{
    if (!m_module)
        return false;
    if (std::find(m_module->needs.begin(), m_module->needs.end(), name) != m_module->needs.end())
        return true;
    core::logLine("demo server: the " + m_module->name + " module uses the " + name + " module without naming it among its needs");
    return false;
}

std::string recordText(const nlohmann::json& record, const char* key)
{
    // The order matters: operator[] on a const object needs the key to exist, so contains comes
    // first. A number such as 7 gives "".
    return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : std::string();
}

}
