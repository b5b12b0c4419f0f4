#include "tools/devserver/DemoServer.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Threads.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/CourseService.h"
#include "tools/devserver/DemoListServices.h"
#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PersonaService.h"
#include "tools/devserver/SignInGate.h"
#include "tools/devserver/TeamService.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <sstream>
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

    // A text field of a record (a profile, a message), "" when it holds none.
    std::string ownText(const nlohmann::json& record, const char* key)
    {
        return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : std::string();
    }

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
        // A demo service that could not be made from its document.
        void missing(const std::string& what, const std::string& file, const std::string& why) const
        {
            note("warning: no demo " + what + " (" + m_dir + "/" + file + ": " + why + ")");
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
            for (const char* path : { "/app/agreement/findOne" }) {
                if (auto document = read(std::string(path).substr(1) + ".json"))
                    for (const char* method : { "GET", "POST" })
                        m_server.reply(method, path, Reply::json(*document));
            }
            // The subscription mode's description, which the demo's "agreement/findOneMode" names.
            serve("/service/subscription.html", "service/subscription.html", "text/html; charset=utf-8");
        }

        // The app API answers only the demo user signed in here: the token the demo sign-in
        // hands out, made from a key kept in the data folder beside the app's own sign-in, so an
        // app that signed in stays signed in across restarts.
        std::shared_ptr<SignInGate> signIn(const std::string& dataDir) const
        {
            std::string key;
            if (!dataDir.empty()) {
                std::string problem;
                key = SignInGate::keptKey(dataDir + "/demo-server.key", &problem);
                if (key.empty())
                    note("warning: the demo sign-in key cannot be kept in " + dataDir + " (" + problem + "); sign in again after a restart");
            }
            auto gate = SignInGate::create("10001", key);
            gate->install(m_server);
            return gate;
        }

        // The help pages, the leaderboards, the lit snow fields and the market points answer
        // what a request asks for (an id, a period, lit or not, a resort).
        void installLists(const std::shared_ptr<AccountService>& account) const
        {
            std::ostringstream warnings;
            std::function<nlohmann::json()> profile;
            if (account)
                profile = [account] { return account->profile(); };
            installDemoLists(m_server, m_dir, warnings, profile);
            // Its lines name the program; the caller says that.
            std::istringstream lines(warnings.str());
            for (std::string line; std::getline(lines, line);)
                note(line.rfind("firnaApp: ", 0) == 0 ? line.substr(10) : line);
        }

    private:
        std::string m_dir;
        DevServer& m_server;
        std::vector<std::string>* m_notes;
    };

    // The demo's services, made one by one in the order of kServiceSteps (a later one may stand on
    // an earlier one), then linked to one another.
    struct Services {
        std::shared_ptr<TeamService> teams;
        std::shared_ptr<SignInGate> gate;
        std::shared_ptr<AccountService> account;
        std::shared_ptr<PersonaService> persona;
        std::shared_ptr<HelmetService> helmet;
        std::shared_ptr<FriendService> friends;
        std::shared_ptr<MessageService> messages;
        std::shared_ptr<MaintenanceService> maintenance;
        std::shared_ptr<SkiRecordService> records;
        std::shared_ptr<CourseService> courses;
        std::shared_ptr<CircleService> circle;
        std::shared_ptr<DemoMapService> map;
        std::vector<std::string>* mapSettings = nullptr; // the settings the map set, cleared when the server stops
    };

    // Why a service could not be made ("cannot be read", what its document lacks); none when it
    // was made and installed.
    using Why = std::optional<std::string>;

    // A service made from the folder's `document` by `make(text, &error)` and installed into `into`.
    template <typename Service, typename Make>
    Why madeFrom(const Assembly& assembly, const char* document, std::shared_ptr<Service>& into, Make make)
    {
        auto text = assembly.read(document);
        if (!text)
            return "cannot be read";
        std::string error;
        if (!(into = make(*text, &error)))
            return error;
        into->install(assembly.server());
        return std::nullopt;
    }

    Why makeTeams(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        return madeFrom(assembly, "teams.json", made.teams, [](const std::string& text, std::string* error) { return TeamService::create(text, error); });
    }

    Why makeSignIn(const Assembly& assembly, Services& made, const DemoServer::Options& options)
    {
        made.gate = assembly.signIn(options.dataDir);
        return std::nullopt;
    }

    // The account: the profile, the push switches, the display settings and the emergency contact.
    Why makeAccount(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        auto profile = assembly.read("app/user/userInfo.json"), switches = assembly.read("app/user/getSwitch.json");
        auto settings = assembly.read("app/userSet/getSet.json"), phone = assembly.read("app/user/emergencyPhone.json");
        if (!profile || !switches || !settings || !phone)
            return "a document cannot be read";
        std::string error;
        if (!(made.account = AccountService::create({ *profile, *switches, *settings, *phone }, &error)))
            return error;
        made.account->install(assembly.server());
        return std::nullopt;
    }

    Why makeLists(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        assembly.installLists(made.account);
        return std::nullopt;
    }

    // The coach's persona; its wallet starts with its amounts and withdrawal records.
    Why makePersona(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        made.persona = PersonaService::create("10001");
        made.persona->requireToken(made.gate->token());
        std::string error;
        if (auto wallet = assembly.read("wallet.json"); !wallet || !made.persona->setWallet(*wallet, &error))
            assembly.missing("wallet", "wallet.json", wallet ? error : std::string("cannot be read"));
        made.persona->install(assembly.server());
        return std::nullopt;
    }

    Why makeHelmet(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        made.helmet = HelmetService::create();
        made.helmet->install(assembly.server());
        return std::nullopt;
    }

    Why makeFriends(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        return madeFrom(assembly, "app/userFriend/find.json", made.friends,
            [](const std::string& text, std::string* error) { return FriendService::create(text, error); });
    }

    Why makeMessages(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        return madeFrom(assembly, "app/userMessage/find.json", made.messages,
            [](const std::string& text, std::string* error) { return MessageService::create(text, error); });
    }

    Why makeMaintenance(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        return madeFrom(assembly, "app/maintenance/find.json", made.maintenance,
            [](const std::string& text, std::string* error) { return MaintenanceService::create(text, "10001", error); });
    }

    Why makeRecords(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        auto records = assembly.read("app/userSkiingRecord/find.json");
        auto totals = assembly.read("app/userSkiing/getUserSkiing.json");
        std::string error;
        if (records && totals)
            made.records = SkiRecordService::create(*records, *totals, &error);
        if (!made.records)
            return error.empty() ? "cannot be read" : error;
        made.records->install(assembly.server());
        return std::nullopt;
    }

    Why makeCourses(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        auto resorts = assembly.read("app/snowResorts/find.json");
        auto courses = assembly.read("courses.json");
        if (!resorts || !courses)
            return "cannot be read";
        std::string error;
        if (!(made.courses = CourseService::create(*resorts, *courses, &error)))
            return error;
        made.courses->install(assembly.server());
        return std::nullopt;
    }

    // The demo's own map: its tiles, the resort at a position and the resorts' routes; the app's
    // map settings point at its tiles unless configured.
    Why makeMap(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        std::shared_ptr<DemoMapService> map;
        if (auto why = madeFrom(assembly, "maps/demo-map.json", map, [](const std::string& text, std::string* error) { return DemoMapService::create(text, error); }))
            return why;
        made.map = map;
        const std::string base = assembly.server().baseUrl();
        for (auto [setting, type] : { std::pair { "FIRNA_MAP_TILES_STANDARD", "standard" }, std::pair { "FIRNA_MAP_TILES_SATELLITE", "satellite" } }) {
            if (core::Settings::value(setting).empty()) {
                core::Settings::set(setting, base + "/tiles/" + std::string(type) + "/{z}/{x}/{y}.png");
                made.mapSettings->push_back(setting);
            }
        }
        if (core::Settings::value("FIRNA_MAP_ATTRIBUTION").empty()) {
            core::Settings::set("FIRNA_MAP_ATTRIBUTION", "演示地图");
            made.mapSettings->push_back("FIRNA_MAP_ATTRIBUTION");
        }
        return std::nullopt;
    }

    // The circle, and the user's own home page that lists the user's posts of it: its skiing days
    // are the skiing tab's, its name, picture, signature and sex the profile's.
    Why makeCircle(const Assembly& assembly, Services& made, const DemoServer::Options&)
    {
        if (auto why = madeFrom(assembly, "circle.json", made.circle, [](const std::string& text, std::string* error) { return CircleService::create(text, error); }))
            return why;
        auto extras = [records = made.records, account = made.account]() -> nlohmann::json {
            nlohmann::json more = nlohmann::json::object();
            if (records)
                more["skill"] = records->totals().value("day", nlohmann::json(0));
            if (account) {
                const auto own = account->profile();
                for (const char* key : { "name", "avatar", "signature" })
                    more[key] = own.contains(key) && own[key].is_string() ? own[key] : nlohmann::json("");
                const auto sex = own.contains("sex") ? own["sex"] : nlohmann::json();
                more["sex"] = sex.is_number_integer() ? sex.get<int64_t>() : sex.is_string() ? std::atoll(sex.get<std::string>().c_str())
                                                                                             : 0;
            }
            return more;
        };
        auto profile = assembly.read("app/user/getUserInfo.json");
        if (!profile || !made.circle->installOwnProfile(assembly.server(), *profile, extras))
            assembly.note("warning: the demo user's home page lists no posts (app/user/getUserInfo.json cannot be read)");
        return std::nullopt;
    }

    // The demo's services in the order they are made: what a warning calls each when it cannot be
    // made ("warning: no demo teams (DIR/teams.json: ...)") and the document it names.
    struct ServiceStep {
        const char* what;
        const char* file;
        Why (*make)(const Assembly&, Services&, const DemoServer::Options&);
    };
    const ServiceStep kServiceSteps[] = {
        { "teams", "teams.json", makeTeams },
        { "sign-in", "", makeSignIn },
        { "account", "app/user/userInfo.json", makeAccount },
        { "lists", "", makeLists },
        { "persona", "", makePersona },
        { "helmet", "", makeHelmet },
        { "friends", "app/userFriend/find.json", makeFriends },
        { "messages", "app/userMessage/find.json", makeMessages },
        { "maintenance requests", "app/maintenance/find.json", makeMaintenance },
        { "ski records", "app/userSkiingRecord/find.json", makeRecords },
        { "courses", "courses.json", makeCourses },
        { "map", "maps/demo-map.json", makeMap },
        { "circle", "circle.json", makeCircle },
    };

    // The services answer with what the others hold.
    void link(const Services& made)
    {
        // The messages: a friend request agreed to makes a friend.
        if (made.messages && made.friends)
            made.messages->setOnAgreed([friends = made.friends](const nlohmann::json& message) {
                const std::string uid = ownText(message, "friendUid").empty() ? ownText(message, "sendUid") : ownText(message, "friendUid");
                friends->addFriend({ { "friendUid", uid }, { "friendName", ownText(message, "name") }, { "friendAvatar", ownText(message, "url") },
                    { "phone", ownText(message, "phone") } });
            });
        // The records answer their owner's name and picture as the profile holds them.
        if (made.records && made.account)
            made.records->setOwner([account = made.account] { return account->profile(); });
        // A new record lies where its resort does on the map.
        if (made.records && made.map)
            made.records->setResortPlace([map = made.map](const std::string& id) -> std::optional<std::pair<double, double>> {
                const auto* place = map->place(id);
                if (!place)
                    return std::nullopt;
                return std::pair { place->label.latitude, place->label.longitude };
            });
        if (made.courses) {
            auto courses = made.courses;
            auto persona = made.persona;
            // The demo coaches' pages list the certificates their cards count.
            persona->setOthersCertificates([courses](const std::string& uid) { return courses->certificatesOf(uid); });
            // The signed-in coach shows as their persona record says, with their own certificates.
            courses->setOwnCoach([persona] { return persona->ownRecord(); });
            // The wallet's income is the coach's completed orders; the user's bookings carry their
            // phone, their ratings their name and picture.
            persona->setIncome([courses] { return courses->income(); });
            if (made.account)
                courses->setOwnProfile([account = made.account] { return account->profile(); });
        }
        if (made.circle) {
            // The peers' profiles carry their circle posts and the follow state.
            if (made.teams)
                made.teams->setProfileExtras([circle = made.circle](const std::string& uid, const nlohmann::json& body) { return circle->profileExtras(uid, body); });
            // The user's posts and comments carry the name and picture the profile holds.
            if (made.account)
                made.account->setOnProfileChanged([circle = made.circle, teams = made.teams](const nlohmann::json& own) {
                    circle->setOwnNameAndAvatar(ownText(own, "name"), ownText(own, "avatar"));
                    if (teams)
                        teams->setUserProfile(ownText(own, "userUid"), own);
                });
        }
    }

    // The state kept in the data folder's demo-server/: what the requests change (and the uploads)
    // is saved there and loaded back now.
    // `state` is locked already.
    std::unique_ptr<DemoState> keep(std::unique_ptr<DemoState> state, const Assembly& assembly, const Services& made, const DemoServer::Options& options)
    {
        const std::string folder = options.dataDir + "/demo-server";
        std::string problem;
        if (options.fresh && !DemoState::clear(folder, &problem))
            assembly.note("warning: the demo's kept state in " + folder + " could not be removed (" + problem + ")");
        auto keepOne = [state = state.get()](const char* name, auto service) {
            if (!service)
                return;
            DemoState::Changes changes;
            if constexpr (requires { service->changeCount(); })
                changes = [service] { return service->changeCount(); };
            state->add(
                name, [service] { return service->saveState(); }, [service](const nlohmann::json& kept, bool apply) { return service->restoreState(kept, apply); }, changes);
        };
        keepOne("teams", made.teams);
        if (made.circle)
            made.circle->keepIn(*state);
        keepOne("courses", made.courses);
        keepOne("records", made.records);
        keepOne("helmet", made.helmet);
        keepOne("friends", made.friends);
        keepOne("persona", made.persona);
        keepOne("account", made.account);
        keepOne("messages", made.messages);
        keepOne("maintenance", made.maintenance);
        state->keepUploads(assembly.server());
        if (std::string message = state->load(); !message.empty())
            assembly.note("warning: " + message);
        // What the kept profile says shows wherever the user appears.
        if (made.account) {
            const auto own = made.account->profile();
            if (made.circle)
                made.circle->setOwnNameAndAvatar(ownText(own, "name"), ownText(own, "avatar"));
            if (made.teams)
                made.teams->setUserProfile(ownText(own, "userUid"), own);
        }
        state->watch(assembly.server());
        return state;
    }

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

    Services services;
    services.mapSettings = &demo->m_mapSettings;
    for (const ServiceStep& step : kServiceSteps)
        if (auto why = step.make(assembly, services, options))
            assembly.missing(step.what, step.file, *why);
    link(services);
    // With a state folder the demo remembers: what the requests changed (and the uploads) is kept
    // there and comes back at the next start.
    if (state)
        demo->m_state = keep(std::move(state), assembly, services, options);
    return demo;
}

std::string DemoServer::baseUrl() const { return m_server->baseUrl(); }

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
    for (const auto& setting : m_mapSettings)
        core::Settings::clear(setting);
    m_mapSettings.clear();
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
