// The demo server assembled from a demo folder: what it serves, the settings it makes and takes
// back, and what it says when the folder lacks a document.
#include "HeapInUse.h"
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/Settings.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
        "warning: no demo friends (" + dir + "/app/userFriend/find.json: cannot be read)",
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

// The demo's pictures stay on disk until they are asked for: a folder of large ones costs
// nothing at the start, and each is served whole.
TEST_F(DemoServerTest, TheDemoPicturesAreReadFromDiskWhenAskedFor)
{
    constexpr size_t kPicture = 8 * 1024 * 1024;
    devserver::DemoServer::Options options;
    options.demoDir = (folder / "large-pictures").string();
    fs::create_directories(options.demoDir + "/pictures");
    {
        const std::string picture = "\x89PNG" + std::string(kPicture - 4, 'p');
        for (int i = 0; i < 4; ++i)
            std::ofstream(options.demoDir + "/pictures/scene" + std::to_string(i) + ".png", std::ios::binary) << picture;
    }
    const size_t before = testing_support::heapInUse();
    auto demo = devserver::DemoServer::start(options);
    ASSERT_TRUE(demo);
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
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        timeval wait { 5, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

std::string post(const std::string& path, const std::string& headers, const std::string& body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + headers + "Content-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(DemoServerTest, OnlyTheProgramReachesItsServerAStrangerGetsNoTokenAndWritesNothing)
{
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
    auto commentCount = [&app] {
        const auto post = app.post("circle/findOne", { { "type", "2025" } });
        EXPECT_EQ(post["status"], 200) << post.dump();
        return post["data"]["comments"].get<int>();
    };
    const int comments = commentCount();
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
    EXPECT_EQ(picture.response.body.substr(1, 3), "PNG");
    for (const auto& request : demo->server().requests())
        EXPECT_FALSE(request.hasHeader("X-Firna-Program-Key")) << request.path;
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
