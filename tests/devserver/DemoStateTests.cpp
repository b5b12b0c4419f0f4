// The demo server's state kept in a folder: what a run changed comes back at the next start; a
// damaged part is set aside alone (never deleted) and the rest comes back.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/TeamService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <set>

namespace {

namespace fs = std::filesystem;

// A file that cannot be read comes back as an empty string, with no error at this point. What a
// service makes of that shows up in DemoRun, which checks that all three services were created.
std::string demoFile(const std::string& path) { return storage::readWholeFile(devserver::DevServer::demoDir() + "/" + path).value_or(""); }

// One run of the demo server on a kept folder: its services from the demo files, then what the
// folder kept.
struct DemoRun {
    // The order matters. The server must run and the services exist before they are installed, and
    // every section and the uploads must be registered before load(), which hands what the folder
    // kept to the callbacks registered here. Only then does watch() start following requests, so
    // nothing is saved from a state not yet restored.
    explicit DemoRun(const std::string& folder)
        : state(folder)
    {
        // EXPECT and not ASSERT throughout this constructor: GoogleTest's ASSERT macros return
        // from the function on failure, which a constructor does not allow.
        EXPECT_TRUE(server.start());
        teams = devserver::TeamService::create(demoFile("teams.json"));
        circle = devserver::CircleService::create(demoFile("circle.json"));
        records = devserver::SkiRecordService::create(demoFile("app/userSkiingRecord/find.json"), demoFile("app/userSkiing/getUserSkiing.json"));
        EXPECT_TRUE(teams && circle && records);
        teams->install(server);
        circle->install(server);
        records->install(server);
        // The lambdas hold their own shared_ptr to the service, so it lives as long as the state
        // can call them. The name "teams" is the key in state.json's sections and the name a
        // damage message uses; the tests look it up under that text.
        state.add(
            "teams", [t = teams] { return t->saveState(); }, [t = teams](const nlohmann::json& s, bool apply) { return t->restoreState(s, apply); });
        // The circle registers its own sections rather than one pair of callbacks. The tests meet
        // them as "circle", "circle-comments" and "circle-viewed", the last two with a log beside
        // their file.
        circle->keepIn(state);
        state.add(
            "records", [r = records] { return r->saveState(); }, [r = records](const nlohmann::json& s, bool apply) { return r->restoreState(s, apply); });
        state.keepUploads(server);
        // Empty when all that was kept came back; otherwise the text names each part set aside and
        // why. Most tests compare it with "", so a needless warning fails them as surely as a lost
        // change.
        message = state.load();
        state.watch(server);
    }

    // The server stops first: no request reaches the state being destroyed. Then what waits
    // for a save that writes is written, as the demo server does when it stops.
    ~DemoRun()
    {
        server.stop();
        // Tests set this to false to end the run like a kill: what has not been written by a
        // request's save is then lost.
        if (saveAtStop)
            state.save();
    }

    // Looks the post up through the feed, as the app would, so it shows what the server answers
    // and not what the service holds. It sees the first 100 posts of type 1. An id not found gives
    // a JSON null, and ["love"] on that is null too, so a comparison with a number fails instead
    // of throwing. Being a request, it may also trigger a save.
    nlohmann::json post(int64_t id)
    {
        const auto feed = client.post("circle/find", { { "page", 1 }, { "size", 100 }, { "data", { { "type", 1 } } } });
        for (const auto& p : feed["data"]["list"])
            if (p["id"] == id)
                return p;
        return nullptr;
    }
    // "0" as the demo files have it, "1" once joinTeam succeeded. A reply without the field gives
    // "", which matches neither.
    std::string teamStatus() { return client.post("user/getUserTeam")["data"].value("status", ""); }
    // In the order the server lists them. The tests rely on a new comment coming last and read it
    // with back(), which needs a list that is not empty; hence the ASSERT before many of those
    // reads.
    nlohmann::json comments(int64_t id) { return client.get("circle/commentsFind?id=" + std::to_string(id))["data"]; }
    // Asks for a page of one, so the first entry is the whole answer. A session inserted by a test
    // is expected there, ahead of the demo's own records.
    nlohmann::json latestRecord() { return client.post("userSkiingRecord/find", { { "page", 1 }, { "size", 1 } })["data"]["list"][0]; }

    // Members are built from here down and destroyed in reverse. The virtual time is therefore in
    // place before the server and outlives it, and the state, declared after the server and
    // services it refers to, goes before them. Keep this order when adding a member.
    testing_support::VirtualTime time;
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
    std::shared_ptr<devserver::TeamService> teams;
    std::shared_ptr<devserver::CircleService> circle;
    std::shared_ptr<devserver::SkiRecordService> records;
    devserver::DemoState state;
    std::string message;
    bool saveAtStop = true; // false: the run ends as a kill would end it
};

// The fixture gives each test a folder and two views of it: DemoRun shows what a start makes of
// the folder, while the helpers below read the files themselves. A test usually ends one run by
// closing its scope, changes or inspects the files, and then starts another run on the same
// folder.
class DemoStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests running side by side in several processes
        // out of each other's folders. GoogleTest has set the current test by the time SetUp runs.
        folder = (fs::temp_directory_path() / ("demo-state-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())).string();
        // Clears what a run with the same process id may have left. The folder is not created
        // again, so a first DemoRun also covers starting with no folder at all; tests that write
        // files by hand first must create it.
        fs::remove_all(folder);
    }
    // Removes this folder alone. Tests that use a sibling such as folder + "-kept" or "-other"
    // remove it themselves.
    void TearDown() override { fs::remove_all(folder); }

    // A run that likes post 2024, comments on it, joins team 204812, records a session and
    // uploads a picture.
    void changeEverything()
    {
        // The run is local, so its destructor stops the server and saves before the caller goes
        // on. Callers can open or damage the files straight after this method returns.
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        // The starting value is checked because circle/love is a switch: the first call takes post
        // 2024 from 1 to 2, a second would take it back to 1. Every later check for 2 depends on
        // this start.
        ASSERT_EQ(run.post(2024)["love"], 1);
        run.client.get("circle/love?id=2024");
        EXPECT_EQ(run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "好雪！" } })["status"], 200);
        EXPECT_EQ(run.client.post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } })["status"], 200);
        EXPECT_EQ(run.client.post("userSkiingRecord/insert", { { "createTime", "2026-12-19 10:00:00" }, { "km", 3.5 }, { "time", 1800 } })["status"], 200);
        // Eight signature bytes and 1000 letters make the 1008 bytes that later checks expect. The
        // first byte is not valid UTF-8 on its own, so the picture has to be kept as raw bytes and
        // not as JSON text.
        run.server.putObject("/uploads/a.png", "image/png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, 'x'));
        run.server.putObject(longPath(), "image/jpeg", "long");
        // The new post becomes id 2026. Its picture is given by this run's full address, which a
        // later run on another port must replace with its own.
        EXPECT_EQ(run.client.post("circle/insert", { { "type", 1 }, { "title", "新帖" }, { "text", "正文" }, { "content", run.server.baseUrl() + "/uploads/a.png" }, { "cover", run.server.baseUrl() + "/uploads/a.png" } })["status"], 200);
        run.client.post("user/getUserTeam"); // any request to the app's paths keeps the state
    }

    // 9 + 150 + 4 = 163 characters. A file name spending two characters on each byte of the path
    // would need 326, more than the 255 bytes common file systems allow for one name, so the
    // upload's file must be named another way.
    static std::string longPath() { return "/uploads/" + std::string(150, 'p') + ".jpg"; }

    // Read from disk at each call, so it shows what a save has written and not what a run holds in
    // memory. A file that is not there reads as an empty object; text that is not JSON throws, so
    // tests that damage state.json must not call this before a run has written it again.
    nlohmann::json keptState() const { return nlohmann::json::parse(storage::readWholeFile(folder + "/state.json").value_or("{}")); }
    // The files state.json names: the sections' files and logs (and their copies before), the
    // uploads' files.
    std::set<std::string> namedFiles() const
    {
        std::set<std::string> named;
        // A const JSON value cannot add a missing key when indexed, so state.json must already
        // have "sections" and "uploads": call this after a save.
        const auto kept = keptState();
        // Visits each section's entry and its "previous" one. Without a "previous" the entry
        // itself is visited twice, which changes nothing because the names go into a set.
        for (const auto& [name, entry] : kept["sections"].items())
            for (const auto* copy : { &entry, entry.contains("previous") ? &entry["previous"] : &entry })
                for (const char* key : { "file", "log" })
                    if (copy->contains(key))
                        named.insert((*copy)[key].get<std::string>());
        for (const auto& upload : kept["uploads"])
            named.insert(upload["file"].get<std::string>());
        return named;
    }
    std::string sectionPath(const std::string& section, const char* key = "file") const
    {
        // Follows state.json as it is now, so a call after a save can give another path than one
        // before it: a changed section gets a new file name. An entry without the key gives the
        // sections folder itself, which exists, so a test for a missing file must know that the
        // key is there.
        return folder + "/sections/" + keptState()["sections"][section].value(key, "");
    }
    // The files of the one folder a start set aside what it found damaged in.
    std::map<std::string, std::string> setAside() const
    {
        // Maps each file name to its content. The error code makes a missing set-aside folder an
        // empty loop instead of an exception, so the empty map means that nothing was set aside.
        std::map<std::string, std::string> files;
        std::error_code none;
        for (const auto& start : fs::directory_iterator(folder + "/set-aside", none)) {
            EXPECT_TRUE(files.empty()) << "one folder a start";
            // The size given, 512u << 20, is 536870912 bytes, above the largest damaged state.json
            // of the tests (257 MB), which must be read back whole. A file that cannot be read
            // shows as "?" and so fails the comparison.
            for (const auto& file : fs::directory_iterator(start.path()))
                files[file.path().filename().string()] = storage::readWholeFile(file.path().string(), 512u << 20).value_or("?");
        }
        return files;
    }
    // The circle as a run before the circle's sections kept it: one document, with the server's
    // addresses marked.
    static std::string circleAsOneDocument(DemoRun& run)
    {
        // Takes the document from memory, so it also holds what no save has written yet, such as
        // posts just opened.
        std::string text = run.circle->saveState().dump();
        const std::string address = run.server.baseUrl() + "/";
        // Both the address and the mark end in "/", so the rest of the path stays: the base
        // address followed by "/uploads/a.png" becomes "demo-server-root:/uploads/a.png". The
        // search starts from the beginning each time and still ends, because the mark does not
        // contain the address.
        for (size_t at; (at = text.find(address)) != std::string::npos;)
            text.replace(at, address.size(), "demo-server-root:/");
        return text;
    }

    std::string folder;
};

// Covers the round trip in three starts: the second run must show all that the first changed, the
// third must go on from a change made in the second, and after clear() a fourth must show the demo
// files again.
TEST_F(DemoStateTest, ALikeACommentATeamAndASessionSurviveARestart)
{
    changeEverything();
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    // What came back is what is kept, the uploads in their order too: reading it writes nothing.
    const auto written = fs::last_write_time(again.state.stateFile());
    // A lookup is a request and could lead to a save. The file's time on the next line stays the
    // same only if the restored state counts as already kept.
    EXPECT_EQ(again.post(2024)["love"], 2);
    EXPECT_EQ(fs::last_write_time(again.state.stateFile()), written);
    EXPECT_EQ(again.post(2024)["thumbs"], 12);
    const auto comments = again.comments(2024);
    ASSERT_FALSE(comments.empty());
    EXPECT_EQ(comments.back()["content"], "好雪！");
    EXPECT_EQ(again.teamStatus(), "1");
    EXPECT_EQ(again.latestRecord()["createTime"], "2026-12-19 10:00:00");
    // 8 + 1000 bytes, as changeEverything() uploaded them: neither cut nor altered by conversion
    // to text.
    EXPECT_EQ(again.server.object("/uploads/a.png").value_or("").size(), 1008u);
    EXPECT_EQ(again.server.objectContentType("/uploads/a.png").value_or(""), "image/png");
    EXPECT_EQ(again.server.object(longPath()).value_or(""), "long") << "an upload of any path is kept";
    // The published post's picture is at this run's server, whatever its port.
    EXPECT_EQ(again.post(2026)["cover"], again.server.baseUrl() + "/uploads/a.png");

    // A third run goes on from the second: a comment made now gets an id of its own.
    again.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "再来" } });
    // The run before is still alive and has not saved at its stop, so the comment can only come
    // from the save made with its own request.
    DemoRun third(folder);
    const auto later = third.comments(2024);
    ASSERT_GE(later.size(), 2u);
    // The last two comments are the restored one and the new one. Equal ids would mean that the
    // counter started again from the demo files instead of going on after what was restored.
    EXPECT_NE(later[later.size() - 1]["id"], later[later.size() - 2]["id"]);

    // A fresh start in the same folder begins from the demo files.
    ASSERT_TRUE(devserver::DemoState::clear(folder + "/x")); // a folder that is not there is fine
    // The two runs before are still alive, and their saves at the stop come at the end of this
    // scope, after the fresh run has loaded and been checked. Moving the fresh run after them
    // would let it find their state.
    ASSERT_TRUE(devserver::DemoState::clear(folder));
    DemoRun fresh(folder);
    EXPECT_EQ(fresh.post(2024)["love"], 1);
    EXPECT_EQ(fresh.teamStatus(), "0");
}

// state.json names the sections' files, yet losing it must not lose them: each case replaces it
// and expects every section back from its own file. The uploads are different, since only
// state.json says which path and content type a file has, so they are set aside with it.
TEST_F(DemoStateTest, ADamagedStateJsonCostsNoSection)
{
    struct Case {
        const char* name;
        std::string content;
        size_t length = 0; // a file this long (sparse) in place of the content
        const char* why = "";
    };
    // Several cases hold an empty "sections" that is valid by itself. They still expect all
    // sections back, so a fault anywhere in state.json must make the program distrust the whole of
    // it; reading the empty list as true would start everything from the demo files. The reasons
    // are the beginnings of the expected text, which may go on after them.
    const Case cases[] = {
        { "not JSON", "{\"version\":1,\"sect", 0, "it is not JSON" },
        { "empty", "", 0, "it is not JSON" },
        { "another version", R"({"version":7,"sections":{}})", 0, "it is not a state this program wrote" },
        { "a version as text", R"({"version":"1","sections":{}})", 0, "it is not a state this program wrote" },
        { "a null version", R"({"version":null,"sections":{}})", 0, "it is not a state this program wrote" },
        { "an upload list of the wrong shape", R"({"version":4,"sections":{},"uploads":[{"path":3}]})", 0, "its list of uploads cannot be read" },
        { "an upload size as text", R"({"version":4,"sections":{},"uploads":[{"path":"/a","contentType":"image/png","size":"7","file":"a.bin"}]})", 0, "its list of uploads cannot be read" },
        { "nested too deep", R"({"version":4,"sections":)" + std::string(100, '[') + std::string(100, ']') + "}", 0, "it is nested too deep" },
        { "over the bound", "", devserver::DemoState::kMostStateBytes + 1, "it is larger than the 16 MB" },
        { "far over the bound", "", 257u * 1024 * 1024, "it is larger than the 16 MB" },
        { "missing", "", 0, "it is missing" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        // Builds the full state again for each case, because the run of the case before has
        // already repaired and rewritten the folder.
        changeEverything();
        // The upload's file name has to be noted now: once state.json is replaced, nothing on disk
        // links the file to its path any more.
        const std::string upload = folder + "/uploads/" + keptState()["uploads"][0].value("file", "");
        const std::string uploaded = storage::readWholeFile(upload).value_or("?");
        fs::remove(folder + "/state.json");
        if (std::string(c.name) != "missing") {
            ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json", c.content));
        }
        // Makes the file longer without writing the bytes; the new part reads as zeros. At one
        // byte over the bound and at 257 MB the answer must be the same: refused for its size, and
        // still set aside in full.
        if (c.length)
            fs::resize_file(folder + "/state.json", c.length);
        {
            DemoRun run(folder);
            EXPECT_NE(run.message.find("was damaged: state.json (" + std::string(c.why)), std::string::npos) << run.message;
            EXPECT_NE(run.message.find("set aside in " + folder + "/set-aside/"), std::string::npos) << run.message;
            // Every section is back from its files...
            EXPECT_EQ(run.post(2024)["love"], 2);
            // Stops the test here if the list is empty, since back() on an empty JSON array is
            // undefined.
            ASSERT_FALSE(run.comments(2024).empty());
            EXPECT_EQ(run.comments(2024).back()["content"], "好雪！");
            EXPECT_EQ(run.teamStatus(), "1");
            EXPECT_EQ(run.latestRecord()["createTime"], "2026-12-19 10:00:00");
            // ...and what only state.json said (which upload is which) is set aside with it.
            const auto aside = setAside();
            if (std::string(c.name) != "missing") {
                ASSERT_TRUE(aside.count("state.json"));
                if (c.length)
                    EXPECT_EQ(aside.at("state.json").size(), c.length);
                else
                    EXPECT_EQ(aside.at("state.json"), c.content);
            }
            // The bytes are kept under the same file name, so a user can still find the picture
            // even though its path is no longer known.
            ASSERT_TRUE(aside.count(fs::path(upload).filename().string()));
            EXPECT_EQ(aside.at(fs::path(upload).filename().string()), uploaded);
            const auto parts = run.state.setAsideParts();
            EXPECT_NE(std::find(parts.begin(), parts.end(), "uploads"), parts.end());
        }
        // The next start finds the state whole, the set-aside files where they were.
        DemoRun again(folder);
        // The run above ended with its scope and wrote a whole state.json again, so the damage is
        // reported once and not at each start.
        EXPECT_EQ(again.message, "");
        EXPECT_EQ(again.post(2024)["love"], 2);
        EXPECT_EQ(again.teamStatus(), "1");
        EXPECT_FALSE(setAside().empty());
    }
}

// The counterpart of the test before: here state.json can be read, but it says something unusable
// about one section and there is no file to fall back on. That section must start from the demo
// files, with the reason given, without costing another section that is fine.
TEST_F(DemoStateTest, ASectionStateJsonCannotNameComesBackFromTheDemosFilesAlone)
{
    // The circle, liked, as the single-file layout kept it.
    const std::string circle = [&] {
        // Uses a folder of its own so that the folder under test stays untouched. The like makes
        // the document tell itself apart from the demo files: 2 if it was read back, 1 if not.
        DemoRun run(folder + "-probe");
        run.client.get("circle/love?id=2024");
        const std::string text = circleAsOneDocument(run);
        fs::remove_all(folder + "-probe");
        return text;
    }();
    struct Case {
        const char* name;
        std::string state;
        const char* why;
        // Whether the circle's document is usable in this case; it decides if post 2024 shows 2 or
        // 1 likes.
        bool circleBack;
    };
    // The first case keeps its sections inside state.json (version 1), the others name files
    // (version 2). A name such as "../state.json" leads out of the sections folder and must be
    // refused as an entry, not opened and then found to be damaged.
    const Case cases[] = {
        { "a section of the wrong shape", R"({"version":1,"sections":{"circle":)" + circle + R"(,"teams":{"teams":5}}})", "teams (it cannot be read in state.json", true },
        { "a section file that is not there", R"({"version":2,"sections":{"circle":{"file":"circle-0.json"}},"uploads":[]})", "circle (its file sections/circle-0.json is missing", false },
        { "a section file outside its folder", R"({"version":2,"sections":{"circle":{"file":"../state.json"}},"uploads":[]})", "circle (its entry in state.json cannot be read", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        // state.json is written by hand before any run has made the folder.
        fs::create_directories(folder);
        ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json", c.state));
        DemoRun run(folder);
        EXPECT_NE(run.message.find(c.why), std::string::npos) << run.message;
        EXPECT_NE(run.message.find("it starts from the demo's files"), std::string::npos) << run.message;
        EXPECT_EQ(run.post(2024)["love"], c.circleBack ? 2 : 1);
        // "0" in each case: either the teams' entry was the unusable one, or state.json had none.
        EXPECT_EQ(run.teamStatus(), "0");
    }
}

// Builds one folder with known older copies, keeps it as a master, and for each case damages one
// file in a fresh copy. The checks after the start then look at all sections: the damaged one goes
// back one step or to the demo files, and the others must not move.
TEST_F(DemoStateTest, EachDamagedSectionIsSetAsideAloneAndComesBackAsItsCopyBefore)
{
    // Two likes: the circle's section has its copy before (one like) beside it; the comments' log
    // holds two lines; the teams and the records one file each.
    {
        DemoRun run(folder);
        // The first request that saves, so every section gets its first file here, and the teams
        // and records are kept as they are before the changes below. Those become the older copies
        // to fall back on.
        run.client.get("circle/love?id=2024");
        run.client.post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } });
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "一" } });
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "二" } });
        run.client.post("userSkiingRecord/insert", { { "createTime", "2026-12-19 10:00:00" }, { "km", 3.5 }, { "time", 1800 } });
        // This like writes the circle a second time, so its copy before has the like of 2024 but
        // not this change. Post 2025 is already liked in the demo files, so the call takes it from
        // 2 to 1; a circle that came back from its copy shows 2 again.
        run.client.get("circle/love?id=2025");
    }
    // A master copy beside the folder: each case starts from the same files, whatever the runs of
    // the case before rewrote.
    const std::string kept = folder + "-kept";
    fs::remove_all(kept);
    fs::copy(folder, kept, fs::copy_options::recursive);
    // "flip" changes the lowest bit of the middle byte and leaves the length alone, so only a
    // check of the content can find it; "cut" keeps the first half; "remove" deletes the file. The
    // ASSERTs leave only this lambda, not the test.
    auto damage = [](const std::string& path, const std::string& how) {
        std::string bytes = storage::readWholeFile(path).value_or("");
        ASSERT_FALSE(bytes.empty()) << path;
        if (how == "flip")
            bytes[bytes.size() / 2] ^= 0x01;
        else if (how == "cut")
            bytes.resize(bytes.size() / 2);
        if (how == "remove")
            fs::remove(path);
        else
            ASSERT_TRUE(storage::writeFileAtomically(path, bytes));
    };
    struct Case {
        const char* section;
        const char* how;
        const char* why;
        const char* back; // what it comes back as
    };
    // The comments and the posts viewed have grown by log lines alone, so their file is still the
    // first one and has no older copy. They fall back to the demo files, while the circle, teams
    // and records have one earlier file each.
    const Case cases[] = {
        { "circle", "flip", "is damaged", "it is back as it was kept before" },
        { "circle", "remove", "is missing", "it is back as it was kept before" },
        { "teams", "cut", "is damaged", "it is back as it was kept before" }, // before the team was joined
        { "records", "flip", "is damaged", "it is back as it was kept before" }, // before the session
        { "circle-comments", "cut", "is damaged", "it starts from the demo's files" },
        { "circle-viewed", "flip", "is damaged", "it starts from the demo's files" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.how);
        fs::remove_all(folder);
        fs::copy(kept, folder, fs::copy_options::recursive);
        // Looked up after the copy, since the file's name comes from this folder's state.json.
        const std::string file = sectionPath(c.section);
        const std::string damagedName = fs::path(file).filename().string();
        damage(file, c.how);
        const std::string damaged = storage::readWholeFile(file).value_or("");
        {
            DemoRun run(folder);
            EXPECT_NE(run.message.find(std::string("was damaged: ") + c.section + " (its file sections/" + damagedName + " " + c.why), std::string::npos) << run.message;
            EXPECT_NE(run.message.find(c.back), std::string::npos) << run.message;
            // Compares the whole list, so a second section set aside along with the damaged one
            // fails here too.
            EXPECT_EQ(run.state.setAsideParts(), std::vector<std::string> { c.section });
            // Only that part is lost: the rest is as kept.
            const std::string section = c.section;
            EXPECT_EQ(run.post(2024)["love"], 2) << "liked before the copy before was written";
            EXPECT_EQ(run.post(2025)["love"], section == "circle" ? 2 : 1) << "the like taken back after it";
            // The copy before was written ahead of joinTeam, so teams alone goes back to "0".
            EXPECT_EQ(run.teamStatus(), section == "teams" ? "0" : "1");
            EXPECT_EQ(run.latestRecord()["createTime"] == "2026-12-19 10:00:00", section != "records");
            const auto comments = run.comments(2024);
            // With the comments' file damaged its log is not replayed on the demo's comments
            // either, so the last comment is not "二" in that case.
            EXPECT_EQ(!comments.empty() && comments.back()["content"] == "二", section != "circle-comments");
            // What was set aside is there as it was, never deleted.
            if (std::string(c.how) != "remove") {
                const auto aside = setAside();
                ASSERT_TRUE(aside.count(damagedName));
                EXPECT_EQ(aside.at(damagedName), damaged);
            }
        }
        DemoRun again(folder);
        // The run before saved what it had fallen back to, so this start has nothing left to
        // report; the older value stays, as the team's status below shows.
        EXPECT_EQ(again.message, "") << "what came back is kept whole";
        EXPECT_EQ(again.teamStatus(), std::string(c.section) == "teams" ? "0" : "1");
        if (std::string(c.how) != "remove") {
            EXPECT_FALSE(setAside().empty());
        }
    }
    fs::remove_all(kept);
}

// Damages the log while its section file stays whole. Each edit breaks another property of the
// lines: their content, their not repeating, their order, or their number as state.json has it.
// The lines ahead of the break must come back and those after it must not, even if they are intact
// themselves.
TEST_F(DemoStateTest, ALogKeepsItsLinesBeforeTheFirstBadOne)
{
    const std::vector<std::string> texts = { "一", "二", "三" };
    {
        DemoRun run(folder);
        run.client.post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } });
        for (const auto& text : texts)
            run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", text } });
    }
    const std::string kept = folder + "-kept";
    fs::remove_all(kept);
    fs::copy(folder, kept, fs::copy_options::recursive);
    // Keeps each line's newline, so joining the parts gives the log's bytes again: "1 x\n2 y\n"
    // splits into "1 x\n" and "2 y\n". Text after the last newline is dropped.
    auto lines = [](const std::string& log) {
        std::vector<std::string> out;
        std::string text = storage::readWholeFile(log).value_or("");
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(text.substr(at, end + 1 - at));
        return out;
    };
    struct Case {
        const char* name;
        // An empty function, made from nullptr in the last case, stands for removing the log; the
        // loop tests it with if (c.edit).
        std::function<std::vector<std::string>(std::vector<std::string>)> edit; // of the log's lines; nullopt: removed
        size_t keptComments; // of the three
        const char* why;
    };
    // Starting from 一, 二, 三: the edited line keeps its byte length in UTF-8, so a length check
    // would miss it. The repeated one gives 一, 二, 二, 三 and keeps two, dropping the good 三 as well.
    // Without 二 the second line carries number 3, so one is kept. The shortened log has only good
    // lines, and just the count of 3 in state.json shows the loss.
    const Case cases[] = {
        { "an edited line",
            [](std::vector<std::string> l) {
                l[1].replace(l[1].find("二"), std::string("二").size(), "贰");
                return l;
            },
            1, "line 2 was changed" },
        { "a repeated line (one comment twice)",
            [](std::vector<std::string> l) {
                l.insert(l.begin() + 2, l[1]);
                return l;
            },
            2, "line 3 repeats an earlier line" },
        { "a missing line",
            [](std::vector<std::string> l) {
                l.erase(l.begin() + 1);
                return l;
            },
            1, "line 2 is out of order" },
        { "a shorter log", [](std::vector<std::string> l) { return std::vector<std::string>(l.begin(), l.begin() + 2); }, 2, "it ends after line 2 of the 3 kept" },
        { "a missing log", nullptr, 0, "it is missing (it held 3 line(s))" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::copy(kept, folder, fs::copy_options::recursive);
        const std::string log = sectionPath("circle-comments", "log");
        std::string edited;
        if (c.edit) {
            for (const auto& line : c.edit(lines(log)))
                edited += line;
            ASSERT_TRUE(storage::writeFileAtomically(log, edited));
        } else {
            fs::remove(log);
        }
        {
            DemoRun run(folder);
            EXPECT_NE(run.message.find("circle-comments's log sections/" + fs::path(log).filename().string() + " (" + c.why), std::string::npos) << run.message;
            std::vector<std::string> shown;
            // Picks out the comments this test wrote, so any other comment on the post does not
            // disturb the comparison.
            for (const auto& comment : run.comments(2024))
                if (std::find(texts.begin(), texts.end(), comment.value("content", "")) != texts.end())
                    shown.push_back(comment["content"]);
            // Compares content and order with the first keptComments texts: with 2 it must be
            // exactly 一, 二.
            EXPECT_EQ(shown, std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.keptComments)));
            // A line replayed twice would bring the same id twice, which insert() reports by
            // returning false.
            std::set<int64_t> ids;
            for (const auto& comment : run.comments(2024))
                EXPECT_TRUE(ids.insert(comment["id"].get<int64_t>()).second) << "no comment twice: " << comment.dump();
            EXPECT_EQ(run.teamStatus(), "1") << "the rest as kept";
            if (c.edit) {
                const auto aside = setAside();
                ASSERT_TRUE(aside.count(fs::path(log).filename().string()));
                // The whole edited log is set aside, the lines that were used included, so nothing
                // the user had is gone from the disk.
                EXPECT_EQ(aside.at(fs::path(log).filename().string()), edited);
            }
            // The run goes on: a new comment gets an id of its own and is kept.
            EXPECT_EQ(run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "再来" } })["status"], 200);
        }
        // Checks that the log goes on properly after a repair: the comment added behind the kept
        // lines is read back and the start has nothing to report.
        DemoRun again(folder);
        EXPECT_EQ(again.message, "");
        EXPECT_EQ(again.comments(2024).back()["content"], "再来");
    }
    fs::remove_all(kept);
}

// The saved form marks the server's address with a text of its own, and a user can type that same
// text. These comments begin with the mark, hold it in the middle or hold it twice; each must come
// back as typed and not turned into the new run's address.
TEST_F(DemoStateTest, TextsThatLookLikeTheServersAddressComeBackAsTheyStand)
{
    const std::vector<std::string> texts = { "价格见demo-server-root:/x", "demo-server-root:/y", "demo-server-text:z", "demo-server-root:/a,demo-server-root:/b" };
    std::string address;
    {
        DemoRun run(folder);
        for (const auto& text : texts)
            EXPECT_EQ(run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", text } })["status"], 200);
        // The server's own address in a text is the user's: only a whole address follows the server.
        address = "见" + run.server.baseUrl() + "/x";
        // The address is in the middle of a sentence, so it must still be the first run's address
        // in the next run, even if the port has changed.
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", address } });
    }
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    std::vector<std::string> read;
    for (const auto& comment : again.comments(2024))
        read.push_back(comment.value("content", ""));
    for (const auto& text : texts)
        EXPECT_NE(std::find(read.begin(), read.end(), text), read.end()) << text;
    EXPECT_NE(std::find(read.begin(), read.end(), address), read.end()) << address;
}

// Stops a save at two points, once before and once after state.json is replaced, and starts again.
// The replacement is the single moment at which the new state counts: before it the old picture
// and comment must be whole, after it the new ones, and never a mix.
TEST_F(DemoStateTest, AKillAtAnyStepOfASaveLeavesTheLastStateOrTheOneBeforeWhole)
{
    // Different letters and lengths, so a mixture of both versions would match neither.
    const std::string before(500, 'a'), after(700, 'b');
    for (const auto step : { devserver::DemoState::SaveStep::FilesWritten, devserver::DemoState::SaveStep::StateReplaced }) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove_all(folder);
        {
            DemoRun run(folder);
            run.server.putObject("/uploads/a.png", "image/png", before);
            run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "一" } });
        }
        {
            DemoRun run(folder);
            // The hook returns false at the chosen step, which ends the save there. It stays set,
            // so the save at this run's stop ends at the same step and cannot complete what the
            // request's save left undone.
            run.state.setSaveStepHook([step](devserver::DemoState::SaveStep at) { return at != step; });
            // The same path again with other bytes, and a comment: the save stops after `step`.
            run.server.putObject("/uploads/a.png", "image/png", after);
            run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "二" } });
        }
        DemoRun again(folder);
        EXPECT_EQ(again.message, "") << "no upload is lost";
        // With FilesWritten the new files exist but state.json still names the old ones; with
        // StateReplaced it already names the new.
        const bool replaced = step == devserver::DemoState::SaveStep::StateReplaced;
        EXPECT_EQ(again.server.object("/uploads/a.png").value_or(""), replaced ? after : before);
        const auto comments = again.comments(2024);
        ASSERT_FALSE(comments.empty());
        EXPECT_EQ(comments.back()["content"], replaced ? "二" : "一");
        // What the stopped save left that the state does not name is gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/uploads"), fs::directory_iterator()), 1);
        const auto named = namedFiles();
        for (const char* place : { "/uploads", "/sections" })
            for (const auto& file : fs::directory_iterator(folder + place))
                EXPECT_TRUE(named.count(file.path().filename().string())) << file.path();
    }
}

// Makes saving fail in two ways: first state.json cannot be replaced at all, then the save stops
// after its files are written. Each time the change must be answered with 500 and taken back in
// memory, while reads go on. The second start then proves that no refused change reached the kept
// state.
TEST_F(DemoStateTest, AChangeWhoseSaveFailsIsUndoneAndReadsAreAnswered)
{
    const nlohmann::json page = { { "page", 1 }, { "size", 10 }, { "data", { { "type", 1 } } } };
    auto comment = [](DemoRun& run, const std::string& text) {
        return run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", text } })["status"];
    };
    auto shows = [](DemoRun& run, const std::string& text) {
        for (const auto& c : run.comments(2024))
            if (c["content"] == text)
                return true;
        return false;
    };
    // Sends a real PUT, so the upload goes through the server's request handling and gets an HTTP
    // status; putObject() would bypass that. The client is local and its callback writes to a
    // local, so the loop is pumped here until the reply is in. 0 means that no reply came.
    auto upload = [](DemoRun& run, const std::string& path, const std::string& bytes = "picture") {
        net::HttpRequest put;
        put.method = "PUT";
        put.url = run.server.baseUrl() + path;
        put.body = bytes;
        std::optional<net::HttpResult> stored;
        net::HttpClient http;
        http.send(put, [&](net::HttpResult r) { stored = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return stored.has_value(); }, 20));
        return stored ? stored->response.status : 0;
    };
    {
        DemoRun run(folder);
        run.client.get("circle/love?id=2024");
        EXPECT_EQ(comment(run, "一"), 200);
        ASSERT_EQ(upload(run, "/uploads/a.png"), 200);
        // state.json cannot be replaced while a folder stands in its place (as on a full disk).
        fs::rename(run.state.stateFile(), folder + "/kept.json");
        fs::create_directory(run.state.stateFile());
        const nlohmann::json session = { { "createTime", "2026-12-19 10:00:00" }, { "km", 3.5 }, { "time", 1800 } };
        const auto refused = run.client.post("userSkiingRecord/insert", session);
        // The status inside the JSON reply, which the app reads, unlike the uploads below, where
        // the HTTP status itself is checked.
        EXPECT_EQ(refused["status"], 500);
        EXPECT_EQ(refused["msg"], "服务器未能保存，请稍后重试");
        EXPECT_EQ(comment(run, "二"), 500);
        // The post is liked already, so this call would take it from 2 to 1. Undone, it must read
        // 2 again.
        EXPECT_EQ(run.client.get("circle/love?id=2024")["status"], 500);
        // An upload is answered by its HTTP status, and is not there after.
        EXPECT_EQ(upload(run, "/uploads/b.png"), 500);
        EXPECT_FALSE(run.server.object("/uploads/b.png"));
        // Replacing an existing upload is the harder case: undoing it means putting the old bytes
        // back, not just removing the new ones.
        EXPECT_EQ(upload(run, "/uploads/a.png", "another picture"), 500);
        EXPECT_EQ(run.server.object("/uploads/a.png").value_or(""), "picture") << "the one kept";
        // What was answered "not saved" was undone: the reads, answered as ever, do not show it.
        EXPECT_EQ(run.client.post("circle/find", page)["status"], 200);
        EXPECT_EQ(run.post(2024)["love"], 2) << "liked once, the second time undone";
        EXPECT_FALSE(shows(run, "二"));
        EXPECT_TRUE(shows(run, "一"));
        EXPECT_NE(run.latestRecord()["createTime"], "2026-12-19 10:00:00");
        // A comment whose line went into the log before the save failed is undone too, and
        // the line is not read at the next start.
        fs::remove(run.state.stateFile());
        // The folder standing in the way was empty, so remove() could delete it, and the last good
        // state.json returns to its place. Without this the next part would fail for the old
        // reason and not at the hook.
        fs::rename(folder + "/kept.json", run.state.stateFile());
        run.state.setSaveStepHook([](devserver::DemoState::SaveStep step) { return step != devserver::DemoState::SaveStep::FilesWritten; });
        EXPECT_EQ(comment(run, "三"), 500);
        EXPECT_FALSE(shows(run, "三"));
        // Shows that the refused line really is in the log. What keeps it from being read is the
        // count in state.json, which was not replaced and does not include it.
        EXPECT_NE(storage::readWholeFile(sectionPath("circle-comments", "log")).value_or("").find("三"), std::string::npos);
        // Without the hook saves run to their end again, both for the next comment and at this
        // run's stop.
        run.state.setSaveStepHook(nullptr);
        // Once the state can be written, a change is kept; the refused ones never come back.
        EXPECT_EQ(comment(run, "四"), 200);
    }
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(again.post(2024)["love"], 2);
    EXPECT_TRUE(shows(again, "一"));
    EXPECT_TRUE(shows(again, "四"));
    // "二" was refused before state.json could be replaced and "三" after its line was written;
    // neither way may bring a comment back.
    for (const char* refused : { "二", "三" })
        EXPECT_FALSE(shows(again, refused)) << refused;
    EXPECT_NE(again.latestRecord()["createTime"], "2026-12-19 10:00:00");
    EXPECT_FALSE(again.server.object("/uploads/b.png"));
    EXPECT_EQ(again.server.object("/uploads/a.png").value_or(""), "picture");
}

// Adds a section that throws bad_alloc when asked for its document, to see that the exception ends
// in the same answer and undo as a failed write, instead of escaping from the request.
TEST_F(DemoStateTest, AnAllocationFailureUnderASaveIsAnswered500AndUndone)
{
    DemoRun run(folder);
    run.client.get("circle/love?id=2024");
    // A section whose document cannot be made for want of memory, once.
    bool failNext = false;
    // The section's last callback returns this number, so raising it marks the section as changed.
    // Otherwise the save could keep the earlier document and never call the lambda that throws.
    uint64_t changes = 0;
    run.state.add(
        "starved",
        [&]() -> nlohmann::json {
            if (failNext) {
                // Cleared before the throw, so exactly one save fails and the request after it can
                // succeed.
                failNext = false;
                throw std::bad_alloc();
            }
            return { { "n", changes } };
        },
        [](const nlohmann::json&, bool) { return true; }, [&] { return changes; });
    // Saves the new section once while nothing fails, so that the next save asks for it only
    // because of the raised count.
    run.client.post("user/getUserTeam");
    ++changes;
    failNext = true;
    // The post stands at 2 after the first like. This call would make it 1, but the save fails and
    // it goes back to 2; the repeated call further down then takes it to 1 and is kept.
    const auto refused = run.client.get("circle/love?id=2024");
    EXPECT_EQ(refused["status"], 500);
    EXPECT_EQ(refused["msg"], "服务器未能保存，请稍后重试");
    EXPECT_EQ(run.post(2024)["love"], 2) << "the like taken back is undone";
    EXPECT_EQ(run.client.get("circle/love?id=2024")["status"], 200) << "the next request is saved";
    EXPECT_EQ(run.post(2024)["love"], 1);
}

// Works by comparing file names: a section written again gets a new name, so the set of names
// tells which sections a request wrote and which old files went.
TEST_F(DemoStateTest, ARequestWritesOnlyTheSectionsItChanged)
{
    DemoRun run(folder);
    // The first request that saves; it writes every section, so the comparisons below start from a
    // complete folder.
    run.client.post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } });
    auto files = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder + "/sections"))
            names.insert(entry.path().filename().string());
        return names;
    };
    const auto first = files();
    const auto written = fs::last_write_time(run.state.stateFile());
    run.client.post("circle/find", { { "page", 1 }, { "size", 10 }, { "data", { { "type", 1 } } } });
    run.client.get("circle/commentsFind?id=2024");
    EXPECT_EQ(files(), first);
    EXPECT_EQ(fs::last_write_time(run.state.stateFile()), written) << "a page read writes nothing";
    run.client.get("circle/love?id=2024");
    // What a has and b lacks. set_difference needs sorted input, which std::set gives.
    auto difference = [](const std::set<std::string>& a, const std::set<std::string>& b) {
        std::vector<std::string> out;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
        return out;
    };
    // A new file of the circle; the one before stays beside it as its copy before...
    const auto second = files();
    ASSERT_EQ(difference(second, first).size(), 1u);
    // rfind(text, 0) looks at position 0 alone, so a result of 0 means that the name starts with
    // "circle-".
    EXPECT_EQ(difference(second, first)[0].rfind("circle-", 0), 0u);
    EXPECT_TRUE(difference(first, second).empty());
    // ...until the next one: then the one before that goes.
    run.client.get("circle/love?id=2025");
    const auto third = files();
    // Calling the circle's files A, B and C: the first set has A, the second A and B, the third B
    // and C. One file is new (C) and one gone (A); the check against the first set shows that it
    // was the oldest and not B, which is now the copy before.
    ASSERT_EQ(difference(third, second).size(), 1u);
    ASSERT_EQ(difference(second, third).size(), 1u);
    EXPECT_EQ(difference(second, third)[0], difference(first, third).at(0));
    EXPECT_EQ(difference(second, third)[0].rfind("circle-", 0), 0u);
}

// A save writing many sections' files flushes each new file, then their folder once, then
// state.json (and its folder) that names them: never a flush of the folder for each file.
TEST_F(DemoStateTest, ASaveFlushesItsNewFilesTogetherBeforeStateJsonNamesThem)
{
    DemoRun run(folder);
    // The counter belongs to the thread, so save() is called directly here: its flushes then
    // happen on the test's own thread.
    const uint64_t syncs = storage::syncsOnThisThread();
    ASSERT_TRUE(run.state.save()); // the first: every section is written
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder + "/sections"))
        files += entry.is_regular_file();
    ASSERT_GE(files, 3u);
    // One flush for each section file, one for their folder, and two for state.json and its
    // folder. With five files that is 5 + 1 + 2 = 8; flushing the folder for each file would give
    // 12.
    EXPECT_EQ(storage::syncsOnThisThread() - syncs, files + 1 + 2);
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
}

TEST_F(DemoStateTest, AStateOverItsBoundIsNotWritten)
{
    DemoRun run(folder);
    // Puts a post whose text alone has as many bytes as the bound into the circle, so the document
    // is over it with its other fields. It goes in through restoreState() and not by a request, so
    // nothing is saved until save() is called below.
    auto circle = run.circle->saveState();
    circle["posts"].push_back({ { "id", 99999 }, { "type", "1" }, { "title", "长" }, { "text", std::string(devserver::DemoState::kMostStateBytes, 'x') } });
    ASSERT_TRUE(run.circle->restoreState(circle));
    std::string error;
    EXPECT_FALSE(run.state.save(&error));
    EXPECT_NE(error.find("more than the 16 MB"), std::string::npos) << error;
    // The folder was empty before, so no state.json may appear: the size has to be found before
    // anything is put in its place.
    EXPECT_FALSE(fs::exists(run.state.stateFile()));
}

// Writes a version 1 folder by hand, with the circle inside state.json and an upload entry without
// a "file" key. The run must find the upload's file from its path, and its first save must turn
// the folder into version 4, which the last run then reads.
TEST_F(DemoStateTest, AStateOfTheSingleFileLayoutIsReadAndReplaced)
{
    // As an earlier run kept it: the sections in state.json, the server's address marked, each
    // upload in a file named by its path's bytes.
    const std::string circle = [&] {
        DemoRun run(folder + "-probe");
        run.client.get("circle/love?id=2024");
        // The post needs only the address of a picture, so no upload is made in this probe; the
        // file itself is written by hand below.
        run.client.post("circle/insert", { { "type", 1 }, { "title", "旧帖" }, { "text", "正文" }, { "content", run.server.baseUrl() + "/uploads/a.png" }, { "cover", run.server.baseUrl() + "/uploads/a.png" } });
        const std::string text = circleAsOneDocument(run);
        fs::remove_all(folder + "-probe");
        return text;
    }();
    fs::create_directories(folder + "/uploads");
    // Four bytes, matching the size of 4 in the upload's entry.
    ASSERT_TRUE(storage::writeFileAtomically(folder + "/uploads/2f75706c6f6164732f612e706e67.bin", "png!"));
    ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json",
        R"({"version":1,"sections":{"circle":)" + circle + R"(},"uploads":[{"path":"/uploads/a.png","contentType":"image/png","size":4}]})"));
    {
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(run.post(2024)["love"], 2);
        EXPECT_EQ(run.post(2026)["cover"], run.server.baseUrl() + "/uploads/a.png");
        EXPECT_EQ(run.server.object("/uploads/a.png").value_or(""), "png!");
        run.client.post("user/getUserTeam");
    }
    EXPECT_EQ(keptState().value("version", 0), 4);
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(again.post(2024)["love"], 2);
    EXPECT_EQ(again.server.object("/uploads/a.png").value_or(""), "png!");
}

TEST_F(DemoStateTest, ARunWithFewerServicesLeavesTheFilesOfTheOthers)
{
    // The folder holds teams, records and uploads too, none of which the next state knows about.
    changeEverything();
    {
        // A run with the circle alone and no uploads reads the state and writes nothing.
        auto circle = devserver::CircleService::create(demoFile("circle.json"));
        // Has the circle's sections and no server, so no watch() and no save(). Loading clears
        // away files that state.json does not name, as the test of the stopped save shows; files
        // of sections or uploads that this state merely has not registered must not be taken for
        // such leftovers. The full run afterwards would miss them.
        devserver::DemoState state(folder);
        circle->keepIn(state);
        EXPECT_EQ(state.load(), "");
    }
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(again.teamStatus(), "1");
    EXPECT_EQ(again.server.object("/uploads/a.png").value_or("").size(), 1008u);
}

// Turns a current folder into a version 2 one: the circle's document in one file, and the sections
// for comments and viewed posts taken out of state.json because that document holds them. Runs
// must split it up again without losing anything.
TEST_F(DemoStateTest, AFolderOfTheSectionFilesLayoutComesBackWhole)
{
    // As the run before the circle's sections kept it: the circle whole in one section file.
    changeEverything();
    {
        DemoRun run(folder);
        // Opens post 2025 ("type" carries the post's id here), so that the document also holds a
        // viewed post to look for later.
        run.client.post("circle/findOne", { { "type", "2025" } });
        auto kept = keptState();
        ASSERT_TRUE(storage::writeFileAtomically(folder + "/sections/circle-earlier.json", circleAsOneDocument(run)));
        kept["version"] = 2;
        kept["sections"]["circle"] = { { "file", "circle-earlier.json" } };
        kept["sections"].erase("circle-comments");
        kept["sections"].erase("circle-viewed");
        // Without this the run's destructor would save and overwrite the state.json written by
        // hand. The server is stopped first for the same reason: no request may save in between.
        run.saveAtStop = false;
        run.server.stop();
        ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json", kept.dump()));
    }
    // The first round reads the old layout, the second what the first round wrote; both must show
    // the same.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(run.post(2024)["love"], 2);
        ASSERT_FALSE(run.comments(2024).empty());
        EXPECT_EQ(run.comments(2024).back()["content"], "好雪！");
        EXPECT_EQ(run.client.post("circle/findRecord", { { "page", 1 }, { "size", 10 } })["data"]["list"][0]["id"], 2025);
        EXPECT_EQ(run.teamStatus(), "1");
        EXPECT_EQ(run.server.object("/uploads/a.png").value_or("").size(), 1008u);
        // The first request writes the state in this layout; the earlier file goes.
        run.client.post("user/getUserTeam");
        EXPECT_EQ(keptState().value("version", 0), 4);
        EXPECT_FALSE(fs::exists(folder + "/sections/circle-earlier.json"));
    }
}

// Rewrites the state as version 3, whose log lines have no number in front, and checks that both
// old comments are read, that a new one can be added, and that the following start reads all
// three.
TEST_F(DemoStateTest, AFolderOfTheJournalLayoutWithUnnumberedLinesComesBackWhole)
{
    auto comment = [](DemoRun& run, const std::string& text) {
        return run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", text } })["status"];
    };
    auto texts = [](DemoRun& run) {
        std::vector<std::string> out;
        for (const auto& c : run.comments(2024))
            out.push_back(c["content"]);
        return out;
    };
    {
        DemoRun run(folder);
        run.client.get("circle/love?id=2024");
        EXPECT_EQ(comment(run, "一"), 200);
        EXPECT_EQ(comment(run, "二"), 200);
    }
    // As the runs before the logs' lines were numbered kept it: no counts, no copies before, a
    // line the additions alone.
    auto kept = keptState();
    kept["version"] = 3;
    for (auto& [name, entry] : kept["sections"].items()) {
        // The count has to go with the numbers: an entry that still had "lines" would not be what
        // that layout wrote.
        entry.erase("lines");
        entry.erase("previous");
    }
    const std::string log = sectionPath("circle-comments", "log");
    std::string unnumbered, text = storage::readWholeFile(log).value_or("");
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        // A line is a number, a second field and the additions, parted by spaces; the additions
        // begin after the second space. For "1 ab [x]\n" the spaces are at 1 and 4, so the payload
        // starts at 5 and "[x]\n" is copied, newline included.
        const size_t payload = text.find(' ', text.find(' ', at) + 1) + 1;
        unnumbered += text.substr(payload, end + 1 - payload);
    }
    // Checks the stripping itself: if the line's form changed, the test would stop here instead of
    // feeding the run a wrong log.
    ASSERT_EQ(unnumbered.rfind("[{\"comments\"", 0), 0u) << unnumbered;
    ASSERT_TRUE(storage::writeFileAtomically(log, unnumbered));
    ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json", kept.dump()));
    {
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(run.post(2024)["love"], 2);
        auto shown = texts(run);
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()), (std::vector<std::string> { "一", "二" }));
        EXPECT_EQ(comment(run, "三"), 200);
        // Checked while the run is still alive, so it is the comment's own save, not the one at
        // the stop, that moved the folder to version 4.
        EXPECT_EQ(keptState().value("version", 0), 4);
    }
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    const auto shown = texts(again);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()), (std::vector<std::string> { "一", "二", "三" }));
}

// Follows two kinds of change through four runs. A comment is written at once, as one log line and
// a new count. An opened post is held in memory until some other change is saved or the server
// stops, so a kill in between loses it.
TEST_F(DemoStateTest, ACommentIsALineAtTheEndOfItsLogAndOpeningAPostWritesNothing)
{
    auto comment = [](DemoRun& run, const std::string& text) {
        return run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", text } })["status"];
    };
    // The ids of the opened posts as the server lists them, the latest opened first.
    auto opened = [](DemoRun& run) {
        std::vector<int64_t> ids;
        const auto reply = run.client.post("circle/findRecord", { { "page", 1 }, { "size", 10 } });
        for (const auto& post : reply["data"]["list"])
            ids.push_back(post["id"].get<int64_t>());
        return ids;
    };
    std::vector<int64_t> before;
    {
        DemoRun run(folder);
        before = opened(run);
        run.client.get("circle/love?id=2024"); // the state written whole
        const std::string state = storage::readWholeFile(folder + "/state.json").value_or("");
        const std::string comments = storage::readWholeFile(sectionPath("circle-comments")).value_or("");
        for (const char* text : { "一", "二", "三" })
            EXPECT_EQ(comment(run, text), 200);
        // Three lines at the end of the comments' log, each with its number, and nothing else
        // written but state.json's count of them.
        const auto log = storage::readWholeFile(sectionPath("circle-comments", "log")).value_or("");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
        EXPECT_EQ(log.rfind("1 ", 0), 0u) << log;
        EXPECT_NE(log.find("\n3 "), std::string::npos) << log;
        EXPECT_NE(log.find("\"三\""), std::string::npos);
        // The expected state is the old one with one number changed. Comparing whole documents
        // shows that no section got a new file, since that would change a name in it.
        auto counted = nlohmann::json::parse(state);
        counted["sections"]["circle-comments"]["lines"] = 3;
        EXPECT_EQ(keptState(), counted);
        EXPECT_EQ(storage::readWholeFile(sectionPath("circle-comments")).value_or(""), comments);
        const std::string stateNow = storage::readWholeFile(folder + "/state.json").value_or("");
        // Opening posts is a read: nothing is written for it...
        const auto files = namedFiles();
        run.client.post("circle/findOne", { { "type", "2025" } });
        run.client.post("circle/findOne", { { "type", "2024" } });
        // Compares the bytes and not the file's time, so even a rewrite with other content at the
        // same instant would be seen.
        EXPECT_EQ(storage::readWholeFile(folder + "/state.json").value_or(""), stateNow);
        EXPECT_EQ(storage::readWholeFile(sectionPath("circle-comments", "log")).value_or(""), log);
        // state.json already names this log although no line has been written to it. If the entry
        // had no log, the path would be the sections folder, which exists, and this check would
        // fail.
        EXPECT_FALSE(fs::exists(sectionPath("circle-viewed", "log")));
        run.saveAtStop = false; // ...so a kill now loses the posts opened since the last write
    }
    {
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        const auto comments = run.comments(2024);
        ASSERT_GE(comments.size(), 3u);
        EXPECT_EQ(comments[comments.size() - 3]["content"], "一");
        EXPECT_EQ(comments.back()["content"], "三");
        // The two posts opened before the kill are missing, so the list is the one from the very
        // beginning.
        EXPECT_EQ(opened(run), before);
        // ...which are kept with the next write (a line of their own log) and at a stop.
        run.client.post("circle/findOne", { { "type", "2025" } });
        run.client.post("circle/findOne", { { "type", "2024" } });
        EXPECT_EQ(comment(run, "四"), 200);
        // The comment's save took the two waiting posts with it, which creates the log that was
        // missing above.
        EXPECT_TRUE(fs::exists(sectionPath("circle-viewed", "log")));
        run.saveAtStop = false;
    }
    {
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        ASSERT_GE(opened(run).size(), 2u);
        // 2025 was opened first and 2024 after it, so 2024 leads the list.
        EXPECT_EQ(opened(run)[0], 2024);
        EXPECT_EQ(opened(run)[1], 2025);
        EXPECT_EQ(run.comments(2024).back()["content"], "四");
        // No change follows this, so only the save at the run's stop can keep it; saveAtStop is
        // left on here for that reason.
        run.client.post("circle/findOne", { { "type", "2025" } });
    }
    DemoRun again(folder);
    EXPECT_EQ(opened(again)[0], 2025) << "kept when the server stopped";
    // Three comments more with ids of their own.
    std::set<int64_t> ids;
    for (const auto& c : again.comments(2024))
        EXPECT_TRUE(ids.insert(c["id"].get<int64_t>()).second) << c.dump();
}

// Three states of one log, one after the other: a tail without its newline, which is ignored
// without a message; a log grown so far that it is folded into a new file; and a complete line
// that was edited, which is reported as damage.
TEST_F(DemoStateTest, ALogLineCutShortByAKillIsNotThereAndALogOutgrowingItsFileIsFolded)
{
    {
        DemoRun run(folder);
        run.client.get("circle/love?id=2024");
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "整行" } });
    }
    // A kill in the middle of the next line's write.
    const std::string log = sectionPath("circle-comments", "log");
    const std::string whole = storage::readWholeFile(log).value_or("");
    ASSERT_FALSE(whole.empty());
    {
        // Appends a piece of a line with no newline at its end, behind the one complete line that
        // state.json counts.
        std::ofstream out(log, std::ios::app);
        out << R"([{"comments":{"id":999,"circleId":2024,"superiorId":0,"content":"半)";
    }
    {
        DemoRun run(folder);
        // No message, unlike an edited line: a cut tail was never part of a finished save, so
        // nothing the user was told is kept has been lost.
        EXPECT_EQ(run.message, "");
        EXPECT_EQ(run.comments(2024).back()["content"], "整行");
        // The next line is not joined to the cut one.
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "下一行" } });
        // Comments up to twice the kept file (and past the least log): the log is folded into a new file and starts again.
        const size_t file = fs::file_size(sectionPath("circle-comments"));
        const std::string firstLog = sectionPath("circle-comments", "log");
        // The path is read anew each time round, and the loop ends once state.json names another
        // log. The limit of 100 comments, over 20000 bytes of text, keeps a log that is never
        // folded from looping on; the check after the loop then fails.
        for (int i = 0; i < 100 && sectionPath("circle-comments", "log") == firstLog; ++i)
            run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "第" + std::to_string(i) + "条：" + std::string(200, 'x') } });
        EXPECT_NE(sectionPath("circle-comments", "log"), firstLog);
        // The new file has taken in the comments that were in the log, so it must be larger than
        // the one before.
        EXPECT_GT(fs::file_size(sectionPath("circle-comments")), file);
        EXPECT_EQ(folder + "/sections/" + keptState()["sections"]["circle-comments"]["previous"].value("log", ""), firstLog)
            << "the folded log stays with its file as the copy before";
        EXPECT_TRUE(fs::exists(firstLog));
        // Gives the new log a last line after the fold; the edit further down changes exactly this
        // one.
        run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "最后" } });
    }
    {
        DemoRun again(folder);
        EXPECT_EQ(again.message, "");
        std::vector<std::string> texts;
        for (const auto& c : again.comments(2024))
            texts.push_back(c["content"]);
        // Exactly once: a comment that was in both the folded file and a log replayed over it
        // would count as two.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "整行"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "下一行"), 1);
        EXPECT_EQ(texts.back(), "最后");
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "半"), texts.end());
    }
    // A whole line that is not one a save wrote (the last one, edited): the lines before it
    // come back, it is set aside, and the user is told.
    {
        const std::string path = sectionPath("circle-comments", "log");
        std::string text = storage::readWholeFile(path).value_or("");
        // Takes the last occurrence, so it is the newest line that is edited. The replacement has
        // the same length in UTF-8, so the line still looks complete.
        const size_t at = text.rfind("最后");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("最后").size(), "最多");
        ASSERT_TRUE(storage::writeFileAtomically(path, text));
    }
    DemoRun damaged(folder);
    EXPECT_NE(damaged.message.find("circle-comments's log"), std::string::npos) << damaged.message;
    EXPECT_NE(damaged.message.find("was changed; the lines before it are kept"), std::string::npos) << damaged.message;
    std::vector<std::string> texts;
    for (const auto& c : damaged.comments(2024))
        texts.push_back(c["content"]);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "下一行"), 1);
    // Neither the original nor the edited text may show: a line that fails its check is dropped
    // whole, not shown as it was found.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "最后") + std::count(texts.begin(), texts.end(), "最多"), 0);
}

// Both states live in this one process, so the lock has to tell one holder from another and not
// merely one process from another. Each path is tried while the first still holds it.
TEST_F(DemoStateTest, ASecondProgramOnTheSameStateIsRefusedWhateverPathLeadsThere)
{
    devserver::DemoState first(folder);
    ASSERT_TRUE(first.lock());
    // The same folder, by its name, with a trailing slash, and through a symlinked data folder's
    // demo-server/: the lock is on the folder itself, no file beside it that could be removed.
    const std::string other = folder + "-other";
    fs::remove_all(other);
    fs::create_directories(other);
    // A second way to the same folder. Comparing path texts would miss it; the lock must hold on
    // what the path leads to.
    fs::create_directory_symlink(folder, other + "/demo-server");
    for (const std::string& path : { folder, folder + "/", other + "/demo-server" }) {
        SCOPED_TRACE(path);
        devserver::DemoState second(path);
        std::string error;
        EXPECT_FALSE(second.lock(&error));
        EXPECT_NE(error.find("is in use by another firnaApp"), std::string::npos) << error;
    }
    {
        devserver::DemoState second(other + "/demo-server");
        std::string error;
        second.lock(&error);
        EXPECT_NE(error.find("(" + fs::canonical(folder).string() + ")"), std::string::npos) << "names the folder it leads to: " << error;
    }
    // Gone with the program that held it.
    {
        // The folder does not exist yet, so lock() must also work on a first start. The scope ends
        // right after, and the lock has to go with the object, or the state created next on the
        // same path would be refused.
        devserver::DemoState gone(other + "/x");
        ASSERT_TRUE(gone.lock());
    }
    devserver::DemoState again(other + "/x");
    EXPECT_TRUE(again.lock());
    fs::remove_all(other);
}
}
