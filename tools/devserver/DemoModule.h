#pragma once

#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DemoState.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace devserver {

class DemoModuleContext;

// One service of the demo server as it describes itself, declared beside the service in its own
// file: what the demo calls it, the document it is made from, the other services it needs, the
// sections of the kept state it keeps, and the steps that make it (its routes go on the server
// there, as its install says), link it to what it needs and keep it. DemoServer walks the list of
// modules (demoModules()) in its order: each is made (a need used while making is one made
// before it), then each is linked, then, with a data folder, each keeps its sections and is told
// when the kept state came back.
struct DemoModule {
    // What a warning calls it when it cannot be made ("warning: no demo teams (DIR/teams.json:
    // …)"), and what another module names it by in its needs.
    std::string name;
    std::string file; // the document the warning names ("" none)
    std::vector<std::string> needs; // the modules whose services it uses
    std::vector<std::string> keeps; // its sections of the kept state (DemoState), as named there

    // Makes the service and puts its routes on the server; why not when it cannot be made.
    using Make = std::function<std::optional<std::string>(DemoModuleContext&)>;
    Make make;
    // After every module was made: the service answers with what those it needs hold.
    std::function<void(DemoModuleContext&)> link;
    // Adds its sections (those `keeps` names) to the kept state (keptWhole: the service's own
    // saveState and restoreState make its one section).
    std::function<void(DemoModuleContext&, DemoState&)> keep;
    // After the kept state came back.
    std::function<void(DemoModuleContext&)> restored;
};

// The demo's modules in the order they are made (DemoServer.cpp lists them).
const std::vector<DemoModule>& demoModules();

// Each module, declared beside its service (the file named).
DemoModule teamsModule(); // TeamService.cpp
DemoModule signInModule(); // SignInGate.cpp
DemoModule accountModule(); // DemoUserServices.cpp, as the five after it
DemoModule helmetModule();
DemoModule friendsModule();
DemoModule messagesModule();
DemoModule maintenanceModule();
DemoModule skiRecordsModule();
DemoModule listsModule(); // DemoListServices.cpp
DemoModule personaModule(); // PersonaService.cpp
DemoModule coursesModule(); // CourseService.cpp
DemoModule mapModule(); // DemoMapModule.cpp
DemoModule circleModule(); // CircleService.cpp

// What a module's steps are given: the demo folder, the server, the options of the start, the
// notes the user hears, and the services made so far, by module. A module reaches its own
// service and those its declaration needs; any other is not there for it.
class DemoModuleContext {
public:
    DemoModuleContext(std::string demoDir, DevServer& server, const DemoServer::Options& options, std::vector<std::string>* notes,
        std::vector<std::string>* settingsSet);

    // The demo folder's file at `path` (relative to it); nullopt when it cannot be read.
    std::optional<std::string> read(const std::string& path) const;
    const std::string& demoDir() const { return m_dir; }
    DevServer& server() const { return m_server; }
    const DemoServer::Options& options() const { return m_options; }
    // A line the user hears, as the program says it after its name ("warning: …").
    void note(std::string text) const;
    // A part of the demo that could not be made from its document.
    void missing(const std::string& what, const std::string& file, const std::string& why) const;
    // Sets the app setting `name` to `value` unless it is configured; the server clears what it
    // set when it stops.
    void setUnlessConfigured(const std::string& name, const std::string& value) const;

    // The module whose step runs (DemoServer sets it).
    void enter(const DemoModule& module) { m_module = &module; }
    const DemoModule* module() const { return m_module; }

    // The running module's own service, once made.
    template <class Service>
    void made(std::shared_ptr<Service> service)
    {
        if (m_module && service)
            m_services[m_module->name] = { std::move(service), &typeid(Service) };
    }
    template <class Service>
    std::shared_ptr<Service> own() const
    {
        return m_module ? find<Service>(m_module->name) : nullptr;
    }
    // The service of a module the running one needs; null when it was not made (or is not made
    // yet), and for a module its declaration does not name (said in the log).
    template <class Service>
    std::shared_ptr<Service> need(const std::string& name) const
    {
        return declared(name) ? find<Service>(name) : nullptr;
    }
    // Whether the module `name` made its service.
    bool has(const std::string& name) const { return m_services.count(name) != 0; }

private:
    struct Made {
        std::shared_ptr<void> service;
        const std::type_info* type = nullptr;
    };
    template <class Service>
    std::shared_ptr<Service> find(const std::string& name) const
    {
        auto found = m_services.find(name);
        if (found == m_services.end() || *found->second.type != typeid(Service))
            return nullptr;
        return std::static_pointer_cast<Service>(found->second.service);
    }
    bool declared(const std::string& name) const;

    std::string m_dir;
    DevServer& m_server;
    const DemoServer::Options& m_options;
    std::vector<std::string>* m_notes;
    std::vector<std::string>* m_settingsSet;
    const DemoModule* m_module = nullptr;
    std::map<std::string, Made, std::less<>> m_services;
};

// A text field of a record (a profile, a message), "" when it holds none.
std::string recordText(const nlohmann::json& record, const char* key);

// The usual making: the service made from the demo folder's documents `files` by `create`
// (called with their texts in that order and an error to set; nullptr when a document is not what
// it takes), its routes installed. `unread` is why when a document cannot be read.
template <class Service, class Create>
std::optional<std::string> makeFromDocuments(DemoModuleContext& demo, const std::vector<std::string>& files, Create create, const char* unread = "cannot be read")
{
    std::vector<std::string> texts;
    for (const auto& file : files) {
        auto text = demo.read(file);
        if (!text)
            return unread;
        texts.push_back(std::move(*text));
    }
    std::string error;
    std::shared_ptr<Service> service = create(texts, &error);
    if (!service)
        return error;
    service->install(demo.server());
    demo.made(service);
    return std::nullopt;
}

// The same of one document, made by `create(text, error)`.
template <class Service, class Create>
std::optional<std::string> makeFromDocument(DemoModuleContext& demo, const std::string& file, Create create)
{
    return makeFromDocuments<Service>(demo, { file }, [&create](const std::vector<std::string>& texts, std::string* error) { return create(texts[0], error); });
}

// The usual keeping: one section named `name` made by the service's saveState and brought back
// by its restoreState, compared only when its changeCount moved (when it has one).
template <class Service>
void keepWhole(DemoState& state, const std::string& name, std::shared_ptr<Service> service)
{
    if (!service)
        return;
    DemoState::Changes changes;
    if constexpr (requires { service->changeCount(); })
        changes = [service] { return service->changeCount(); };
    state.add(
        name, [service] { return service->saveState(); }, [service](const nlohmann::json& kept, bool apply) { return service->restoreState(kept, apply); }, changes);
}

// The keep step of a module that keeps its service whole: its one section (the name its `keeps`
// gives) is the service's saveState and restoreState.
template <class Service>
auto keptWhole()
{
    return [](DemoModuleContext& demo, DemoState& state) {
        for (const auto& name : demo.module()->keeps)
            keepWhole(state, name, demo.own<Service>());
    };
}

// The module of a service made from one document of the demo folder and kept whole in one
// section; the caller adds its needs and further steps.
template <class Service, class Create>
DemoModule documentModule(std::string name, const std::string& file, std::string section, Create create)
{
    DemoModule module;
    module.name = std::move(name);
    module.file = file;
    module.keeps = { std::move(section) };
    module.make = [file, create](DemoModuleContext& demo) { return makeFromDocument<Service>(demo, file, create); };
    module.keep = keptWhole<Service>();
    return module;
}

}
