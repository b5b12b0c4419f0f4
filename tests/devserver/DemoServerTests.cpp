// The demo server assembled from a demo folder: what it serves, the settings it makes and takes
// back, and what it says when the folder lacks a document.
#include "HeapInUse.h"
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/Settings.h"
#include "platform/net/UrlEncoding.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a cleared settings store, a scratch folder, a virtual clock and an HTTP client.
// The servers are locals of the test bodies, so they are destroyed, and have written what they
// keep, before TearDown removes the folder under them.
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global to the process, and a starting server writes its own into them.
        // Clearing here and in TearDown keeps one test's addresses from reaching the next.
        core::Settings::clearAll();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder. The removal that follows clears what an interrupted run with the same id
        // may have left.
        folder = fs::temp_directory_path() / ("firna-demoserver-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        core::Settings::clearAll();
    }

    // Turns the client's callback into a plain return value by running the main run loop until the
    // reply is in. When the wait gives up, the test is marked failed but goes on with an empty
    // result. The expectation cannot be an ASSERT, because that returns without a value and this
    // function must return one.
    net::HttpResult get(devserver::DemoServer& demo, const std::string& path)
    {
        net::HttpRequest request;
        request.url = demo.baseUrl() + path;
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result.value_or(net::HttpResult {});
    }

    testing_support::VirtualTime time;
    net::HttpClient client;
    fs::path folder;
};

TEST_F(DemoServerTest, TheDemoFolderStartsEveryServiceAndStoppingTakesBackTheMapSettings)
{
    // Set before the start on purpose: a value that was there first must survive the stop, while
    // the tile settings, which the start filled in itself, must be gone afterwards.
    core::Settings::set("FIRNA_MAP_ATTRIBUTION", "configured");
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start({}, &notes);
    ASSERT_TRUE(demo);
    // The streamed notes.front() is evaluated only when the expectation fails, that is, when there
    // is a note to show, so an empty vector is never read.
    EXPECT_TRUE(notes.empty()) << notes.front();
    const std::string base = demo->baseUrl();
    EXPECT_EQ(core::Settings::value("FIRNA_SERVER_URL"), base);
    EXPECT_EQ(core::Settings::value("FIRNA_MAP_TILES_STANDARD"), base + "/tiles/standard/{z}/{x}/{y}.png");
    EXPECT_EQ(core::Settings::value("FIRNA_SERVICE_WEB_URL"), base + "/service/chatlink.html");
    EXPECT_FALSE(core::Settings::value("FIRNA_OSS_KEY_SECRET").empty()) << "uploads are signed with a key of the run";

    // The drawn pictures, the movie and the pages; a service of the demo user answers.
    for (const auto& [path, type] : { std::pair { "/api/demo/avatars/10002.png", "image/png" }, std::pair { "/api/demo/ski.mov", "video/quicktime" },
             std::pair { "/service/chatlink.html", "text/html; charset=utf-8" }, std::pair { "/tiles/standard/1/0/0.png", "image/png" } }) {
        const auto answer = get(*demo, path);
        EXPECT_EQ(answer.response.status, 200) << path;
        EXPECT_EQ(answer.response.header("Content-Type"), type) << path;
    }
    // The peers' pictures in the messaging directory are this server's.
    const auto directory = nlohmann::json::parse(demo->messagingDirectory().value_or("{}"));
    // Without this check an empty list would let the loop below pass without comparing a single
    // address.
    ASSERT_FALSE(directory["users"].empty());
    for (const auto& user : directory["users"])
        EXPECT_EQ(user["faceURL"], base + "/api/demo/avatars/" + user["userID"].get<std::string>() + ".png");

    // The object outlives its stop, so baseUrl() still gives the old address and the next request
    // shows that nothing answers there. The client must report that failure through its callback
    // too, or get() would run into its time limit.
    demo->stop();
    EXPECT_FALSE(get(*demo, "/api/demo/avatars/10002.png").ok());
    EXPECT_TRUE(core::Settings::value("FIRNA_MAP_TILES_STANDARD").empty());
    EXPECT_TRUE(core::Settings::value("FIRNA_MAP_TILES_SATELLITE").empty());
    EXPECT_EQ(core::Settings::value("FIRNA_MAP_ATTRIBUTION"), "configured") << "a configured setting stays";
}

// Every path of the API's list is answered by the demo, by the routes of one module (two that
// put the same path on the server would hide one behind the other) or by a canned reply of the
// folder; or the demo knowingly leaves it out, says why, and answers it with the server's own 404.
TEST_F(DemoServerTest, EveryPathOfTheApiIsServedByOneModuleOrKnowinglyNot)
{
    auto demo = devserver::DemoServer::start({});
    ASSERT_TRUE(demo);
    // Holds the names of the modules that put each route on the server. As a set it ignores a
    // module that lists the same route twice, so a size above one means two different modules.
    std::map<std::string, std::set<std::string>> owners; // by the route's name
    for (const auto& [module, route] : demo->routes())
        owners[route->name].insert(module);
    std::map<std::string, std::string> unserved;
    for (const auto& [route, why] : devserver::DemoServer::unserved())
        unserved[route->name] = why;
    testing_support::ServiceClient client(demo->server());
    // The token comes back in the reply's msg field. It has to be set before the loop, so that the
    // routes are asked as a signed-in user.
    client.token = client.post("login/oauth/login", { { "phone", "13900001111" }, { "code", "1234" } }).value("msg", "");
    ASSERT_FALSE(client.token.empty());
    for (const auto& route : devserver::api_routes::all) {
        SCOPED_TRACE(std::string(route.method) + " " + route.path);
        const auto reply = std::string(route.method) == "GET" ? client.get(route.path) : client.post(route.path);
        // The server's own 404 is told apart by its whole shape: status 404, an error field and
        // the path that was asked. A handler that answers but finds no such record does not count
        // as an unserved route unless it copies all of these. The is_object test comes first
        // because value() throws on anything that is not an object.
        const bool notFound = reply.is_object() && reply.value("status", 0) == 404 && reply.contains("error") && reply.value("path", "") == route.routed();
        // A route that no module owns gets an empty set here and passes with size 0. That is the
        // case of a canned reply, and the checks below decide whether leaving it without a module
        // is right.
        EXPECT_LE(owners[route.name].size(), 1u) << "put on the server by more than one module";
        // Looked up with count(), since operator[] would add an empty reason for the route and
        // make it look like one that is left out.
        if (unserved.count(route.name)) {
            EXPECT_FALSE(unserved[route.name].empty());
            EXPECT_TRUE(owners[route.name].empty()) << "said to be left out, and served";
            EXPECT_TRUE(notFound) << "said to be left out, and answered: " << reply.dump();
        } else {
            EXPECT_FALSE(notFound) << "no module nor document of the demo answers it";
        }
    }
}

// Missing documents are warnings, not failures: the start still yields a running server, and each
// part that lacks its document adds one note.
TEST_F(DemoServerTest, AFolderWithoutItsDocumentsStartsAndSaysWhatIsMissing)
{
    devserver::DemoServer::Options options;
    options.demoDir = (folder / "empty").string();
    fs::create_directories(options.demoDir);
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    const std::string& dir = options.demoDir;
    // The list is compared whole and in order, so the order in which the parts report is fixed
    // here as well as the wording. A new part that reads a document of the folder needs its line
    // at the right place. With the folder /tmp/d the first entry reads "warning: no demo teams
    // (/tmp/d/teams.json: cannot be read)".
    const std::vector<std::string> expected = {
        "warning: no demo teams (" + dir + "/teams.json: cannot be read)",
        "warning: no demo account (" + dir + "/app/user/userInfo.json: a document cannot be read)",
        "warning: no demo help pages (" + dir + "/help.json: cannot be read)",
        "warning: no demo leaderboards (" + dir + "/leaderboard.json: cannot be read)",
        "warning: no demo lit snow fields (" + dir + "/app/userSnow/find.json: cannot be read)",
        "warning: no demo market points (" + dir + "/app/markerPoints/getMarkerPointsList.GET.json: cannot be read)",
        "warning: no demo resorts (" + dir + "/app/snowResorts/find.json: cannot be read)",
        "warning: no demo wallet (" + dir + "/wallet.json: cannot be read)",
        "warning: no demo friends (" + dir + "/app/userFriend/find.json: cannot be read)",
        "warning: no demo messages (" + dir + "/app/userMessage/find.json: cannot be read)",
        "warning: no demo maintenance requests (" + dir + "/app/maintenance/find.json: cannot be read)",
        "warning: no demo ski records (" + dir + "/app/userSkiingRecord/find.json: cannot be read)",
        "warning: no demo courses (" + dir + "/courses.json: cannot be read)",
        "warning: no demo map (" + dir + "/maps/demo-map.json: cannot be read)",
        "warning: no demo circle (" + dir + "/circle.json: cannot be read)",
    };
    EXPECT_EQ(notes, expected);
    EXPECT_TRUE(core::Settings::value("FIRNA_MAP_TILES_STANDARD").empty()) << "no map, no tiles";
    EXPECT_EQ(get(*demo, "/api/demo/ski.mov").response.status, 404) << "running, with no movie to play";
    // A folder without documents gives no directory at all, as opposed to one with an empty user
    // list, so callers have to test the result before using it.
    EXPECT_FALSE(demo->messagingDirectory());
}

TEST_F(DemoServerTest, KeptStateSetAsideIsSaidAndAFreshStartForgetsIt)
{
    // The kept state lives in demo-server under the data folder. The test creates it by hand so
    // that the first start already finds something to read.
    const fs::path state = folder / "demo-server";
    fs::create_directories(state);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the server reads the file.
    std::ofstream(state / "state.json") << "{ not json";
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    ASSERT_EQ(notes.size(), 1u);
    // A search from the back limited to position 0 finds the text only at the very start, so this
    // is a "starts with" test. The message is left open after "it is not JSON", because what
    // follows is not fixed by this test.
    EXPECT_EQ(notes[0].rfind("warning: the demo's kept state in " + state.string() + " was damaged: state.json (it is not JSON", 0), 0u) << notes[0];
    EXPECT_NE(demo->setAsideNotice().find("state.json 已另存到 " + state.string() + "/set-aside/"), std::string::npos) << demo->setAsideNotice();
    EXPECT_TRUE(fs::exists(folder / "demo-server.key")) << "the sign-in key is kept in the data folder";
    // The first server has to be gone before the second start on the same folder, since a folder
    // in use is refused.
    demo.reset();

    notes.clear();
    // Fresh works together with keepState, which is still on: the old state.json is removed and
    // the new server has nothing to report, yet the folder of damaged files set aside by the first
    // start remains for the user.
    options.fresh = true;
    demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_FALSE(fs::exists(state / "state.json")) << "a fresh start removes what was kept";
    EXPECT_FALSE(fs::is_empty(state / "set-aside")) << "but not what was set aside";
    EXPECT_EQ(demo->setAsideNotice(), "");
}

// Two servers writing one state folder would overwrite each other, so the second start has to give
// up before it changes anything: neither the settings nor the files of the first may be touched.
TEST_F(DemoServerTest, ASecondServerOnTheSameKeptStateIsRefusedBeforeItStarts)
{
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    auto first = devserver::DemoServer::start(options);
    ASSERT_TRUE(first);
    const std::string server = core::Settings::value("FIRNA_SERVER_URL");
    // Another data folder whose demo-server/ is the same folder, by a symlink.
    const fs::path other = folder / "other";
    fs::create_directories(other);
    // Both data folders now lead to the same directory under different paths. A check that
    // compared path strings would let the second pass of the loop through, so the use of the
    // folder has to be recognised by the directory itself.
    fs::create_directory_symlink(folder / "demo-server", other / "demo-server");
    // A marker beside the first server's files. Were the refused start to clear the folder before
    // noticing that it is in use, this file would disappear with the rest.
    const fs::path kept = folder / "demo-server" / "kept-by-the-first";
    std::ofstream(kept) << "x";
    for (const fs::path& data : { folder, other }) {
        SCOPED_TRACE(data);
        options.dataDir = data.string();
        // Fresh is the harder case, because it asks for the kept files to be deleted. The refusal
        // must come before that deletion.
        options.fresh = true; // and it forgets nothing of the first one's
        std::vector<std::string> notes;
        EXPECT_FALSE(devserver::DemoServer::start(options, &notes));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("is in use by another firnaApp"), std::string::npos) << notes[0];
        EXPECT_EQ(core::Settings::value("FIRNA_SERVER_URL"), server) << "the app still points at the first";
        EXPECT_TRUE(fs::exists(kept));
    }
}

// Damage in any one of the twelve kept sections, or in either log, costs that part alone: the user's
// changes elsewhere come back, what was damaged is set aside and said.
TEST_F(DemoServerTest, DamageInOneKeptSectionOrLogCostsThatPartAlone)
{
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    std::unique_ptr<devserver::DemoServer> demo;
    std::unique_ptr<testing_support::ServiceClient> client;
    std::vector<std::string> notes;
    // Starts, or restarts, the server and signs in. The client goes first because it was made on
    // the old server, and the old server goes before the new one starts because both use the same
    // folder. Clearing the notes leaves only the warnings of this start. An ASSERT in here leaves
    // just the lambda, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    auto start = [&] {
        client.reset();
        demo.reset();
        notes.clear();
        demo = devserver::DemoServer::start(options, &notes);
        ASSERT_TRUE(demo);
        client = std::make_unique<testing_support::ServiceClient>(demo->server());
        client->token = client->post("login/oauth/login", { { "phone", "13900001111" }, { "code", "1234" } }).value("msg", "");
        ASSERT_FALSE(client->token.empty());
    };
    const nlohmann::json page = { { "page", 1 }, { "size", 100 }, { "data", nlohmann::json::object() } };
    // The user's changes, each in a section of its own, and how each shows.
    struct Probe {
        // Must be spelled exactly as in the index of state.json, because the damage loop compares
        // it with the section names found there to decide which probe to skip.
        const char* section;
        // Captures the client variable by reference, so the same probe asks whichever server
        // start() has made last.
        std::function<bool()> shows;
    };
    const std::vector<Probe> probes = {
        { "account", [&] { return client->post("user/userInfo")["data"].value("name", "") == "新昵称"; } },
        { "circle-comments",
            [&] {
                // The new comment is looked for at the end of the list; the empty check comes
                // first because back() needs at least one element.
                const auto comments = client->get("circle/commentsFind?id=2024")["data"];
                return !comments.empty() && comments.back().value("content", "") == "好雪";
            } },
        { "maintenance", [&] { return client->post("maintenance/find", page)["data"]["list"][0].value("content", "") == "灯不亮"; } },
        { "circle-viewed", [&] { return client->post("circle/findRecord", page)["data"]["list"][0].value("id", 0) == 2002; } },
        { "teams", [&] { return client->post("user/getUserTeam")["data"].value("status", "") == "1"; } },
    };
    ASSERT_NO_FATAL_FAILURE(start());
    // The profile is read, changed in one field and sent back whole, so the other fields keep
    // their values.
    auto profile = client->post("user/userInfo")["data"];
    profile["name"] = "新昵称";
    EXPECT_EQ(client->post("user/setUserInfo", profile)["status"], 200);
    EXPECT_EQ(client->post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "好雪" } })["status"], 200);
    EXPECT_EQ(client->post("maintenance/insert", { { "content", "灯不亮" }, { "phone", "13900001111" }, { "img", "" } })["status"], 200);
    EXPECT_EQ(client->post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H20230007" } })["status"], 200);
    // Opening the post is itself the change: it must put 2002 at the top of the viewed list. The
    // reply is not looked at here, since the circle-viewed probe below shows whether it worked.
    client->post("circle/findOne", { { "type", "2002" } });
    // All probes must hold before any damage is done. Otherwise a probe that fails later would say
    // nothing about the damage.
    for (const auto& probe : probes)
        EXPECT_TRUE(probe.shows()) << probe.section;
    client.reset();
    demo.reset(); // the posts opened are written as it stops
    const fs::path state = folder / "demo-server";
    // The clean copy lies beside the test folder, not inside it, so TearDown does not remove it
    // and the test does so itself at the end. It is also removed here first, in case an earlier
    // run left one.
    const fs::path kept = folder.string() + "-kept";
    fs::remove_all(kept);
    fs::copy(state, kept, fs::copy_options::recursive);
    const auto index = nlohmann::json::parse(std::ifstream(kept / "state.json"));
    ASSERT_EQ(index["sections"].size(), 12u) << index.dump();

    std::vector<std::pair<std::string, std::string>> damages; // section, file or log
    // The files to damage are taken from the index rather than named here. A log is added only
    // when the index counts lines in it, since an empty one has no byte to change.
    for (const auto& [name, entry] : index["sections"].items()) {
        damages.push_back({ name, entry["file"] });
        if (entry.contains("log") && entry.value("lines", 0) > 0)
            damages.push_back({ name, entry["log"] });
    }
    // Twelve section files plus two logs with content make fourteen. A smaller number would mean
    // that one of the changes above no longer reaches its log, and the loop would silently cover
    // less.
    EXPECT_EQ(damages.size(), 14u) << "the twelve sections and the two logs";
    for (const auto& [section, file] : damages) {
        SCOPED_TRACE(file);
        // Every pass puts back the clean copy before damaging one file, so that the damage of one
        // pass is not carried into the next and the single note expected below belongs to this
        // file.
        fs::remove_all(state);
        fs::copy(kept, state, fs::copy_options::recursive);
        {
            // Changes one byte in the middle and leaves the length alone, so the damage cannot be
            // noticed by size. Opening for both reading and writing keeps the content instead of
            // truncating it. A file of 101 bytes is changed at offset 50. The surrounding block
            // closes the stream before the server starts.
            std::fstream bytes(state / "sections" / file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekg(static_cast<std::streamoff>(fs::file_size(state / "sections" / file) / 2));
            const char c = static_cast<char>(bytes.peek());
            // A file stream needs a seek between reading and writing. peek() does not move the
            // position, so this seeks to the byte just looked at.
            bytes.seekp(bytes.tellg());
            // Writes x, or y where the byte already is x, so the content differs from the original
            // whatever it was.
            bytes.put(c == 'x' ? 'y' : 'x');
        }
        // The size test keeps the subtraction from wrapping for names shorter than the ending. For
        // "a.log", five characters long, the comparison starts at position 1 and matches.
        const bool log = file.size() > 4 && file.compare(file.size() - 4, 4, ".log") == 0;
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_EQ(notes.size(), 1u);
        // A log is reported by the line that cannot be read and a section by its file. The text
        // stops before the details, which this test leaves open.
        const std::string told = log ? "was damaged: " + section + "'s log sections/" + file + " (line 1 " : "was damaged: " + section + " (its file sections/" + file + " is damaged";
        EXPECT_NE(notes[0].find(told), std::string::npos) << notes[0];
        EXPECT_NE(demo->setAsideNotice().find(section + (log ? " log 已另存到 " : " 已另存到 ") + state.string() + "/set-aside/"), std::string::npos) << demo->setAsideNotice();
        // Damaged files are moved into a folder of their own below set-aside, whose name is not
        // known here, so every one of those folders is searched for the file.
        bool setAside = false;
        for (const auto& start : fs::directory_iterator(state / "set-aside"))
            setAside = setAside || fs::exists(start.path() / file);
        EXPECT_TRUE(setAside);
        for (const auto& probe : probes) {
            // The damaged section's own probe is skipped, as its change may be lost. That holds
            // for a damaged log too, because a log is listed under the name of its section. The
            // comparison is by content, since one side is a std::string.
            if (probe.section != section) {
                EXPECT_TRUE(probe.shows()) << probe.section << " is kept";
            }
        }
    }
    client.reset();
    demo.reset();
    fs::remove_all(kept);
}

// What the app writes shows in every read of the same data, and again after a restart with the
// same data folder.
TEST_F(DemoServerTest, EveryWriteShowsInItsReadsAndAfterARestart)
{
    // Set before the start because many dates below follow from it: the booking form's first day,
    // the month of the withdrawal and the split between December's and January's income. It is not
    // set again for the restart, so the second round of checks sees the same month.
    time.clock().set(1767225600); // the runner's start: 2026-01-01 08:00 Beijing time
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    auto demo = devserver::DemoServer::start(options);
    ASSERT_TRUE(demo);
    // Signed in as the app signs in, on the server running now.
    std::unique_ptr<testing_support::ServiceClient> client;
    // Makes a new client for whichever server demo holds now, so it has to be called again after a
    // restart. It returns a bool instead of asserting, which leaves the decision to stop the test
    // to the caller.
    auto signIn = [&] {
        client = std::make_unique<testing_support::ServiceClient>(demo->server());
        client->token = client->post("login/oauth/login", { { "phone", "13900001111" }, { "code", "1234" } }).value("msg", "");
        return !client->token.empty();
    };
    ASSERT_TRUE(signIn());
    auto page = [](const nlohmann::json& filter = nlohmann::json::object()) { return nlohmann::json { { "page", 1 }, { "size", 100 }, { "data", filter } }; };
    // Collects one field of every row as text, so ids sent as numbers and as strings compare
    // alike: 2024 and "2024" both become 2024. Calling dump() on a string would keep its quotes,
    // hence the two branches. Equal values fall together, so the size counts distinct ones.
    auto ids = [](const nlohmann::json& list, const char* key = "id") {
        std::set<std::string> out;
        for (const auto& row : list)
            out.insert(row[key].is_string() ? row[key].get<std::string>() : row[key].dump());
        return out;
    };

    // These two are filled by the write of the last case and read by its check, in the second
    // round too. They therefore carry the amounts from before the lesson across the restart, to be
    // compared with what was read back from disk.
    nlohmann::json walletBefore; // the wallet before a lesson is completed
    int64_t earnedBefore = 0;
    // A write and the reads that must show it.
    struct Case {
        const char* what;
        // Returns the reply of its last request, whose status must be 200. Replies to preparing
        // requests are dropped, and their effect shows in the check.
        std::function<nlohmann::json()> write;
        // Runs twice: right after its write, and again after the restart when all the writes have
        // been made. It may therefore only expect what no later case changes.
        std::function<void()> check;
    };
    // The order matters, as cases build on earlier ones: the position upload needs the team joined
    // in the first, and the lesson on the user's own course comes after the withdrawal because it
    // looks at the balance that withdrawal left. A new case must not disturb the exact counts and
    // amounts the others expect.
    const std::vector<Case> cases = {
        { "a new nickname, signature and picture",
            [&] {
                auto profile = client->post("user/userInfo")["data"];
                profile["name"] = "新昵称";
                profile["signature"] = "新签名";
                profile["avatar"] = demo->baseUrl() + "/api/avatar.png";
                client->post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H20230007" } });
                return client->post("user/setUserInfo", profile);
            },
            [&] {
                const auto mine = client->post("user/userInfo")["data"];
                EXPECT_EQ(mine["name"], "新昵称");
                EXPECT_EQ(mine["signature"], "新签名");
                // baseUrl() is asked anew each time the check runs, so after the restart the kept
                // picture must appear under the address of the server that is running then.
                EXPECT_EQ(mine["avatar"], demo->baseUrl() + "/api/avatar.png") << "the picture follows the server's address";
                EXPECT_EQ(mine["userUid"], "10001");
                const auto home = client->post("user/getUserInfo", page())["data"];
                EXPECT_EQ(home["name"], "新昵称");
                EXPECT_EQ(home["signature"], "新签名");
                ASSERT_FALSE(home["pageVo"]["list"].empty());
                EXPECT_EQ(home["pageVo"]["list"][0]["userName"], "新昵称") << "the user's own posts carry the new name";
                const auto members = client->get("helmetTeam/memberList?code=204812")["data"]["list"];
                ASSERT_EQ(members.size(), 3u);
                // The user joined last and so stands third, at index 2. The size is asserted first
                // so that this index exists.
                EXPECT_EQ(members[2]["name"], "新昵称") << "and the team's member list";
                EXPECT_EQ(client->post("userSkiingRecord/top", { { "date", 3 }, { "type", 1 } })["data"]["name"], "新昵称") << "and the leaderboards";
                const auto records = client->post("userSkiingRecord/find", page())["data"]["list"];
                EXPECT_FALSE(records.empty());
                for (const auto& record : records) {
                    EXPECT_EQ(record["userName"], "新昵称") << "and every ski record, the stored ones too";
                    EXPECT_EQ(record["url"], demo->baseUrl() + "/api/avatar.png");
                }
            } },
        { "a position upload (in the team joined above)", [&] { return client->post("user/modifyGps", { { "latitude", "43.434000" }, { "longitude", "126.623700" } }); },
            [&] {
                // The flag is needed because the loop alone would pass if the user were missing
                // from the list. It is asserted only after all rows have been looked at.
                bool listed = false;
                const auto positions = client->get("helmetTeam/getListGps?teamCode=204812")["data"];
                for (const auto& member : positions)
                    if (member["userUid"] == "10001") {
                        listed = true;
                        EXPECT_EQ(member["lat"], "43.434000");
                        EXPECT_EQ(member["lon"], "126.623700");
                    }
                EXPECT_TRUE(listed);
            } },
        { "a recorded session",
            [&] { return client->post("userSkiingRecord/insert", { { "createTime", "2026-01-01 09:00:00" }, { "km", 6.98 }, { "time", 2880 }, { "snowResorts", "北大湖滑雪场" } }); },
            [&] {
                EXPECT_EQ(client->post("userSkiingRecord/find", page())["data"]["list"][0]["createTime"], "2026-01-01 09:00:00");
                const auto totals = client->post("userSkiing/getUserSkiing")["data"];
                // The day total has to include the session just inserted, and the home page's
                // skill field must show the same number.
                EXPECT_EQ(totals["day"], 26) << "the records' days, this one's included";
                EXPECT_EQ(client->post("user/getUserInfo", page())["data"]["skill"], totals["day"]);
            } },
        { "the helmet released", [&] { return client->post("user/relieve"); },
            [&] { EXPECT_EQ(client->post("user/getUserHelmet")["data"]["status"], "0"); } },
        { "the push switches",
            [&] {
                auto switches = client->post("user/getSwitch")["data"];
                // Two switches are changed in the full set that was read. The check also looks at
                // comments, which was not changed, to catch a write that resets the others.
                switches["thumbs"] = 0;
                switches["friends"] = 1;
                return client->post("user/setSwitch", switches);
            },
            [&] {
                const auto switches = client->post("user/getSwitch")["data"];
                EXPECT_EQ(switches["thumbs"], 0);
                EXPECT_EQ(switches["friends"], 1);
                EXPECT_EQ(switches["comments"], 1);
            } },
        { "the medals hidden", [&] { auto set = client->post("userSet/getSet")["data"]; set["medal"] = 0; return client->post("userSet/setSet", set); },
            [&] { EXPECT_EQ(client->post("userSet/getSet")["data"]["medal"], 0); } },
        { "the emergency contact", [&] { return client->post("user/setEmergencyPhone", { { "phone", "13600000001" } }); },
            [&] { EXPECT_EQ(client->post("user/emergencyPhone")["data"], "13600000001"); } },
        { "a friend request agreed to", [&] { return client->post("userMessage/examine", { { "id", "m2" }, { "status", 1 } }); },
            [&] {
                // Counts the matching rows, since agreeing must neither drop the message nor list
                // it a second time.
                size_t listed = 0;
                const auto messages = client->post("userMessage/find", page())["data"]["list"];
                for (const auto& message : messages)
                    if (message["id"] == "m2") {
                        ++listed;
                        // The value sent and the value listed differ: the request agrees with
                        // status 1, and the message is then shown with status 2.
                        EXPECT_EQ(message["status"], 2) << "listed as agreed, without its buttons";
                    }
                EXPECT_EQ(listed, 1u);
                EXPECT_TRUE(ids(client->post("userFriend/find", page())["data"]["list"], "friendUid").count("10005")) << "the sender is a friend";
            } },
        { "a maintenance request", [&] { return client->post("maintenance/insert", { { "content", "灯不亮" }, { "phone", "13900001111" }, { "img", "" } }); },
            [&] {
                const auto history = client->post("maintenance/find", page())["data"];
                ASSERT_FALSE(history["list"].empty());
                EXPECT_EQ(history["list"][0]["content"], "灯不亮");
                EXPECT_EQ(history["list"][0]["status"], 1);
                // This total is sent as text, so the list's size is turned into a string: one row
                // must give "1", not 1. The collection count of the home page, checked in the next
                // case, is a number.
                EXPECT_EQ(history["total"], std::to_string(history["list"].size()));
            } },
        { "a favourite cancelled", [&] { return client->get("circle/collection?id=2024"); },
            [&] {
                const auto favourites = client->post("circle/findCollection", page())["data"];
                EXPECT_FALSE(ids(favourites["list"]).count("2024"));
                EXPECT_EQ(client->post("user/getUserInfo", page())["data"]["collection"], favourites["list"].size());
            } },
        { "a post opened", [&] { return client->post("circle/findOne", { { "type", "2002" } }); },
            [&] { EXPECT_EQ(client->post("circle/findRecord", page())["data"]["list"][0]["id"], 2002); } },
        { "an own post deleted", [&] { return client->post("circle/deleted", { { "id", "2025" } }); },
            [&] {
                EXPECT_FALSE(ids(client->post("circle/find", page({ { "type", 1 } }))["data"]["list"]).count("2025"));
                // Opening the deleted post must be refused with status 500 in the reply, so it is
                // not enough for the post to vanish from the list.
                EXPECT_EQ(client->post("circle/findOne", { { "type", "2025" } })["status"], 500);
            } },
        { "a coach who is a woman with one certificate",
            [&] {
                client->post("userPersona/addApplication", { { "roleType", "1" }, { "name", "雪山飞狐" }, { "phone", "13900001111" }, { "text", "单板教练" } });
                // Moves the virtual clock on between the application and the first use of the
                // coach's details, with no real waiting. The date stays 2026-01-01, which the
                // later cases rely on.
                time.advance(61);
                auto persona = client->post("userPersonaInfo/getUserPersonaInfo")["data"];
                persona["sex"] = 2;
                client->post("userPersonaInfo/updateUserPersonaInfo", persona);
                // The certificate is filed under the id of the persona that was just read, while
                // the coach's card is looked up by the user's own number 10001. The count of one
                // below shows that both lead to the same coach.
                return client->post("userCert/insert", { { "userUid", persona["id"] }, { "certName", "指导员" }, { "certInfo", "初级" }, { "url", "https://x/c.png" } });
            },
            [&] {
                const auto coach = client->post("userPersonaInfo/findOne", { { "userUid", "10001" } })["data"];
                // Written as the number 2 and read back as the text "2"; the certificate count
                // stays a number. The comparison is strict about the type, so both forms are part
                // of what the app relies on.
                EXPECT_EQ(coach["sex"], "2");
                EXPECT_EQ(coach["number"], 1);
                size_t listed = 0;
                const auto coaches = client->post("userPersonaInfo/findList", page())["data"]["list"];
                for (const auto& row : coaches)
                    if (row["userUid"] == "10001") {
                        ++listed;
                        EXPECT_EQ(row["sex"], "2");
                        EXPECT_EQ(row["number"], 1);
                    }
                EXPECT_EQ(listed, 1u) << "the coach list";
            } },
        { "a lesson booked with another coach",
            [&] {
                const auto course = client->post("serveRole/findServeList", page({ { "userUid", "10100" } }))["data"]["list"].at(0);
                const auto form = client->post("serveRole/findOneDetail", { { "id", course["id"] } })["data"];
                const auto& day = form["listVOList"].at(0);
                EXPECT_EQ(day["dayTime"], "2026-01-01") << "the form starts at the clock's day";
                const auto& resort = day["severVOList"].at(0);
                // Books the first free choice down the form: first day, first resort, first hour.
                // The course and the resort are sent as text, and serveRoleTimeList goes out as an
                // array holding one object with the slot's id.
                return client->post("wxPay/wxCreateOrder", { { "serverRoleId", std::to_string(course["id"].get<int64_t>()) }, { "snowResortsId", std::to_string(resort["id"].get<int64_t>()) }, { "serveRoleTimeList", { { { "id", resort["serveRoleTimeList"].at(0)["id"] } } } } });
            },
            [&] {
                const auto booked = client->post("serveOrder/userList", page({ { "status", 1 } }))["data"]["list"];
                ASSERT_FALSE(booked.empty());
                EXPECT_EQ(booked[0]["userName"], "林海雪原") << "the coach's card";
                EXPECT_EQ(booked[0]["phone"], "13900002000") << "the coach's phone to call";
                EXPECT_EQ(booked[0]["dayTime"], "2026-01-01");
                // The user's rating of an earlier lesson on the coach's page carries the new name.
                const auto ratings = client->post("serveOrder/findList", page({ { "userUid", "10100" } }))["data"]["list"];
                EXPECT_TRUE(ids(ratings, "name").count("新昵称")) << ratings;
                // The signed-in coach's orders are those on their courses, not the user's own with others.
                const auto mine = client->post("serveOrder/find", page())["data"]["list"];
                // The coach's list must not be empty, or the loop below would prove nothing about
                // which orders belong in it.
                ASSERT_FALSE(mine.empty());
                for (const auto& order : mine) {
                    EXPECT_EQ(order["coachUid"], 10001);
                    EXPECT_NE(order["serveRoleId"], booked[0]["serveRoleId"]) << order["id"] << ": the user's lesson with another coach";
                }
            } },
        { "a withdrawal",
            [&] {
                client->post("userPersonaInfo/setUserPersonaInfo", { { "wxOpenid", "o-demo" } });
                return client->post("coachPurseRecord/apply", { { "amount", 10000 } });
            },
            [&] {
                // Reads one month of a paged list. The month is given as year and month, and both
                // the withdrawals and the income are asked for in this way.
                auto month = [&](const char* path, const char* date) { return client->post(path, page({ { "date", date } }))["data"]; };
                const auto january = month("coachPurseRecord/findList", "2026-01")["pageVo"]["list"];
                ASSERT_EQ(january.size(), 1u) << "the one made now";
                EXPECT_EQ(january[0]["createTime"].get<std::string>().substr(0, 10), "2026-01-01");
                const auto december = month("coachPurseRecord/findList", "2025-12")["pageVo"]["list"];
                // The set is built from the creation times, so three entries mean three different
                // times. Two withdrawals made at the same moment would count as one and fail.
                EXPECT_EQ(ids(december, "createTime").size(), 3u) << "each made at its own time";
                // The income is the coach's December lessons, each dated by its service.
                const auto income = month("serveOrder/findPage", "2025-12");
                const auto& rows = income["pageVo"]["list"];
                EXPECT_EQ(rows.size(), 5u);
                int64_t sum = 0;
                for (const auto& row : rows) {
                    // The first seven characters of the start time are its year and month, so a
                    // lesson of 2025-12-20 gives 2025-12.
                    EXPECT_EQ(row["startTime"].get<std::string>().substr(0, 7), "2025-12") << row;
                    // Compares the times as text, which agrees with their order in time as long as
                    // both are written in the same year-first form.
                    EXPECT_LT(row["startTime"], row["endTime"]);
                    sum += row["amount"].get<int64_t>();
                }
                EXPECT_EQ(income["mothAmount"], sum);
                // January's part is read live instead of being taken as zero. The check runs again
                // after the last case has added 19950 to January, and the sum has to hold then as
                // well.
                EXPECT_EQ(income["totalAmount"], sum + month("serveOrder/findPage", "2026-01")["mothAmount"].get<int64_t>()) << "December's and this month's";
                const auto wallet = client->post("coachPurse/findMy")["data"];
                // The rule behind the wallet: the withdrawable, requested and paid-out amounts
                // together equal everything earned. A withdrawal only moves money between the
                // three, and a completed lesson raises the total and the withdrawable part alike.
                EXPECT_EQ(wallet["amount"].get<int64_t>() + wallet["carryAmount"].get<int64_t>() + wallet["payoutsAmount"].get<int64_t>(), income["totalAmount"])
                    << "what was earned is withdrawable, asked for or paid out";
            } },
        { "a lesson of the signed-in coach's own course given and completed",
            [&] {
                // Taken after the withdrawal and before the lesson, so the differences checked
                // below come from the lesson alone.
                walletBefore = client->post("coachPurse/findMy")["data"];
                earnedBefore = client->post("serveOrder/findPage", page({ { "date", "2026-01" } }))["data"]["totalAmount"].get<int64_t>();
                const auto form = client->post("serveRole/findOneDetail", { { "id", 101 } })["data"];
                const auto& resort = form["listVOList"].at(0)["severVOList"].at(0);
                const auto made = client->post("wxPay/wxCreateOrder", { { "serverRoleId", "101" }, { "snowResortsId", std::to_string(resort["id"].get<int64_t>()) }, { "serveRoleTimeList", { { { "id", resort["serveRoleTimeList"].at(0)["id"] } } } } });
                EXPECT_EQ(made["status"], 200) << made;
                // Finishing uses the id the booking has just returned, so an order that was not
                // made cannot be completed by mistake. This reply is the one tested for status
                // 200; the booking's own is tested above.
                return client->post("serveOrder/finish", { { "id", made["data"]["id"] }, { "star", 5 }, { "appraise", "讲得清楚" } });
            },
            [&] {
                const auto wallet = client->post("coachPurse/findMy")["data"];
                const auto january = client->post("serveOrder/findPage", page({ { "date", "2026-01" } }))["data"];
                const int64_t earned = january["totalAmount"].get<int64_t>();
                EXPECT_EQ(earned, earnedBefore + 19950) << "累计收益 rises by what the lesson earned";
                // The month's income equals the gain of this one lesson, so January had none
                // before. Adding another completed January lesson to the demo data would break
                // this.
                EXPECT_EQ(january["mothAmount"], 19950);
                EXPECT_EQ(wallet["amount"], walletBefore["amount"].get<int64_t>() + 19950) << "and so does 可提现金额";
                EXPECT_EQ(wallet["carryAmount"], walletBefore["carryAmount"]);
                EXPECT_EQ(wallet["payoutsAmount"], walletBefore["payoutsAmount"]);
                EXPECT_EQ(wallet["amount"].get<int64_t>(), earned - wallet["carryAmount"].get<int64_t>() - wallet["payoutsAmount"].get<int64_t>())
                    << "the withdrawable amount is what was earned less the withdrawals";
                // The withdrawal records' balances follow the same rule: the newest one, made
                // before the lesson, left the balance the wallet had then.
                const auto records = client->post("coachPurseRecord/findList", page({ { "date", "2026-01" } }))["data"]["pageVo"]["list"];
                ASSERT_FALSE(records.empty());
                // The wallet snapshot was taken straight after the withdrawal, so its amount is
                // the balance which that record must state. The 19950 earned later must not change
                // the older record.
                EXPECT_EQ(records[0]["remainingAmount"], walletBefore["amount"]);
                // The coach is taken at 09:00 that day: at the course's other resort and in their
                // other course at that hour, the slot is full.
                auto firstSlot = [&](int course, size_t resort) {
                    // Goes to the first day and first hour of a course, with the resort chosen by
                    // its position in the form. Only one lesson was booked, at the first resort of
                    // course 101, so the other two slots can be full only because the coach is the
                    // same person.
                    return client->post("serveRole/findOneDetail", { { "id", course } })["data"]["listVOList"].at(0)["severVOList"].at(resort)["serveRoleTimeList"].at(0);
                };
                EXPECT_EQ(firstSlot(101, 0)["number"], 1) << "北大湖, where the lesson was";
                EXPECT_EQ(firstSlot(101, 1)["number"], 2) << "富龙 at the same hour";
                EXPECT_EQ(firstSlot(102, 0)["number"], 3) << "another course at the same hour";
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first round each write is checked at once, before the next one runs, so a failure
        // points to its own case.
        const auto answer = c.write();
        EXPECT_EQ(answer.value("status", 0), 200) << answer;
        c.check();
    }
    // Destroying the server releases the folder and completes what is kept; only then can a second
    // one start on it.
    demo.reset();

    demo = devserver::DemoServer::start(options);
    ASSERT_TRUE(demo);
    ASSERT_TRUE(signIn());
    // Only the checks run this time. Nothing is written again, so what they see must have come
    // from the data folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after the restart: ") + c.what);
        c.check();
    }
}

TEST_F(DemoServerTest, ResortsAreFoundByNameAndByCity)
{
    auto demo = devserver::DemoServer::start({});
    ASSERT_TRUE(demo);
    testing_support::ServiceClient client { demo->server() };
    client.token = client.post("login/oauth/login", { { "phone", "13900001111" }, { "code", "1234" } }).value("msg", "");
    // Asks for one page of at most 20 resorts whose name matches. An empty name sets no condition,
    // so the full page of 20 expected below also requires at least that many resorts in the demo
    // data.
    auto named = [&](const std::string& name) {
        return client.post("snowResorts/find", { { "page", 1 }, { "size", 20 }, { "data", { { "name", name } } } })["data"];
    };
    EXPECT_EQ(named("不存在")["list"].size(), 0u);
    // The total is text here too, so no match is "0" and not the number 0.
    EXPECT_EQ(named("不存在")["total"], "0");
    const auto found = named("北大湖")["list"];
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["name"], "北大湖滑雪场");
    EXPECT_EQ(named("")["list"].size(), 20u) << "no words: the first page of every resort";

    std::map<std::string, std::set<std::string>> byCity;
    for (const std::string city : { "东莞市", "吉林市", "张家口市", "承德市" }) {
        // The city goes into the query string in Chinese characters, which have to be
        // percent-encoded to travel in a URL.
        const auto resorts = client.get("snowResorts/getSnowByCity?cityName=" + net::encodeQueryComponent(city));
        ASSERT_EQ(resorts["status"], 200) << city;
        for (const auto& resort : resorts["data"]) {
            EXPECT_NE(resort.value("address", "").find(city), std::string::npos) << city << " " << resort;
            EXPECT_TRUE(resort["lat"].is_string()) << resort;
            byCity[city].insert(resort.value("name", ""));
        }
    }
    // This city's resorts are compared as a complete set, so adding or dropping one there fails
    // the test. For the next two cities it is enough that one known resort is among them.
    EXPECT_EQ(byCity["东莞市"], (std::set<std::string> { "东莞滑雪新天地", "松山湖滑雪馆" }));
    EXPECT_TRUE(byCity["吉林市"].count("北大湖滑雪场"));
    EXPECT_TRUE(byCity["张家口市"].count("万龙滑雪场"));
    // A city without resorts still answers with status 200 and an empty list. The loop then never
    // makes an entry for it, and operator[] supplies the empty set looked at here.
    EXPECT_TRUE(byCity["承德市"].empty()) << "a city without resorts";
}

// The demo's pictures stay on disk until they are asked for: a folder of large ones costs
// nothing at the start, and each is served whole.
TEST_F(DemoServerTest, TheDemoPicturesAreReadFromDiskWhenAskedFor)
{
    // 8 MiB for each of four pictures, 32 MiB in all. The limit below is the size of a single one,
    // so loading even one of them at the start goes over it.
    constexpr size_t kPicture = 8 * 1024 * 1024;
    devserver::DemoServer::Options options;
    options.demoDir = (folder / "large-pictures").string();
    fs::create_directories(options.demoDir + "/pictures");
    {
        // The four leading bytes are part of the size, hence the minus 4: each file is exactly
        // kPicture bytes long. The string lives in a block of its own, so its memory is given back
        // before the heap is measured.
        const std::string picture = "\x89PNG" + std::string(kPicture - 4, 'p');
        for (int i = 0; i < 4; ++i)
            std::ofstream(options.demoDir + "/pictures/scene" + std::to_string(i) + ".png", std::ios::binary) << picture;
    }
    const size_t before = testing_support::heapInUse();
    auto demo = devserver::DemoServer::start(options);
    ASSERT_TRUE(demo);
    // Both readings are made signed before subtracting, because the heap may also shrink during
    // the start and an unsigned difference would then wrap to a huge number.
    const auto started = static_cast<long long>(testing_support::heapInUse()) - static_cast<long long>(before);
    EXPECT_LT(started, static_cast<long long>(kPicture)) << "the start holds " << started << " bytes";
    const auto answer = get(*demo, "/api/demo/pictures/scene2.png");
    EXPECT_EQ(answer.response.status, 200);
    EXPECT_EQ(answer.response.header("Content-Type"), "image/png");
    EXPECT_EQ(answer.response.body.size(), kPicture);
}

// Raw HTTP from another process's point of view: a loopback connection, no help from the
// program's own client. The reply as it came ("" when none).
std::string strangerAsks(int port, const std::string& request)
{
    // Uses plain blocking sockets without running the main loop, so the server must be able to
    // answer while the test's thread is waiting here.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Ends the reading after five seconds of silence, so a server that keeps the connection
        // open cannot hang the test. Normally the requests' Connection: close ends it earlier,
        // when recv returns 0. A reply may come in several pieces, which are joined in order.
        timeval wait { 5, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Builds the request text by hand. The extra headers must be empty or end in CRLF, since
// Content-Length follows them directly. That length is in bytes: the body {"a":1} gives 7 and an
// empty body gives 0.
std::string post(const std::string& path, const std::string& headers, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers + "Content-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(DemoServerTest, OnlyTheProgramReachesItsServerAStrangerGetsNoTokenAndWritesNothing)
{
    // Read before the server starts, because the start turns this process flag off and the stop
    // must bring back exactly this value.
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    auto demo = devserver::DemoServer::start({});
    ASSERT_TRUE(demo);
    const int port = demo->server().port();
    testing_support::ServiceClient app(demo->server());
    // The app signs in with any number and password of the right form.
    const auto signedIn = app.post("login/oauth/login", { { "account", "13912345678" }, { "password", "qwe789" }, { "code", "" }, { "type", "app" } });
    ASSERT_EQ(signedIn["status"], 200) << signedIn.dump();
    const std::string token = signedIn["msg"];
    ASSERT_FALSE(token.empty());
    app.token = token;
    // The comment count is read through the app's own signed-in client, so it shows what the
    // server really holds and not what the stranger was told. An EXPECT is used because the lambda
    // returns a number, which ASSERT does not allow.
    auto commentCount = [&app] {
        const auto post = app.post("circle/findOne", { { "type", "2025" } });
        EXPECT_EQ(post["status"], 200) << post.dump();
        return post["data"]["comments"].get<int>();
    };
    const int comments = commentCount();
    // Forgets the app's requests so far, so the count of zero after the loop speaks only about the
    // stranger's.
    demo->server().clearRequests();

    // Another process: no token from the sign-in, and with the app's token (or a made-up key)
    // nothing written, no picture and not even a record of what it asked.
    const std::string comment = R"({"circleId":2025,"superiorId":0,"content":"stranger"})";
    struct Case {
        const char* name;
        std::string request;
    };
    const Case cases[] = {
        { "empty sign-in", post("/app/login/oauth/login", "", "") },
        { "sign-in of the right form", post("/app/login/oauth/login", "", R"({"account":"13912345678","password":"qwe789","code":"","type":"app"})") },
        { "comment with the app's token", post("/app/circle/commentsInsert", "Authorization: " + token + "\r\n", comment) },
        { "comment with a made-up key", post("/app/circle/commentsInsert", "Authorization: " + token + "\r\nX-Firna-Program-Key: " + std::string(64, '0') + "\r\n", comment) },
        { "picture", "GET /api/demo/avatars/10002.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" },
        { "upload", "PUT /uploads/x.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = strangerAsks(port, c.request);
        // Every attempt must get a 403, also the one that carries the app's valid token: the token
        // alone does not identify the program. The two checks after it look through the whole
        // reply for the token and for the letters in a PNG file's signature.
        EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << answer;
        EXPECT_EQ(answer.find(token), std::string::npos);
        EXPECT_EQ(answer.find("PNG"), std::string::npos);
    }
    EXPECT_EQ(demo->server().requestCount(), 0u);
    EXPECT_TRUE(demo->server().objectPaths().empty());

    // The app goes on as before: its comment is written, its picture loads, and what the server
    // records of it carries no key.
    EXPECT_EQ(commentCount(), comments) << "the stranger's comment is not there";
    EXPECT_EQ(app.post("circle/commentsInsert", { { "circleId", 2025 }, { "superiorId", 0 }, { "content", "周末见" } })["msg"], "评论成功");
    EXPECT_EQ(commentCount(), comments + 1);
    const auto picture = get(*demo, "/api/demo/avatars/10002.png");
    EXPECT_EQ(picture.response.status, 200);
    // A PNG file begins with the byte 0x89 followed by the letters PNG, so characters 1 to 3 of
    // the body show that a picture came and not an error text.
    EXPECT_EQ(picture.response.body.substr(1, 3), "PNG");
    // The records hold what the app has asked since the clearing above. The header that carries
    // the key must have been taken out before a request is recorded.
    for (const auto& request : demo->server().requests())
        EXPECT_FALSE(request.hasHeader("X-Firna-Program-Key")) << request.path;

    // Nor can another process of the user read the key out of the program's memory: while the
    // server runs the process is not dumpable (no /proc/PID/mem, no attaching, no core file).
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    demo->stop();
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), dumpable);
}

// The modules describe themselves truly: each need names another module of the list, and the
// sections the kept state holds are those the modules say they keep, each kept by one.
TEST_F(DemoServerTest, TheModulesNeedModulesOfTheListAndKeepTheSectionsTheyDeclare)
{
    // The names are all collected in a first pass, so a module may need one that stands later in
    // the list. insert() reports false for a name already there, which is how duplicates are
    // found.
    std::set<std::string> names, declared;
    for (const auto& module : devserver::demoModules())
        EXPECT_TRUE(names.insert(module.name).second) << "two modules named " << module.name;
    for (const auto& module : devserver::demoModules()) {
        SCOPED_TRACE(module.name);
        EXPECT_TRUE(module.make);
        for (const auto& need : module.needs) {
            EXPECT_NE(need, module.name);
            EXPECT_TRUE(names.count(need)) << need;
        }
        for (const auto& section : module.keeps)
            EXPECT_TRUE(declared.insert(section).second) << section << " kept by two modules";
        // Both sides must agree: a module with sections needs a keep step to write them, and one
        // without sections must not have such a step.
        EXPECT_EQ(module.keeps.empty(), !module.keep) << "a module that keeps sections has a keep step, and only one";
    }
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    auto demo = devserver::DemoServer::start(options);
    ASSERT_TRUE(demo);
    demo.reset(); // every section is written as it stops
    const auto index = nlohmann::json::parse(std::ifstream(folder / "demo-server" / "state.json"));
    std::set<std::string> kept;
    for (const auto& [name, entry] : index["sections"].items())
        kept.insert(name);
    // Equality works in both directions. It fails for a section that is written but not declared
    // by a module, and for one that is declared but never written.
    EXPECT_EQ(kept, declared);
}

// A module's steps reach its own service and those of the modules its needs name, of the type
// they were made as; another module's service is not there for it.
TEST(DemoModules, AModuleReachesOnlyTheServicesItNeeds)
{
    // The context is driven by hand here. The server is not started, the folder does not exist and
    // the two pointers are null, because no module's make step runs and no document is read.
    devserver::DevServer server;
    const devserver::DemoServer::Options options;
    devserver::DemoModuleContext demo("/nonexistent", server, options, nullptr, nullptr);
    devserver::DemoModule maker, user, stranger;
    maker.name = "maker";
    user.name = "user";
    user.needs = { "maker" };
    stranger.name = "stranger";
    // enter() selects the module on whose behalf the next calls are made. made() then files the
    // service under that module, so the order of the two matters.
    demo.enter(maker);
    demo.made(std::make_shared<std::string>("made"));
    EXPECT_EQ(*demo.own<std::string>(), "made");
    demo.enter(user);
    ASSERT_TRUE(demo.need<std::string>("maker"));
    EXPECT_EQ(*demo.need<std::string>("maker"), "made");
    // Asking for a service as another type yields nothing instead of a wrongly typed pointer, so a
    // caller has to test the result.
    EXPECT_FALSE(demo.need<int>("maker")) << "of another type";
    EXPECT_FALSE(demo.own<std::string>()) << "it made nothing";
    demo.enter(stranger);
    EXPECT_FALSE(demo.need<std::string>("maker")) << "not among its needs";
    // has() only says whether a service was made and is not limited by the needs, so this module
    // may learn that maker exists without being able to reach it.
    EXPECT_TRUE(demo.has("maker"));
}

TEST(DemoMessagingDirectory, OnlyThePeersPictureAddressesAreRewritten)
{
    const std::string root = "http://127.0.0.1:1/api/demo/";
    struct Case {
        const char* name;
        std::string directory;
        std::string expected;
    };
    // The replies are compared as exact text. In the first case the keys come back in alphabetical
    // order, faceURL before nickName and userID, because the JSON was parsed and written out
    // again. In the second they keep the order userID, faceURL, so a directory with nothing to
    // rewrite is returned as it came. Only an address that begins with upload:demo/ is changed,
    // with root taking the place of that mark.
    const Case cases[] = {
        { "a picture and a nickname with the mark",
            R"({"users":[{"userID":"1","nickName":"见upload:demo/x","faceURL":"upload:demo/avatars/1.png"}]})",
            R"({"users":[{"faceURL":"http://127.0.0.1:1/api/demo/avatars/1.png","nickName":"见upload:demo/x","userID":"1"}]})" },
        { "an address elsewhere", R"({"users":[{"userID":"1","faceURL":"https://x/upload:demo/a.png"}]})",
            R"({"users":[{"userID":"1","faceURL":"https://x/upload:demo/a.png"}]})" },
        { "a group's text", R"({"groups":[{"groupID":"g","groupName":"upload:demo/g"}]})", R"({"groups":[{"groupID":"g","groupName":"upload:demo/g"}]})" },
        { "not JSON", "upload:demo/a", "upload:demo/a" },
        { "users of another shape", R"({"users":"upload:demo/a"})", R"({"users":"upload:demo/a"})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(devserver::addressDirectoryPictures(c.directory, root), c.expected) << c.name;
}

}
