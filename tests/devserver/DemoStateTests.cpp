// The demo server's state kept in a folder: what a run changed comes back at the next start, all
// of it or (from a damaged file, set aside) none of it.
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

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string demoFile(const std::string& path) { return storage::readWholeFile(devserver::DevServer::demoDir() + "/" + path).value_or(""); }

// One run of the demo server on a kept folder: its services from the demo files, then what the
// folder kept.
struct DemoRun {
    explicit DemoRun(const std::string& folder)
        : state(folder)
    {
        EXPECT_TRUE(server.start());
        teams = devserver::TeamService::create(demoFile("teams.json"));
        circle = devserver::CircleService::create(demoFile("circle.json"));
        records = devserver::SkiRecordService::create(demoFile("app/userSkiingRecord/find.json"), demoFile("app/userSkiing/getUserSkiing.json"));
        EXPECT_TRUE(teams && circle && records);
        teams->install(server);
        circle->install(server);
        records->install(server);
        state.add(
            "teams", [t = teams] { return t->saveState(); }, [t = teams](const nlohmann::json& s, bool apply) { return t->restoreState(s, apply); });
        state.add(
            "circle", [c = circle] { return c->saveState(); }, [c = circle](const nlohmann::json& s, bool apply) { return c->restoreState(s, apply); });
        state.add(
            "records", [r = records] { return r->saveState(); }, [r = records](const nlohmann::json& s, bool apply) { return r->restoreState(s, apply); });
        state.keepUploads(server);
        message = state.load();
        state.watch(server);
    }

    // The server stops first: no request reaches the state being destroyed.
    ~DemoRun() { server.stop(); }

    nlohmann::json post(int64_t id)
    {
        const auto feed = client.post("circle/find", { { "page", 1 }, { "size", 100 }, { "data", { { "type", 1 } } } });
        for (const auto& p : feed["data"]["list"])
            if (p["id"] == id)
                return p;
        return nullptr;
    }
    std::string teamStatus() { return client.post("user/getUserTeam")["data"].value("status", ""); }
    nlohmann::json comments(int64_t id) { return client.get("circle/commentsFind?id=" + std::to_string(id))["data"]; }
    nlohmann::json latestRecord() { return client.post("userSkiingRecord/find", { { "page", 1 }, { "size", 1 } })["data"]["list"][0]; }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
    std::shared_ptr<devserver::TeamService> teams;
    std::shared_ptr<devserver::CircleService> circle;
    std::shared_ptr<devserver::SkiRecordService> records;
    devserver::DemoState state;
    std::string message;
};

class DemoStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = (fs::temp_directory_path() / ("demo-state-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())).string();
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A run that likes post 2024, comments on it, joins team 204812, records a session and
    // uploads a picture.
    void changeEverything()
    {
        DemoRun run(folder);
        EXPECT_EQ(run.message, "");
        ASSERT_EQ(run.post(2024)["love"], 1);
        run.client.get("circle/love?id=2024");
        EXPECT_EQ(run.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "好雪！" } })["status"], 200);
        EXPECT_EQ(run.client.post("helmetTeam/joinTeam", { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "KV-0007" } })["status"], 200);
        EXPECT_EQ(run.client.post("userSkiingRecord/insert", { { "createTime", "2026-12-19 10:00:00" }, { "km", 3.5 }, { "time", 1800 } })["status"], 200);
        run.server.putObject("/uploads/a.png", "image/png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, 'x'));
        EXPECT_EQ(run.client.post("circle/insert", { { "type", 1 }, { "title", "新帖" }, { "text", "正文" }, { "content", run.server.baseUrl() + "/uploads/a.png" }, { "cover", run.server.baseUrl() + "/uploads/a.png" } })["status"], 200);
        run.client.post("user/getUserTeam"); // any request to the app's paths keeps the state
    }

    std::string folder;
};

TEST_F(DemoStateTest, ALikeACommentATeamAndASessionSurviveARestart)
{
    changeEverything();
    DemoRun again(folder);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(again.post(2024)["love"], 2);
    EXPECT_EQ(again.post(2024)["thumbs"], 12);
    const auto comments = again.comments(2024);
    ASSERT_FALSE(comments.empty());
    EXPECT_EQ(comments.back()["content"], "好雪！");
    EXPECT_EQ(again.teamStatus(), "1");
    EXPECT_EQ(again.latestRecord()["createTime"], "2026-12-19 10:00:00");
    EXPECT_EQ(again.server.object("/uploads/a.png").value_or("").size(), 1008u);
    EXPECT_EQ(again.server.objectContentType("/uploads/a.png").value_or(""), "image/png");
    // The published post's picture is at this run's server, whatever its port.
    EXPECT_EQ(again.post(2026)["cover"], again.server.baseUrl() + "/uploads/a.png");

    // A third run goes on from the second: a comment made now gets an id of its own.
    again.client.post("circle/commentsInsert", { { "circleId", 2024 }, { "superiorId", 0 }, { "content", "再来" } });
    DemoRun third(folder);
    const auto later = third.comments(2024);
    ASSERT_GE(later.size(), 2u);
    EXPECT_NE(later[later.size() - 1]["id"], later[later.size() - 2]["id"]);

    // A fresh start in the same folder begins from the demo files.
    ASSERT_TRUE(devserver::DemoState::clear(folder + "/x")); // a folder that is not there is fine
    ASSERT_TRUE(devserver::DemoState::clear(folder));
    DemoRun fresh(folder);
    EXPECT_EQ(fresh.post(2024)["love"], 1);
    EXPECT_EQ(fresh.teamStatus(), "0");
}

TEST_F(DemoStateTest, ADamagedStateIsSetAsideAndNothingOfItComesBack)
{
    struct Case {
        const char* name;
        std::string content;
    };
    // The circle section is good in the last two: it must not come back alone either.
    const std::string goodCircle = [&] {
        DemoRun run(folder + "-probe");
        run.client.get("circle/love?id=2024");
        auto saved = nlohmann::json::parse(storage::readWholeFile(run.state.stateFile()).value_or("{}"));
        fs::remove_all(folder + "-probe");
        return saved["sections"]["circle"].dump();
    }();
    const Case cases[] = {
        { "not JSON", "{\"version\":1,\"sect" },
        { "empty", "" },
        { "another version", R"({"version":7,"sections":{}})" },
        { "a section of the wrong shape", R"({"version":1,"sections":{"circle":)" + goodCircle + R"(,"teams":{"teams":5}}})" },
        { "an upload list of the wrong shape", R"({"version":1,"sections":{"circle":)" + goodCircle + R"(},"uploads":[{"path":3}]})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(storage::writeFileAtomically(folder + "/state.json", c.content));
        DemoRun run(folder);
        EXPECT_NE(run.message.find("is damaged"), std::string::npos) << run.message;
        EXPECT_NE(run.message.find("set aside as " + folder + "/state.json.damaged"), std::string::npos) << run.message;
        EXPECT_EQ(storage::readWholeFile(folder + "/state.json.damaged").value_or("?"), c.content);
        EXPECT_EQ(run.post(2024)["love"], 1) << "the demo's start state";
        EXPECT_EQ(run.teamStatus(), "0");
        // The run goes on and keeps its own state again.
        run.client.get("circle/love?id=2024");
        EXPECT_TRUE(fs::exists(folder + "/state.json"));
    }
}

}
