// The demo server assembled from a demo folder: what it serves, the settings it makes and takes
// back, and what it says when the folder lacks a document.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/Settings.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Settings::clearAll();
        folder = fs::temp_directory_path() / ("firna-demoserver-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        core::Settings::clearAll();
    }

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
    core::Settings::set("FIRNA_MAP_ATTRIBUTION", "configured");
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start({}, &notes);
    ASSERT_TRUE(demo);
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
    ASSERT_FALSE(directory["users"].empty());
    for (const auto& user : directory["users"])
        EXPECT_EQ(user["faceURL"], base + "/api/demo/avatars/" + user["userID"].get<std::string>() + ".png");

    demo->stop();
    EXPECT_FALSE(get(*demo, "/api/demo/avatars/10002.png").ok());
    EXPECT_TRUE(core::Settings::value("FIRNA_MAP_TILES_STANDARD").empty());
    EXPECT_TRUE(core::Settings::value("FIRNA_MAP_TILES_SATELLITE").empty());
    EXPECT_EQ(core::Settings::value("FIRNA_MAP_ATTRIBUTION"), "configured") << "a configured setting stays";
}

TEST_F(DemoServerTest, AFolderWithoutItsDocumentsStartsAndSaysWhatIsMissing)
{
    devserver::DemoServer::Options options;
    options.demoDir = (folder / "empty").string();
    fs::create_directories(options.demoDir);
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    const std::string& dir = options.demoDir;
    const std::vector<std::string> expected = {
        "warning: no demo teams (" + dir + "/teams.json: cannot be read)",
        "warning: no demo help pages (" + dir + "/help.json: cannot be read)",
        "warning: no demo leaderboards (" + dir + "/leaderboard.json: cannot be read)",
        "warning: no demo lit snow fields (" + dir + "/app/userSnow/find.json: cannot be read)",
        "warning: no demo market points (" + dir + "/app/markerPoints/getMarkerPointsList.GET.json: cannot be read)",
        "warning: no demo resorts (" + dir + "/app/snowResorts/find.json: cannot be read)",
        "warning: no demo friends (" + dir + "/app/userFriend/find.json: cannot be read)",
        "warning: no demo account (" + dir + "/app/user/userInfo.json: a document cannot be read)",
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
    EXPECT_FALSE(demo->messagingDirectory());
}

TEST_F(DemoServerTest, KeptStateSetAsideIsSaidAndAFreshStartForgetsIt)
{
    const fs::path state = folder / "demo-server";
    fs::create_directories(state);
    std::ofstream(state / "state.json") << "{ not json";
    devserver::DemoServer::Options options;
    options.dataDir = folder.string();
    options.keepState = true;
    std::vector<std::string> notes;
    auto demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("the demo's kept state " + (state / "state.json").string() + " is damaged", 0), 0u) << notes[0];
    EXPECT_TRUE(fs::exists(folder / "demo-server.key")) << "the sign-in key is kept in the data folder";
    demo.reset();

    notes.clear();
    options.fresh = true;
    demo = devserver::DemoServer::start(options, &notes);
    ASSERT_TRUE(demo);
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_FALSE(fs::exists(state / "state.json.damaged")) << "a fresh start removes what was kept";
}

TEST(DemoMessagingDirectory, OnlyThePeersPictureAddressesAreRewritten)
{
    const std::string root = "http://127.0.0.1:1/api/demo/";
    struct Case {
        const char* name;
        std::string directory;
        std::string expected;
    };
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
