#include "HeapInUse.h"
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Threads.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpConnections.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    net::HttpResult call(const std::string& method, const std::string& path, const std::string& body = {})
    {
        net::HttpRequest request;
        request.method = method;
        request.url = server.baseUrl() + path;
        request.body = body;
        if (!body.empty())
            request.headers = { { "Content-Type", "application/json" } };
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result.value_or(net::HttpResult {});
    }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    net::HttpClient client;
};

TEST_F(DevServerTest, OneTimeRepliesComeFirstThenTheNewestStandingRule)
{
    server.reply("POST", "/app/a", R"({"n":"standing-old"})");
    server.reply("*", "/app/*", R"({"n":"any"})");
    server.reply("POST", "/app/a", R"({"n":"standing"})");
    server.replyOnce("POST", "/app/a", devserver::Reply::json(R"({"n":"once"})", 201));

    auto first = call("POST", "/app/a", "{}");
    auto second = call("POST", "/app/a", "{}");
    auto other = call("GET", "/app/b/c");

    EXPECT_EQ(first.response.status, 201);
    EXPECT_EQ(first.response.body, R"({"n":"once"})");
    EXPECT_EQ(second.response.body, R"({"n":"standing"})");
    EXPECT_EQ(other.response.body, R"({"n":"any"})");
}

TEST_F(DevServerTest, DemoPicturesInJsonRepliesReadAsTheUploadRoot)
{
    server.reply("POST", "/app/a", R"({"url":"upload:demo/pictures/a.png,upload:demo/avatars/1.png","name":"upload:other"})");
    devserver::Reply page;
    page.body = "upload:demo/pictures/a.png";
    page.contentType = "text/plain";
    server.reply("GET", "/page.txt", page);
    const std::string root = server.baseUrl() + "/api/demo/";
    EXPECT_EQ(call("POST", "/app/a", "{}").response.body,
        R"({"url":")" + root + "pictures/a.png," + root + R"(avatars/1.png","name":"upload:other"})");
    EXPECT_EQ(call("GET", "/page.txt").response.body, "upload:demo/pictures/a.png") << "only JSON replies";
}

TEST_F(DevServerTest, RecordsEveryRequestAsSent)
{
    server.reply("POST", "/app//helmetTeam/getCode", "{}");
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl() + "/app//helmetTeam/getCode?q=%E9%9B%AA&x";
    request.headers = { { "Content-Type", "application/json" }, { "X-Trace", "1" } };
    request.body = R"({"team":"A"})";
    bool done = false;
    client.send(request, [&](net::HttpResult) { done = true; });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 20));

    auto seen = server.requests("/app//helmetTeam/getCode");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/app//helmetTeam/getCode?q=%E9%9B%AA&x");
    EXPECT_EQ(seen[0].query, "q=%E9%9B%AA&x");
    EXPECT_EQ(seen[0].queryValue("q"), "雪");
    EXPECT_TRUE(seen[0].hasQueryValue("x"));
    EXPECT_EQ(seen[0].header("x-trace"), "1");
    EXPECT_EQ(seen[0].json(), nlohmann::json({ { "team", "A" } }));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DevServerTest, UnknownPathsGetAJsonErrorBody)
{
    auto result = call("POST", "/app/nothing/here", "{}");
    EXPECT_EQ(result.response.status, 404);
    auto body = nlohmann::json::parse(result.response.body);
    EXPECT_EQ(body["path"], "/app/nothing/here");
    EXPECT_TRUE(body["message"].is_string());
}

TEST_F(DevServerTest, HeldRepliesWaitForTheirGateOrAReleaseOfAll)
{
    auto held = [](const char* body, const char* gate) {
        devserver::Reply r = devserver::Reply::json(body);
        r.held = true;
        r.gate = gate;
        return r;
    };
    server.replyOnce("GET", "/app/list", held(R"({"n":"first"})", "a"));
    server.replyOnce("GET", "/app/list", held(R"({"n":"second"})", "b"));
    server.replyOnce("GET", "/app/list", held(R"({"n":"third"})", ""));
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        net::HttpRequest request;
        request.url = server.baseUrl() + "/app/list";
        client.send(request, [&](net::HttpResult r) { order.push_back(r.response.body); });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == size_t(i + 1); }, 20));
    }

    server.release("b");
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return order.size() == 1; }, 20));
    EXPECT_EQ(server.heldCount(), 2u);
    server.release();
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return order.size() == 3; }, 20));

    EXPECT_EQ(order.at(0), R"({"n":"second"})");
    EXPECT_EQ(std::set<std::string>(order.begin() + 1, order.end()), (std::set<std::string> { R"({"n":"first"})", R"({"n":"third"})" }));
}

TEST_F(DevServerTest, StoresPutObjectsAndServesThemBack)
{
    net::HttpRequest put;
    put.method = "PUT";
    put.url = server.baseUrl() + "/korvindk/image/0_1_ios.png";
    put.body = std::string("\x89PNG\0\1", 6);
    put.headers = { { "Content-Type", "image/png" } };
    std::optional<net::HttpResult> stored;
    client.send(put, [&](net::HttpResult r) { stored = std::move(r); });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return stored.has_value(); }, 20));
    ASSERT_TRUE(stored->ok());

    auto back = call("GET", "/korvindk/image/0_1_ios.png");
    EXPECT_EQ(back.response.body, put.body);
    EXPECT_EQ(back.response.header("Content-Type"), "image/png");
    EXPECT_EQ(server.objectPaths(), std::vector<std::string> { "/korvindk/image/0_1_ios.png" });
}

TEST_F(DevServerTest, InstallsItselfAsTheAppsServer)
{
    server.installAsAppServer();
    EXPECT_EQ(core::Settings::value("FIRNA_SERVER_URL"), server.baseUrl());
    EXPECT_EQ(core::Settings::value("FIRNA_OSS_URL"), server.baseUrl());
    core::Settings::clear("FIRNA_SERVER_URL");
    core::Settings::clear("FIRNA_OSS_URL");
}

class CannedReplies : public DevServerTest {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/firna-canned-XXXXXX";
        dir = ::mkdtemp(pattern);
        fs::create_directories(dir / "app/circle");
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 1; i <= 45; ++i)
            rows.push_back({ { "id", i }, { "title", "post " + std::to_string(i) } });
        write("app/circle/find.json", nlohmann::json { { "status", 200 }, { "msg", "" }, { "data", { { "list", rows }, { "total", 0 }, { "pages", 0 } } } }.dump());
        write("app/user/userInfo.json", R"({"status":200,"data":{"name":"any method"}})");
        write("app/user/userInfo.GET.json", R"({"status":200,"data":{"name":"get only"}})");
        write("secret.json", R"({"status":200})");
        DevServerTest::SetUp();
        server.setCannedDir(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    }
    fs::path dir;
};

TEST_F(CannedReplies, PagesCannedListsByPageAndSize)
{
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        size_t rows;
        int firstId;
        int pages;
    } cases[] = {
        { "POST", "/app/circle/find", R"({"page":1,"size":20,"data":{}})", 20, 1, 3 },
        { "POST", "/app/circle/find", R"({"page":3,"size":20,"data":{}})", 5, 41, 3 },
        { "POST", "/app/circle/find", R"({"page":"2","size":"10"})", 10, 11, 5 },
        { "POST", "/app/circle/find", R"({"page":4,"size":20})", 0, 0, 3 },
        { "GET", "/app/circle/find?page=2&size=20", "", 20, 21, 3 },
        { "POST", "/app//circle/find", R"({"page":1,"size":50})", 45, 1, 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        auto reply = nlohmann::json::parse(call(c.method, c.path, c.body).response.body);
        auto& data = reply["data"];
        EXPECT_EQ(data["list"].size(), c.rows);
        EXPECT_EQ(data["total"], 45);
        EXPECT_EQ(data["pages"], c.pages);
        if (c.rows) {
            EXPECT_EQ(data["list"][0]["id"], c.firstId);
        }
    }
    auto whole = nlohmann::json::parse(call("POST", "/app/circle/find", "{}").response.body);
    EXPECT_EQ(whole["data"]["list"].size(), 45u) << "no page asked: the whole list";
}

TEST_F(CannedReplies, MethodFilesComeFirstAndPathsStayInsideTheFolder)
{
    EXPECT_EQ(nlohmann::json::parse(call("GET", "/app/user/userInfo").response.body)["data"]["name"], "get only");
    EXPECT_EQ(nlohmann::json::parse(call("POST", "/app/user/userInfo", "{}").response.body)["data"]["name"], "any method");
    server.setCannedDir((dir / "app").string());
    EXPECT_EQ(call("GET", "/../secret").response.status, 404);
    EXPECT_EQ(call("GET", "/%2E%2E/secret").response.status, 404);
    // The folder's own documents are not replies: only /app/ paths and paths naming a .json file.
    server.setCannedDir(dir.string());
    EXPECT_EQ(call("GET", "/secret").response.status, 404);
    write("city.json.json", R"({"status":200,"data":[]})");
    EXPECT_EQ(call("GET", "/city.json").response.status, 200);
}

// Raw HTTP over a loopback socket: what the test writes, byte for byte.
int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string exchange(int port, const std::string& request)
{
    int fd = connectTo(port);
    if (fd < 0)
        return "";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    timeval wait { 5, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return answer;
}

TEST_F(DevServerTest, HoldsUpToAHostileClient)
{
    // Clients that trickle their headers hold no worker.
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string start = "POST /app/x HTTP/1.1\r\nHost: a\r\n"; // and the headers never end
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    server.reply("POST", "/app/ok", R"({"status":200})");
    EXPECT_EQ(call("POST", "/app/ok", "{}").response.status, 200);
    // Answered while the slow clients still hold their connections: the server did not wait for
    // them to time out (it would have closed them first).
    char probe;
    EXPECT_EQ(::recv(slow.back(), &probe, 1, MSG_DONTWAIT | MSG_PEEK), -1) << "the last slow connection is still open";
    for (int fd : slow)
        ::close(fd);

    // A body over 16 MB is refused unread.
    const std::string big(16u * 1024 * 1024 + 1, 'x');
    EXPECT_EQ(call("POST", "/app/ok", big).response.status, 413);

    // Lengths that disagree, are no number, or come with chunks; chunks alone (read whole before
    // any limit could hold) are refused unread. A handler that throws says nothing of why.
    struct Framing {
        const char* head;
        const char* status;
    };
    const Framing framings[] = {
        { "Content-Length: 2\r\nContent-Length: 5\r\n", "HTTP/1.1 400" },
        { "Content-Length: 2x\r\n", "HTTP/1.1 400" },
        { "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n", "HTTP/1.1 400" },
        { "Transfer-Encoding: chunked\r\n", "HTTP/1.1 411" },
        { "Content-Length: 2\r\n", "HTTP/1.1 200" },
    };
    for (const auto& f : framings) {
        SCOPED_TRACE(f.head);
        const std::string answer = exchange(server.port(), std::string("POST /app/ok HTTP/1.1\r\nHost: a\r\n") + f.head + "Connection: close\r\n\r\n{}");
        EXPECT_EQ(answer.rfind(f.status, 0), 0u) << answer;
    }
    server.respond("POST", "/app/boom", [](const devserver::RecordedRequest&) -> devserver::Reply { throw std::runtime_error("secret detail"); });
    auto boom = call("POST", "/app/boom", "{}");
    EXPECT_EQ(boom.response.status, 500);
    EXPECT_EQ(boom.response.body.find("secret detail"), std::string::npos);
    for (const auto& [name, value] : boom.response.headers)
        EXPECT_EQ(value.find("secret detail"), std::string::npos) << name;
    // Memory that runs out in a handler is its request's 500, and the server goes on.
    server.respond("POST", "/app/starved", [](const devserver::RecordedRequest&) -> devserver::Reply { throw std::bad_alloc(); });
    EXPECT_EQ(call("POST", "/app/starved", "{}").response.status, 500);
    EXPECT_EQ(call("POST", "/app/ok", "{}").response.status, 200);
}

TEST(DevServerRecord, TheDemoKeepsTheLastRequestsWithBodiesCut)
{
    testing_support::VirtualTime time;
    devserver::DevServer::Options options;
    options.recordLimit = 3;
    options.recordBodyLimit = 4;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    net::HttpClient client;
    for (int i = 0; i < 5; ++i) {
        net::HttpRequest request;
        request.method = "POST";
        request.url = server.baseUrl() + "/app/n" + std::to_string(i);
        request.body = "abcd" + std::string(100000, 'x');
        request.headers = { { "Content-Type", "application/octet-stream" } };
        bool done = false;
        client.send(request, [&](net::HttpResult) { done = true; });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 20));
    }
    auto kept = server.requests();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front().path, "/app/n2");
    EXPECT_EQ(kept.back().body, "abcd");
    EXPECT_EQ(kept.back().bodySize, 100004u) << "the length it came with";
    EXPECT_LT(kept.back().body.capacity(), 100u) << "only the kept start is held";
}

}

namespace {

TEST(DevServerWorkers, ThreadsGrownUnderLoadEndWhenIdle)
{
    testing_support::VirtualTime time;
    devserver::DevServer::Options options;
    options.idleWorkerSeconds = 0.2;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    // Once the server has answered, its eight standing workers are there.
    server.reply("GET", "/app/ok", "{}");
    const std::string first = exchange(server.port(), "GET /app/ok HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(first.rfind("HTTP/1.1 200", 0), 0u) << first;
    // Twenty requests held in their handler hold a thread each.
    devserver::Reply held = devserver::Reply::json("{}");
    held.held = true;
    server.reply("POST", "/app/held", held);
    std::vector<int> waiting;
    for (int i = 0; i < 20; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string request = "POST /app/held HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        waiting.push_back(fd);
    }
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 20; }, 10)) << server.heldCount();
    EXPECT_GE(server.workerThreads(), 20u) << "it grows under load";
    server.release();
    for (int fd : waiting)
        ::close(fd);
    EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.workerThreads() == 8; }, 10)) << server.workerThreads() << " threads; eight stand";
    server.stop();
}

}

namespace {

// Everything the server sends on `fd` until it closes the connection (or five seconds pass).
std::string readUntilClosed(int fd)
{
    std::string answer;
    char buffer[4096];
    timeval wait { 5, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    return answer;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

TEST(DevServerConnections, KeepsAConnectionForItsRequestsThenClosesIt)
{
    testing_support::VirtualTime time;
    devserver::DevServer::Options options;
    options.requestsPerConnection = 3;
    options.keepAliveSeconds = 0.2;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    server.reply("GET", "/app/ok", R"({"status":200})");
    const std::string request = "GET /app/ok HTTP/1.1\r\nHost: a\r\n\r\n";

    // Four requests sent one behind the other: three answers on the connection, the third says
    // it closes, the fourth is not read.
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    const std::string four = request + request + request + request;
    ::send(fd, four.data(), four.size(), MSG_NOSIGNAL);
    const std::string answers = readUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(count(answers, "HTTP/1.1 200"), 3u) << answers;
    EXPECT_EQ(count(answers, "Connection: close"), 1u) << answers;
    EXPECT_EQ(server.requests("/app/ok").size(), 3u);

    // A stray empty line after a body (as some clients send) is skipped: both bodies arrive whole.
    server.reply("POST", "/app/body", R"({"status":200})");
    fd = connectTo(server.port());
    const std::string twoBodies = "POST /app/body HTTP/1.1\r\nHost: a\r\nContent-Length: 7\r\n\r\n{\"a\":1}\r\n"
                                  "POST /app/body HTTP/1.1\r\nHost: a\r\nContent-Length: 7\r\nConnection: close\r\n\r\n{\"b\":2}";
    ::send(fd, twoBodies.data(), twoBodies.size(), MSG_NOSIGNAL);
    const std::string bodyAnswers = readUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(count(bodyAnswers, "HTTP/1.1 200"), 2u) << bodyAnswers;
    const auto bodies = server.requests("/app/body");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].body, R"({"a":1})");
    EXPECT_EQ(bodies[1].body, R"({"b":2})");

    // An idle connection is let go after its time, without a word.
    fd = connectTo(server.port());
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string one = readUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(count(one, "HTTP/1.1 200"), 1u) << one;
    EXPECT_EQ(one.find("HTTP/1.1 408"), std::string::npos) << one;

    // A refusal whose body was not read ends its connection: the body is never taken for a
    // request of its own.
    fd = connectTo(server.port());
    const std::string refused = "POST /app/ok HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nGET /\r\n0\r\n\r\n";
    ::send(fd, refused.data(), refused.size(), MSG_NOSIGNAL);
    const std::string answer = readUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 411", 0), 0u) << answer;
    EXPECT_EQ(count(answer, "HTTP/1.1"), 1u) << answer;
}

TEST(DevServerConnections, TricklingClientsHoldNoWorkerAndAreLetGo)
{
    testing_support::VirtualTime time;
    devserver::DevServer::Options options;
    options.headSeconds = 0.5;
    options.maxConnections = 16; // fewer workers than trickling clients
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    server.reply("GET", "/app/ok", R"({"status":200})");
    // 300 clients each with a request line and a header, and the headers never end; one more
    // that opens and says nothing.
    std::vector<int> slow;
    for (int i = 0; i < 300; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string start = "GET /app/ok HTTP/1.1\r\nHost: a\r\n";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    int silent = connectTo(server.port());
    ASSERT_GE(silent, 0);
    // A whole request goes straight through, on a new connection and on a kept one.
    net::HttpClient client;
    for (int i = 0; i < 3; ++i) {
        net::HttpRequest request;
        request.url = server.baseUrl() + "/app/ok";
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        EXPECT_EQ(result->response.status, 200) << result->errorText;
    }
    EXPECT_LE(server.workerThreads(), 16u);
    // When their time is up the slow ones are answered 408 and closed; the silent one is closed.
    for (int fd : { slow.front(), slow.back() }) {
        const std::string answer = readUntilClosed(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    }
    EXPECT_EQ(readUntilClosed(silent), "");
    for (int fd : slow)
        ::close(fd);
    ::close(silent);
    // Headers that never end but keep coming are cut at 64 KB: 431, and the connection closes.
    int flood = connectTo(server.port());
    const std::string endless = "GET /app/ok HTTP/1.1\r\nX-Long: " + std::string(70 * 1024, 'a');
    ::send(flood, endless.data(), endless.size(), MSG_NOSIGNAL);
    const std::string cut = readUntilClosed(flood);
    ::close(flood);
    EXPECT_EQ(cut.rfind("HTTP/1.1 431", 0), 0u) << cut.substr(0, 100);
    // A whole head is held to the same bound, whether it came in one piece or several.
    for (size_t kilobytes : { 65, 70 }) {
        SCOPED_TRACE(kilobytes);
        const std::string head = "GET /app/ok HTTP/1.1\r\nX-Long: " + std::string(kilobytes * 1024, 'a') + "\r\nConnection: close\r\n\r\n";
        const std::string answer = exchange(server.port(), head);
        EXPECT_EQ(answer.rfind("HTTP/1.1 431", 0), 0u) << answer.substr(0, 100);
    }
    EXPECT_EQ(server.requests("/app/ok").size(), 3u) << "no partial request reached a handler";
    const std::string fits = "GET /app/ok HTTP/1.1\r\nX-Long: " + std::string(60 * 1024, 'a') + "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(exchange(server.port(), fits).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(DevServerConnections, ABurstOfConnectionsIsAcceptedWhole)
{
    testing_support::VirtualTime time;
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    server.reply("GET", "/app/ok", R"({"status":200})");
    // Far more connections at once than a listening queue of five holds, none refused or dropped.
    std::vector<int> burst;
    for (int i = 0; i < 200; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int made = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ASSERT_TRUE(made == 0 || errno == EINPROGRESS) << std::strerror(errno);
        burst.push_back(fd);
    }
    for (int fd : burst) {
        pollfd entry { fd, POLLOUT, 0 };
        ASSERT_EQ(::poll(&entry, 1, 5000), 1);
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        ASSERT_EQ(error, 0) << std::strerror(error);
        int blocking = 0;
        ::ioctl(fd, FIONBIO, &blocking);
        const std::string request = "GET /app/ok HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    for (int fd : burst) {
        const std::string answer = readUntilClosed(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
        ::close(fd);
    }
    EXPECT_EQ(server.connectionsAccepted(), 200u);
}

}

namespace {

TEST(DevServerConnections, SlowBodiesHoldNoWorkerAndTheBodiesHeldAreBounded)
{
    testing_support::VirtualTime time;
    devserver::DevServer::Options options;
    options.bodySeconds = 0.5;
    options.maxConnections = 16; // fewer workers than slow clients
    options.maxBodyBytes = 1024 * 1024;
    options.maxBytesInFlight = 2 * 1024 * 1024;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    server.reply("POST", "/app/ok", R"({"status":200})");
    auto startBody = [&](size_t length) {
        int fd = connectTo(server.port());
        const std::string start = "POST /app/ok HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n0123456789";
        ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        return fd;
    };
    // 100 clients whose whole heads came and whose bodies never end, and two large bodies on
    // their way: together within the bound.
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i)
        slow.push_back(startBody(1000));
    slow.push_back(startBody(900 * 1000));
    slow.push_back(startBody(900 * 1000));
    // One more large body would pass the bound: refused at once.
    const int over = startBody(900 * 1000);
    const std::string refused = readUntilClosed(over);
    ::close(over);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;

    // A whole request goes straight through; no worker waits on a slow body.
    net::HttpClient client;
    net::HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl() + "/app/ok";
    request.body = "{}";
    std::optional<net::HttpResult> result;
    client.send(request, [&](net::HttpResult r) { result = std::move(r); });
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
    EXPECT_EQ(result->response.status, 200) << result->errorText;
    EXPECT_LE(server.workerThreads(), 16u);

    // When their time is up the slow bodies are answered 408, and what they held is free again.
    for (int fd : { slow.front(), slow.back() }) {
        const std::string answer = readUntilClosed(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
    }
    for (int fd : slow)
        ::close(fd);
    const std::string body(900 * 1000, 'x');
    for (int i = 0; i < 3; ++i) {
        const std::string answer = exchange(server.port(), "POST /app/ok HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 100);
    }
    EXPECT_EQ(server.requests("/app/ok").size(), 4u) << "no partial body reached a handler";
}

TEST(DevServerConnections, StrangersTricklingLargeBodiesLeaveTheProgramItsRoom)
{
    // The budget of bodies in flight as the demo server has it: 64 MB, bodies up to 16 MB.
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    server.admitOnly("X-Key", "k");
    server.reply("POST", "/app/ok", R"({"status":200})");
    const std::string length = std::to_string(16 * 1024 * 1024);
    // Six clients without the key whose 16 MB bodies would trickle in: each is refused as its
    // head arrives, before a byte of its body is sent, and the connection is closed.
    std::vector<int> strangers;
    for (int i = 0; i < 6; ++i) {
        const int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string head = "POST /app/ok HTTP/1.1\r\nHost: a\r\nContent-Length: " + length + "\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        strangers.push_back(fd);
    }
    for (int fd : strangers) {
        const std::string answer = readUntilClosed(fd);
        EXPECT_EQ(answer.rfind("HTTP/1.1 403", 0), 0u) << answer;
        EXPECT_NE(answer.find("forbidden"), std::string::npos) << answer;
        // Its body is not waited for: the connection is closed (an end, not a time-out).
        char probe;
        EXPECT_EQ(::recv(fd, &probe, 1, 0), 0);
        ::close(fd);
    }
    // The program's own bodies have the whole budget while strangers keep coming: four bodies
    // of 16 MB held at once, each one's head in and its body trickling.
    std::vector<int> strangersAgain, own;
    for (int i = 0; i < 6; ++i) {
        strangersAgain.push_back(connectTo(server.port()));
        const std::string head = "POST /app/ok HTTP/1.1\r\nHost: a\r\nContent-Length: " + length + "\r\n\r\nxxxx";
        ::send(strangersAgain.back(), head.data(), head.size(), MSG_NOSIGNAL);
    }
    for (int i = 0; i < 4; ++i) {
        own.push_back(connectTo(server.port()));
        const std::string head = "POST /app/ok HTTP/1.1\r\nHost: a\r\nX-Key: k\r\nConnection: close\r\nContent-Length: " + length + "\r\n\r\n";
        ::send(own.back(), head.data(), head.size(), MSG_NOSIGNAL);
    }
    const std::string body(16 * 1024 * 1024, 'b');
    for (int fd : own) {
        std::thread writer([fd, &body] { ::send(fd, body.data(), body.size(), MSG_NOSIGNAL); });
        const std::string answer = readUntilClosed(fd);
        writer.join();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 100);
        ::close(fd);
    }
    for (int fd : strangersAgain) {
        EXPECT_EQ(readUntilClosed(fd).rfind("HTTP/1.1 403", 0), 0u);
        ::close(fd);
    }
    EXPECT_EQ(server.requests("/app/ok").size(), 4u) << "the strangers' requests reach nothing and are not recorded";
}

TEST(DevServerConnections, ARequestNoThreadCanBeMadeForIsRefusedAndServingGoesOn)
{
    // No worker is made ahead, so every request needs a thread of its own until one is idle:
    // while the system makes none, a request is answered 503 and the server goes on.
    std::atomic<bool> refuseThreads { true };
    devserver::ConnectionLimits limits;
    limits.fewestWorkers = 0;
    limits.mostWorkers = 4;
    limits.startThread = [&refuseThreads](std::function<void()> body) {
        if (refuseThreads)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
    devserver::ConnectionServer server(limits, [&](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_content("ok", "text/plain");
    });
    const int port = server.bindLoopback();
    ASSERT_GT(port, 0);
    std::thread loop([&server] { server.serve(); });
    const std::string request = "GET /ok HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 2; ++i) {
        const std::string refused = exchange(port, request);
        EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
    }
    // Threads can be made again: the server serves on.
    refuseThreads = false;
    const std::string answered = exchange(port, request);
    EXPECT_EQ(answered.rfind("HTTP/1.1 200", 0), 0u) << answered;
    server.stopServing();
    loop.join();
}

}

namespace {

// A file reply is read from disk a piece at a time as it goes out: four clients that read
// nothing of a 16 MB picture hold no copy of it, and the one that reads gets every byte.
TEST(DevServerFiles, AFileIsReadFromDiskAsItGoesOutAndNeverHeldWhole)
{
    testing_support::VirtualTime time;
    const fs::path dir = fs::temp_directory_path() / ("firna-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    constexpr size_t kMegabyte = 1024 * 1024, kSize = 16 * kMegabyte;
    {
        std::ofstream out(dir / "big.png", std::ios::binary);
        for (size_t i = 0; i < kSize / kMegabyte; ++i)
            out << std::string(kMegabyte, static_cast<char>('a' + i));
    }
    fs::copy_file(dir / "big.png", dir / "over.png");
    std::ofstream(dir / "over.png", std::ios::binary | std::ios::app) << "!";
    devserver::DevServer::Options options;
    options.maxFileBytes = kSize;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    for (const char* name : { "big.png", "over.png", "missing.png" })
        server.serveFile(std::string("/") + name, (dir / name).string(), "image/png");
    server.serveFile("/folder", dir.string(), "image/png");

    const size_t before = testing_support::heapInUse();
    std::vector<int> clients;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "GET /big.png HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        clients.push_back(fd);
    }
    // Each reply has begun and waits for its client to read on.
    for (int fd : clients) {
        pollfd ready { fd, POLLIN, 0 };
        ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    }
    const auto held = static_cast<long long>(testing_support::heapInUse()) - static_cast<long long>(before);
    EXPECT_LT(held, static_cast<long long>(2 * kMegabyte)) << "four replies of a 16 MB file in flight hold " << held << " bytes";

    const std::string answer = readUntilClosed(clients[0]);
    const size_t bodyAt = answer.find("\r\n\r\n") + 4;
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(kSize) + "\r\n"), std::string::npos);
    ASSERT_EQ(answer.size() - bodyAt, kSize);
    for (size_t i = 0; i < kSize / kMegabyte; ++i)
        EXPECT_EQ(answer.compare(bodyAt + i * kMegabyte, kMegabyte, std::string(kMegabyte, static_cast<char>('a' + i))), 0) << "megabyte " << i;
    for (int fd : clients)
        ::close(fd);

    // Over the bound, missing or no file: not found.
    for (const char* path : { "/over.png", "/missing.png", "/folder" }) {
        const std::string refused = exchange(server.port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(refused.rfind("HTTP/1.1 404", 0), 0u) << path << ": " << refused.substr(0, 100);
    }
    server.stop();
    fs::remove_all(dir);
}

// Four bodies at the bound for those held at once (four of 16 MB, 64 MB): each is held once,
// so the process holds about 64 MB more while they wait, and gives the memory back when they
// have been answered, load after load (after the first, the allocator keeps large blocks of
// its own unless told to give them back).
TEST(DevServerBodies, ABodyIsHeldOnceAndTheMemoryGoesBackWhenTheLoadEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps freed blocks in its quarantine and never trims the heap, so
    // what stays resident says nothing about the server there.
    GTEST_SKIP() << "resident memory is the sanitizer allocator's";
#endif
    testing_support::VirtualTime time;
    constexpr size_t kMegabyte = 1024 * 1024, kBody = 16 * kMegabyte;
    devserver::DevServer::Options options;
    options.maxBodyBytes = kBody;
    options.maxBytesInFlight = 4 * kBody;
    options.recordLimit = 1000; // as the demo keeps them
    options.recordBodyLimit = 64 * 1024;
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    devserver::Reply held = devserver::Reply::json(R"({"status":200})");
    held.held = true;
    server.reply("POST", "/app/held", held);
    const std::string body(kBody, 'b');
    const std::string head = "POST /app/held HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(kBody)
        + "\r\nConnection: close\r\n\r\n";

    const size_t residentBefore = testing_support::residentBytes();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        const size_t heapBefore = testing_support::heapInUse();
        std::vector<int> clients;
        std::vector<std::thread> senders;
        for (int i = 0; i < 4; ++i) {
            const int fd = connectTo(server.port());
            ASSERT_GE(fd, 0);
            clients.push_back(fd);
            senders.emplace_back([fd, &head, &body] {
                for (const std::string* part : { &head, &body })
                    for (size_t at = 0; at < part->size();) {
                        const ssize_t sent = ::send(fd, part->data() + at, part->size() - at, MSG_NOSIGNAL);
                        if (sent <= 0)
                            return;
                        at += static_cast<size_t>(sent);
                    }
            });
        }
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 4; }, 30)) << server.heldCount();
        const auto heldBytes = static_cast<long long>(testing_support::heapInUse()) - static_cast<long long>(heapBefore);
        EXPECT_LT(heldBytes, static_cast<long long>(4 * kBody + 8 * kMegabyte)) << "four 16 MB bodies waiting hold " << heldBytes << " bytes";

        server.release();
        for (int fd : clients) {
            const std::string answer = readUntilClosed(fd);
            EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 100);
            ::close(fd);
        }
        for (auto& sender : senders)
            sender.join();
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return testing_support::residentBytes() < residentBefore + 16 * kMegabyte; }, 10))
            << (testing_support::residentBytes() - residentBefore) / kMegabyte << " MB more resident after the load";
    }
    server.stop();
}

// A multipart form is held twice on its way (its body, then its parts): it counts twice
// against the bodies held at once, so a plain body that would fit beside it once does not.
TEST(DevServerBodies, AMultipartFormCountsTwiceAgainstTheBodiesHeld)
{
    struct Case {
        const char* first;
        const char* answer; // to a plain body of 900 KB beside the first, whose body never ends
    };
    const Case cases[] = {
        { "multipart/form-data; boundary=x", "HTTP/1.1 503" },
        { "application/octet-stream", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        devserver::ConnectionLimits limits;
        limits.bodyBytes = 1024 * 1024;
        limits.bytesInFlight = 2 * 1024 * 1024;
        devserver::ConnectionServer server(limits, [](httplib::Request&, httplib::Response& res) { res.status = 200; });
        const int port = server.bindLoopback();
        ASSERT_GT(port, 0);
        std::thread loop([&server] { server.serve(); });
        auto startBody = [port](const std::string& type) {
            const int fd = connectTo(port);
            const std::string head = "POST /upload HTTP/1.1\r\nHost: a\r\nContent-Type: " + type + "\r\nContent-Length: 900000\r\n\r\n";
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            return fd;
        };
        // The first's head is sent before the second connects: the server reads it first.
        const int first = startBody(c.first);
        const int second = startBody("application/octet-stream");
        pollfd answered { second, POLLIN, 0 };
        const bool refused = ::poll(&answered, 1, 1000) == 1;
        EXPECT_EQ(refused ? readUntilClosed(second).substr(0, 12) : std::string(), c.answer);
        ::close(first);
        ::close(second);
        server.stopServing();
        loop.join();
    }
}

std::thread refuseThread(const char*, std::function<void()>)
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST(DevServerDeathTest, NoThreadForItsConnectionsEndsTheProgramSayingSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            core::setThreadStarter(refuseThread);
            devserver::DevServer server;
            server.start();
        },
        ::testing::ExitedWithCode(1), "cannot go on: no thread could be made for the demo server's connections");
}

}
