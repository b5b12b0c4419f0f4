#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevServer;
class DemoState;
struct ApiRoute;

// The embedded demo app server, assembled from a demo folder: the loopback DevServer, which serves
// this program alone (its requests carry a key of the run that no other process has), with the
// folder's canned replies, its drawn pictures and movie (read from disk as they are asked for),
// its web pages and documents, the demo sign-in gate, the eleven demo services (teams, persona,
// helmet, friends, account, messages, maintenance, ski records, courses, map, circle) linked to one
// another, the demo's lists (help texts, leaderboards, lit fields, market points, resorts) (each
// of these a module declared in its own file and walked in demoModules()' order, DemoModule.h), the
// settings that point the app at it (server, object store with its upload key, WeChat, the
// customer-service page and hotline, the map's tiles), and, when asked, what the requests change
// kept in the data folder from one run to the next. While it runs the process is not dumpable
// (no core file, and no other process of the user reads its memory or attaches to it).
class DemoServer {
public:
    struct Options {
        std::string demoDir; // the demo folder; empty: DevServer::demoDir()
        // The app's data folder: the demo sign-in's key is kept there (DIR/demo-server.key), so an
        // app signed in stays signed in across restarts; empty: a key of this run only.
        std::string dataDir;
        bool keepState = false; // with dataDir: what the requests change is kept in DIR/demo-server
        bool fresh = false; // with keepState: what was kept there is forgotten first
    };

    // Starts the server and points the app at it. Nullptr when the server could not start (or
    // another program holds its kept state, said in `notes`). What
    // the user should hear on the way (a demo document missing or damaged, kept state set aside)
    // is added to `notes`, one line each, as the program says it after its name: "warning: no
    // demo teams (...)".
    static std::unique_ptr<DemoServer> start(const Options& options, std::vector<std::string>* notes = nullptr);

    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    DevServer& server() { return *m_server; }
    const DevServer& server() const { return *m_server; }
    std::string baseUrl() const;
    // What the user is shown once on screen when the start set kept state aside (which parts,
    // and where they went); "" when it set nothing aside. The notes say it at length.
    std::string setAsideNotice() const;

    // The paths of the API (ApiRoutes.h) the modules put on the server, each with the module's
    // name ("" the demo folder's documents that the server assembles itself), in the order they
    // were put. A path no route names may still be answered by a canned reply of the folder.
    struct Route {
        std::string module;
        const ApiRoute* route = nullptr;
    };
    const std::vector<Route>& routes() const { return m_routes; }
    // The paths of the API the demo does not answer at all, each with why.
    struct Unserved {
        const ApiRoute* route = nullptr;
        const char* why = "";
    };
    static const std::vector<Unserved>& unserved();

    // The messaging stand-in's directory of peers and groups (im.json of the demo folder) with
    // its pictures named as this server's. Nullopt when the file cannot be read.
    std::optional<std::string> messagingDirectory() const;

    // Stops the server (server() stays, stopped), then forgets the map settings it set and its kept state (which was saved
    // after each request). Runs at destruction if not before; safe to call twice.
    void stop();

private:
    DemoServer();
    std::string m_demoDir;
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DemoState> m_state;
    std::string m_origin; // the server's address, private to this program while it runs
    std::vector<Route> m_routes;
    std::vector<std::string> m_settingsSet; // app settings set by this server's modules, cleared when it stops
    bool m_undumpable = false; // the process is not dumpable while it runs
};

// A messaging directory ({"users": [{"faceURL", ...}], ...}) whose peers' pictures named
// "upload:demo/PATH" become `uploadRoot` + PATH. Only the picture fields change: a nickname
// holding the same text stays as it is. Text that is not such a document comes back unchanged.
std::string addressDirectoryPictures(const std::string& directory, const std::string& uploadRoot);

}
