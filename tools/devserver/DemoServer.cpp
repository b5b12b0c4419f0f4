#include "tools/devserver/DemoServer.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Threads.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <utility>

#include <sys/prctl.h>

namespace devserver {

namespace {

    // The mark the demo's documents put before a drawn picture's path.
    constexpr const char* kUploadMark = "upload:demo/";

    // The header every request of the program to its embedded server carries, with a value made
    // at the start and held in memory only: no other process can use the server.
    constexpr const char* kProgramHeader = "X-Firna-Program-Key";

    // The longest demo file served (a picture, the movie, a page); read from disk as it goes out.
    constexpr size_t kMaxDemoFileBytes = 256u * 1024 * 1024;

    // 64 hexadecimal characters from the system's random source.
    std::string throwAwayKey() { return core::randomToken(32); }

    // While a demo server runs, the process is not dumpable: a process of the same user can
    // neither read its memory (the program key) through /proc/PID/mem nor attach to it, and a
    // crash leaves no core file holding the key. The setting the process had before comes back
    // when the last demo server stops.
    std::mutex undumpableMutex;
    size_t undumpableServers = 0;
    int dumpableBefore = 1;

    void holdUndumpable()
    {
        std::lock_guard lock(undumpableMutex);
        if (undumpableServers++ == 0) {
            const int before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
            dumpableBefore = before < 0 ? 1 : before;
            ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        }
    }

    void releaseUndumpable()
    {
        std::lock_guard lock(undumpableMutex);
        if (undumpableServers > 0 && --undumpableServers == 0)
            ::prctl(PR_SET_DUMPABLE, dumpableBefore, 0, 0, 0);
    }

    class Assembly {
    public:
        Assembly(std::string demoDir, DevServer& server, std::vector<std::string>* notes)
            : m_dir(std::move(demoDir))
            , m_server(server)
            , m_notes(notes)
        {
        }

        std::optional<std::string> read(const std::string& path) const { return storage::readWholeFile(m_dir + "/" + path); }
        DevServer& server() const { return m_server; }
        void note(std::string text) const
        {
            if (m_notes)
                m_notes->push_back(std::move(text));
        }

        // Serves the demo folder's `file` at `path`, read from disk at each request; false when
        // it is no file or over the bound (said).
        bool serve(const std::string& path, const std::string& file, const char* contentType) const
        {
            const std::string full = m_dir + "/" + file;
            std::error_code error;
            if (!std::filesystem::is_regular_file(full, error))
                return false;
            const auto size = std::filesystem::file_size(full, error);
            if (error)
                return false;
            if (size > kMaxDemoFileBytes) {
                note("warning: the demo file " + full + " is over " + std::to_string(kMaxDemoFileBytes >> 20) + " MB; it is not served");
                return false;
            }
            m_server.serveFile(path, full, contentType);
            return true;
        }

        // Settings that point the app at the server: its API, uploads, WeChat and customer service.
        void pointTheApp() const
        {
            m_server.installAsAppServer();
            // Uploads (PUT) are signed with the object-store key; without a configured one, the
            // app and the embedded server share a key of this run only, so no other client can write.
            if (core::Settings::value("FIRNA_OSS_KEY_ID").empty() || core::Settings::value("FIRNA_OSS_KEY_SECRET").empty()) {
                core::Settings::set("FIRNA_OSS_KEY_ID", "demo-" + throwAwayKey().substr(0, 16));
                core::Settings::set("FIRNA_OSS_KEY_SECRET", throwAwayKey());
            }
            m_server.requireObjectSignature(core::Settings::value("FIRNA_OSS_KEY_ID"), core::Settings::value("FIRNA_OSS_KEY_SECRET"));
            // The customer-service page and hotline of the demo, unless configured.
            if (core::Settings::value("FIRNA_SERVICE_WEB_URL").empty() && core::Settings::value("FIRNA_SERVICE_WEB_HOST").empty()) {
                if (serve("/service/chatlink.html", "service/chatlink.html", "text/html; charset=utf-8"))
                    core::Settings::set("FIRNA_SERVICE_WEB_URL", m_server.baseUrl() + "/service/chatlink.html");
            }
            // WeChat in the demo: an application id of the demo (the runner's `wechat` command
            // answers its requests) and the demo server's code exchange.
            if (core::Settings::value("FIRNA_WECHAT_APP_ID").empty())
                core::Settings::set("FIRNA_WECHAT_APP_ID", "wxdemo0000000000");
            if (core::Settings::value("FIRNA_WECHAT_OPENID_URL").empty())
                core::Settings::set("FIRNA_WECHAT_OPENID_URL", m_server.baseUrl() + "/wechat/openid");
            if (core::Settings::value("FIRNA_SERVICE_HOTLINE").empty())
                core::Settings::set("FIRNA_SERVICE_HOTLINE", "400-000-0000");
        }

        // The demo's movie, drawn pictures, pages and documents that are not plain canned replies.
        void serveFiles() const
        {
            // The demo's video posts play the demo movie from the upload root.
            serve("/api/demo/ski.mov", "video/ski.mov", "video/quicktime");
            // The demo's drawn pictures on the upload root (/api/demo/...): the web pages' picture,
            // the users' avatars and the posts' scenes. Replies name them "upload:demo/...", which
            // the demo server reads out as its upload root's address.
            auto servePicture = [this](const std::string& path) { serve("/api/demo/" + path, path, "image/png"); };
            servePicture("pages/slope.png");
            // Every drawn picture of the demo folder's avatars (USERUID.png), medals (ID.png, and
            // ID-grey.png for one not earned) and pictures (the posts' scenes, the helmets).
            for (const char* folder : { "avatars", "medals", "pictures" }) {
                std::error_code listing;
                for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/" + folder, listing))
                    if (entry.is_regular_file() && entry.path().extension() == ".png")
                        servePicture(std::string(folder) + "/" + entry.path().filename().string());
            }
            // The agreements' document, answered by either method.
            if (auto document = read(api_routes::agreementFindOne.document()))
                for (const char* method : { "GET", "POST" })
                    m_server.reply(method, api_routes::agreementFindOne, Reply::json(*document));
            // The subscription mode's description, which the demo's "agreement/findOneMode" names.
            serve("/service/subscription.html", "service/subscription.html", "text/html; charset=utf-8");
        }

    private:
        std::string m_dir;
        DevServer& m_server;
        std::vector<std::string>* m_notes;
    };

    // The kept state in the data folder's demo-server/: each module keeps its sections there, and
    // what the requests change (and the uploads) is saved there and loaded back now.
    // `state` is locked already.
    std::unique_ptr<DemoState> keep(std::unique_ptr<DemoState> state, DemoModuleContext& demo, const std::vector<const DemoModule*>& made)
    {
        const DemoServer::Options& options = demo.options();
        const std::string folder = options.dataDir + "/demo-server";
        std::string problem;
        if (options.fresh && !DemoState::clear(folder, &problem))
            demo.note("warning: the demo's kept state in " + folder + " could not be removed (" + problem + ")");
        for (const DemoModule* module : made)
            if (module->keep) {
                demo.enter(*module);
                module->keep(demo, *state);
            }
        state->keepUploads(demo.server());
        if (std::string message = state->load(); !message.empty())
            demo.note("warning: " + message);
        for (const DemoModule* module : made)
            if (module->restored) {
                demo.enter(*module);
                module->restored(demo);
            }
        state->watch(demo.server());
        return state;
    }

}

// The demo's services, in the order they are made; a service's module is declared in its own file.
const std::vector<DemoModule>& demoModules()
{
    static const std::vector<DemoModule> modules = {
        teamsModule(),
        signInModule(),
        accountModule(),
        listsModule(),
        personaModule(),
        helmetModule(),
        friendsModule(),
        messagesModule(),
        maintenanceModule(),
        skiRecordsModule(),
        coursesModule(),
        mapModule(),
        circleModule(),
    };
    return modules;
}

DemoServer::DemoServer() = default;

DemoServer::~DemoServer() { stop(); }

std::unique_ptr<DemoServer> DemoServer::start(const Options& options, std::vector<std::string>* notes)
{
    // One program at a time on the kept state, whatever data folder leads to it: another's is
    // refused before anything starts.
    std::unique_ptr<DemoState> state;
    if (options.keepState && !options.dataDir.empty()) {
        state = std::make_unique<DemoState>(options.dataDir + "/demo-server");
        if (std::string problem; !state->lock(&problem)) {
            if (notes)
                notes->push_back(problem);
            return nullptr;
        }
    }
    std::unique_ptr<DemoServer> demo(new DemoServer);
    demo->m_demoDir = options.demoDir.empty() ? DevServer::demoDir() : options.demoDir;
    const std::string& dir = demo->m_demoDir;
    DevServer::Options serverOptions;
    serverOptions.cannedDir = dir;
    // What `requests` shows is the last 1,000 requests, bodies cut at 64 KB.
    serverOptions.recordLimit = 1000;
    serverOptions.recordBodyLimit = 64 * 1024;
    serverOptions.maxFileBytes = kMaxDemoFileBytes;
    demo->m_server = std::make_unique<DevServer>(serverOptions);
    DevServer& server = *demo->m_server;
    // Only this program reaches the server: its every request carries a key of this run, which
    // the server asks for from its first request on.
    const std::string programKey = core::randomToken(32);
    if (programKey.empty())
        return nullptr;
    holdUndumpable();
    demo->m_undumpable = true;
    server.admitOnly(kProgramHeader, programKey);
    if (!server.start())
        return nullptr;
    demo->m_origin = server.baseUrl();
    net::HttpClient::addPrivateOrigin(demo->m_origin, kProgramHeader, programKey);

    Assembly assembly(dir, server, notes);
    assembly.pointTheApp();
    assembly.serveFiles();
    // Each route of the API is the module's that put it on the server ("" the assembly's).
    auto claimRoutes = [&demo, &server](const std::string& owner) {
        const auto routes = server.apiRoutes();
        for (size_t i = demo->m_routes.size(); i < routes.size(); ++i)
            demo->m_routes.push_back({ owner, routes[i] });
    };
    claimRoutes("");

    // The services, made one by one in the modules' order (a later one may stand on an earlier
    // one), then linked to one another.
    DemoModuleContext modules(dir, server, options, notes, &demo->m_settingsSet);
    std::vector<const DemoModule*> made;
    for (const DemoModule& module : demoModules()) {
        modules.enter(module);
        if (auto why = module.make(modules))
            modules.missing(module.name, module.file, *why);
        else if (modules.has(module.name))
            made.push_back(&module);
        claimRoutes(module.name);
    }
    for (const DemoModule* module : made)
        if (module->link) {
            modules.enter(*module);
            module->link(modules);
        }
    // With a state folder the demo remembers: what the requests changed (and the uploads) is kept
    // there and comes back at the next start.
    if (state)
        demo->m_state = keep(std::move(state), modules, made);
    return demo;
}

std::string DemoServer::baseUrl() const { return m_server->baseUrl(); }

// The API's paths that no module nor document of the demo answers, each with why.
const std::vector<DemoServer::Unserved>& DemoServer::unserved()
{
    static const std::vector<Unserved> paths = {
        { &api_routes::cityJson, "the city list comes from its own root (FIRNA_CITY_LIST_URL + \"city.json\", which the demo server serves at /city.json), not from the API" },
    };
    return paths;
}

std::string DemoServer::setAsideNotice() const
{
    if (!m_state || m_state->setAsideParts().empty())
        return {};
    std::string parts;
    for (const auto& part : m_state->setAsideParts())
        parts += (parts.empty() ? "" : "、") + part;
    const std::string& folder = m_state->setAsideFolder();
    return "演示服务器保存的数据有损坏：" + parts + (folder.empty() ? std::string() : " 已另存到 " + folder) + "，其余数据照常保留";
}

std::optional<std::string> DemoServer::messagingDirectory() const
{
    auto directory = storage::readWholeFile(m_demoDir + "/im.json");
    if (directory)
        *directory = addressDirectoryPictures(*directory, m_server->baseUrl() + "/api/demo/");
    return directory;
}

void DemoServer::stop()
{
    if (m_server) {
        m_server->stop(); // the server object stays, stopped: server() holds for the object's life
        m_server->setAfterRequest(nullptr); // it no longer saves into the state that goes below
    }
    if (!m_origin.empty())
        net::HttpClient::removePrivateOrigin(m_origin);
    m_origin.clear();
    for (const auto& setting : m_settingsSet)
        core::Settings::clear(setting);
    m_settingsSet.clear();
    // What waits for a save that writes (the posts opened) is written now.
    try {
        if (std::string error; m_state && !m_state->save(&error))
            core::logLine("demo server: the demo's state is not kept (" + error + ")");
    } catch (const std::bad_alloc&) {
        core::cannotGoOn("out of memory while the demo server kept its state");
    }
    m_state.reset();
    if (m_undumpable)
        releaseUndumpable();
    m_undumpable = false;
}

std::string addressDirectoryPictures(const std::string& directory, const std::string& uploadRoot)
{
    auto document = core::parseJson(directory);
    if (!document || !document->is_object())
        return directory;
    const std::string mark = kUploadMark;
    bool changed = false;
    auto users = document->find("users");
    if (users == document->end() || !users->is_array())
        return directory;
    for (auto& user : *users) {
        if (!user.is_object())
            continue;
        auto picture = user.find("faceURL");
        if (picture == user.end() || !picture->is_string())
            continue;
        const auto& address = picture->get_ref<const std::string&>();
        if (address.rfind(mark, 0) == 0) {
            *picture = uploadRoot + address.substr(mark.size());
            changed = true;
        }
    }
    return changed ? document->dump() : directory;
}

}
