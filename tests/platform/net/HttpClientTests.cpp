/*
 * Runs the HTTP client against a local development server and checks both ends: what the caller is
 * told and what the server saw. A request goes to the client's worker thread and its completion
 * comes back through the main run loop, so a test must pump that loop until the result is there.
 * Replies can be held at the server until released, which gives a steady point at which to time
 * out, cancel or count connections. Private origins belong to the class and not to one client, so
 * they have to be removed again.
 */
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Threads.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "RefusableMemory.h"

namespace {

using net::HttpClient;
using net::HttpErrorKind;
using net::HttpRequest;
using net::HttpResult;

class HttpClientTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::string url(const std::string& path) const { return server.baseUrl() + path; }

    // Turns the asynchronous send into a blocking call. The callback writes into a local by
    // reference, so the loop is pumped until it has run. If it doesn't come within the limit, the
    // expectation fails and the caller gets a default result.
    HttpResult fetch(HttpRequest request)
    {
        std::optional<HttpResult> result;
        client.send(std::move(request), [&](HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result.value_or(HttpResult {});
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to,
    // and both before the clock.
    testing_support::VirtualTime time;
    devserver::DevServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, PostsJsonWithItsHeadersAndReadsTheReply)
{
    server.reply("POST", "/app/echo", R"({"status":200,"msg":"ok","data":{"n":1}})");
    HttpRequest request;
    request.method = "POST";
    // The reply is registered for the path alone; the query takes no part in the match and is
    // recorded apart.
    request.url = url("/app/echo?x=1");
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" }, { "Authorization", "tok" } };
    request.body = R"({"page":1})";

    HttpResult result = fetch(request);

    ASSERT_TRUE(result.ok()) << result.errorText;
    EXPECT_EQ(result.response.status, 200);
    EXPECT_EQ(nlohmann::json::parse(result.response.body)["data"]["n"], 1);
    EXPECT_NE(result.response.header("content-type").find("application/json"), std::string::npos);
    auto seen = server.requests("/app/echo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].query, "x=1");
    EXPECT_EQ(seen[0].header("Authorization"), "tok");
    EXPECT_EQ(seen[0].header("Accept"), "application/json");
    EXPECT_EQ(seen[0].json()["page"], 1);
}

TEST_F(HttpClientTest, AnErrorStatusKeepsTheErrorBody)
{
    server.reply("GET", "/app/fail", R"({"status":500,"message":"服务器开小差"})", 500);
    HttpRequest request;
    request.url = url("/app/fail");

    HttpResult result = fetch(request);

    // A 500 counts as an error, yet the response stays filled in, so a caller can still show the
    // server's own message.
    EXPECT_EQ(result.error, HttpErrorKind::BadStatus);
    EXPECT_EQ(result.response.status, 500);
    EXPECT_EQ(nlohmann::json::parse(result.response.body)["message"], "服务器开小差");
}

TEST_F(HttpClientTest, TimesOutAfterItsTimeOut)
{
    devserver::Reply held;
    // The server takes the request but keeps the reply back, so the time-out is what ends the
    // transfer.
    held.held = true;
    server.reply("GET", "/app/slow", held);
    client.setTimeout(0.2);
    HttpRequest request;
    request.url = url("/app/slow");

    HttpResult result = fetch(request);

    EXPECT_EQ(result.error, HttpErrorKind::TimedOut);
    EXPECT_TRUE(result.response.body.empty());
    EXPECT_EQ(client.timeout(), 0.2);
}

TEST_F(HttpClientTest, CancelAllCompletesEveryRunningTransferOnceAsCancelled)
{
    devserver::Reply held;
    held.held = true;
    server.reply("GET", "/app/held", held);
    std::vector<HttpErrorKind> results;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.url = url("/app/held");
        client.send(request, [&](HttpResult r) { results.push_back(r.error); });
    }
    // Waiting until the server has seen all three makes sure they are running, not still queued,
    // when the cancel comes.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.requestCount() == 3; }, 20));

    client.cancelAll();
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return results.size() == 3; }, 20));
    // Released once the cancellations are in: an earlier release would let the replies race the
    // cancel.
    server.release();

    EXPECT_EQ(results, std::vector<HttpErrorKind>(3, HttpErrorKind::Cancelled));
    // A second look once nothing is active: a transfer completed twice would have made the list
    // longer than 3.
    EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return client.activeCount() == 0; }, 20));
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(HttpClientTest, CancelAllLeavesATransferSentRightAfterIt)
{
    devserver::Reply held;
    held.held = true;
    server.reply("GET", "/app/held", held);
    server.reply("GET", "/app/next", "{}");
    std::vector<HttpErrorKind> earlier, later;
    // The outcome hangs on how the worker's turns fall, so the pair is sent twenty times. Both
    // lists must have grown by one before the next round starts.
    for (int round = 0; round < 20; ++round) {
        HttpRequest first;
        first.url = url("/app/held");
        client.send(first, [&](HttpResult r) { earlier.push_back(r.error); });
        // Both reach the worker in one turn: the cancel must not take the second with it.
        client.cancelAll();
        HttpRequest second;
        second.url = url("/app/next");
        client.send(second, [&](HttpResult r) { later.push_back(r.error); });
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return later.size() == size_t(round + 1) && earlier.size() == size_t(round + 1); }, 20));
    }
    server.release();
    EXPECT_EQ(earlier, std::vector<HttpErrorKind>(20, HttpErrorKind::Cancelled));
    EXPECT_EQ(later, std::vector<HttpErrorKind>(20, HttpErrorKind::None));
}

TEST_F(HttpClientTest, KeepsCookiesInMemoryForLaterRequests)
{
    devserver::Reply login = devserver::Reply::json("{}");
    login.headers = { { "Set-Cookie", "SESSION=abc123; Path=/" } };
    server.reply("GET", "/app/login", login);
    server.reply("GET", "/app/next", "{}");
    HttpRequest first;
    first.url = url("/app/login");
    HttpRequest second;
    second.url = url("/app/next");

    fetch(first);
    fetch(second);

    EXPECT_EQ(server.requests("/app/next").at(0).header("Cookie"), "SESSION=abc123");
    ASSERT_EQ(client.cookies().size(), 1u);
    client.clearCookies();
    EXPECT_TRUE(client.cookies().empty());
    fetch(second);
    EXPECT_FALSE(server.requests("/app/next").at(1).hasHeader("Cookie"));
}

TEST_F(HttpClientTest, SendsMultipartForms)
{
    server.reply("POST", "/api/upload", R"({"status":200})");
    HttpRequest request;
    request.method = "POST";
    request.url = url("/api/upload");
    // The length is passed because the data holds a zero byte, at which a plain C string would end
    // after 2 of its 4 bytes. The second field has neither file name nor type and goes as plain
    // text.
    request.form = { { "file", std::string("\xFF\xD8\x00\x01", 4), "a.jpg", "image/jpg" }, { "type", "2", "", "" } };

    ASSERT_TRUE(fetch(request).ok());

    auto seen = server.requests("/api/upload").at(0);
    EXPECT_NE(seen.header("Content-Type").find("multipart/form-data"), std::string::npos);
    ASSERT_EQ(seen.form.size(), 2u);
    auto file = std::find_if(seen.form.begin(), seen.form.end(), [](auto& p) { return p.name == "file"; });
    ASSERT_NE(file, seen.form.end());
    EXPECT_EQ(file->fileName, "a.jpg");
    EXPECT_EQ(file->contentType, "image/jpg");
    EXPECT_EQ(file->data, std::string("\xFF\xD8\x00\x01", 4));
}

TEST_F(HttpClientTest, PutsAFileWithProgressUpToItsSize)
{
    // The process id keeps test runs side by side from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("net-put-" + std::to_string(::getpid()) + ".bin");
    std::string data(3 << 20, 'x');
    // The temporary stream is closed at the end of the statement, so the whole file is written out
    // before the client opens it.
    std::ofstream(path, std::ios::binary) << data;
    std::vector<std::pair<int64_t, int64_t>> progress;
    HttpRequest request;
    request.method = "PUT";
    request.url = url("/bucket/video/a.mp4");
    request.bodyFile = path.string();
    request.headers = { { "Content-Type", "video/mp4" } };
    request.progress = [&](int64_t sent, int64_t total) { progress.emplace_back(sent, total); };

    ASSERT_TRUE(fetch(request).ok());
    // Progress calls may still wait in the loop when the completion has run; without this the last
    // one, with sent equal to total, could be missed.
    core::RunLoop::main().runPending();
    std::filesystem::remove(path);

    EXPECT_EQ(server.object("/bucket/video/a.mp4"), data);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(data.size()), int64_t(data.size())));
}

TEST_F(HttpClientTest, RefusesRepliesLongerThanItsLimitAndUnreachableHosts)
{
    server.reply("GET", "/app/big", std::string(4096, ' ') + "{}");
    client.setMaxResponseBytes(1024);
    HttpRequest big;
    big.url = url("/app/big");
    EXPECT_EQ(fetch(big).error, HttpErrorKind::TooLarge);

    // A request's own bound (a picture's) below the client's; it never raises the client's.
    client.setMaxResponseBytes(1u << 20);
    server.reply("GET", "/app/picture", std::string(8192, 'p'));
    HttpRequest picture;
    picture.url = url("/app/picture");
    picture.maxResponseBytes = 4096;
    HttpResult refusedPicture = fetch(picture);
    EXPECT_EQ(refusedPicture.error, HttpErrorKind::TooLarge);
    EXPECT_TRUE(refusedPicture.response.body.empty());
    // A bound equal to the length lets the reply through: 8192 bytes under a bound of 8192.
    picture.maxResponseBytes = 8192;
    EXPECT_EQ(fetch(picture).error, HttpErrorKind::None);
    client.setMaxResponseBytes(1024);
    // The smaller of the two bounds counts, so 1 MB here does not lift the client's 1024.
    picture.maxResponseBytes = 1u << 20;
    EXPECT_EQ(fetch(picture).error, HttpErrorKind::TooLarge);

#ifdef FIRNA_REFUSABLE_MEMORY
    // Memory that runs out while the reply arrives ends the transfer, not the program: nothing
    // is thrown through libcurl.
    client.setMaxResponseBytes(32u << 20);
    // 3 MB: the server's copies stay under the bound, the reply growing to it passes it.
    server.reply("GET", "/app/large", std::string(3u << 20, 'x'));
    HttpRequest large;
    large.url = url("/app/large");
    // 7 << 19 is 3,670,016 bytes, half a megabyte above the 3,145,728 of the reply; a single
    // request for memory of that size or more is refused.
    refusedFrom = 7u << 19;
    HttpResult outOfMemory = fetch(large);
    // Lifted before anything is checked, so that the checks and the second fetch can allocate
    // again.
    refusedFrom = 0;
    // Running out of memory shares its error kind with an overlong reply; the text tells them
    // apart.
    EXPECT_EQ(outOfMemory.error, HttpErrorKind::TooLarge);
    EXPECT_EQ(outOfMemory.errorText, "out of memory for the reply");
    EXPECT_EQ(fetch(large).error, HttpErrorKind::None) << "the client goes on";
#endif

    // Read before the stop. Afterwards the server no longer listens on it, so the connection
    // itself fails.
    int port = server.port();
    server.stop();
    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(port) + "/app/x";
    EXPECT_EQ(fetch(refused).error, HttpErrorKind::Network);
}

}

namespace {

// A redirect goes only where the request's rule lets it, and never to another scheme; a refused
// one reaches nobody and ends the transfer as refused.
TEST_F(HttpClientTest, RedirectsFollowTheRequestsAddressRule)
{
    devserver::DevServer canary;
    ASSERT_TRUE(canary.start());
    canary.reply("GET", "/app/canary", devserver::Reply::json("{\"where\":\"canary\"}"));
    server.reply("GET", "/app/here", devserver::Reply::json("{\"where\":\"here\"}"));
    auto redirect = [&](const std::string& path, const std::string& to) {
        devserver::Reply moved;
        moved.status = 302;
        moved.headers = { { "Location", to } };
        server.reply("GET", path, moved);
    };
    // Takes the colon and the port from the base address. The rule adds a slash, so that a port
    // 4567 does not match 45678.
    const std::string canaryPort = canary.baseUrl().substr(canary.baseUrl().rfind(':'));
    auto onCanaryPort = [canaryPort](const std::string& target) { return target.find(canaryPort + "/") != std::string::npos; };
    struct Case {
        const char* name;
        std::string location;
        std::function<bool(const std::string&)> rule;
        const char* where; // nullptr: refused
    };
    // The rules of the last two cases allow everything, so a refusal there has to come from the
    // scheme. Replacing the first four letters, http, by https leaves host and port unchanged.
    // Without a rule, a redirect may stay on the same host and port.
    const Case cases[] = {
        { "same server, relative", "/app/here", nullptr, "here" },
        { "another port, no rule: same host and port only", canary.baseUrl() + "/app/canary", nullptr, nullptr },
        { "another port the rule allows", canary.baseUrl() + "/app/canary", onCanaryPort, "canary" },
        { "another port the rule refuses", canary.baseUrl() + "/app/canary", [](const std::string&) { return false; }, nullptr },
        { "another scheme, whatever the rule", "https" + canary.baseUrl().substr(4) + "/app/canary", [](const std::string&) { return true; },
            nullptr },
        { "a scheme curl does not speak", "file:///etc/passwd", [](const std::string&) { return true; }, nullptr },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/app/moved" + std::to_string(++n);
        redirect(path, c.location);
        // Counted afresh for each case, since the third one does reach the canary: the refused
        // ones after it compare with 1, not with 0.
        const size_t canaryBefore = canary.requests("/app/canary").size();
        HttpRequest request;
        request.url = url(path);
        request.redirectAllowed = c.rule;
        HttpResult result = fetch(request);
        if (c.where) {
            ASSERT_TRUE(result.ok()) << result.errorText;
            EXPECT_EQ(nlohmann::json::parse(result.response.body)["where"], c.where);
        } else {
            EXPECT_EQ(result.error, HttpErrorKind::Refused) << result.errorText;
            EXPECT_TRUE(result.response.body.empty());
            EXPECT_EQ(canary.requests("/app/canary").size(), canaryBefore) << "nothing reached the other address";
        }
    }
    canary.stop();
}

TEST_F(HttpClientTest, APrivateOriginsHeaderGoesThereAloneAndStaysThroughNoRedirectAway)
{
    devserver::DevServer canary;
    ASSERT_TRUE(canary.start());
    canary.reply("GET", "/app/canary", devserver::Reply::json("{}"));
    server.reply("GET", "/app/here", devserver::Reply::json("{}"));
    devserver::Reply away;
    away.status = 302;
    away.headers = { { "Location", canary.baseUrl() + "/app/canary" } };
    server.reply("GET", "/app/away", away);
    // Held for the class, not for this client, so it would stay in force after the test if it were
    // not removed below.
    HttpClient::addPrivateOrigin(server.baseUrl(), "X-Key", "k1");
    // An origin whose port begins the server's: not the server's.
    const std::string base = server.baseUrl();
    // Cutting the last digit turns a port such as 45678 into 4567. A match by mere prefix would
    // take it for the server's address and send X-Other along.
    HttpClient::addPrivateOrigin(base.substr(0, base.size() - 1), "X-Other", "k2");
    // Fetches and returns the key the server saw. The log is cleared first so that entry 0 belongs
    // to this request, and "?" marks a request that did not arrive, as opposed to "" for one
    // without the header.
    auto keyOf = [&](HttpRequest request) {
        server.clearRequests();
        HttpResult result = fetch(std::move(request));
        EXPECT_TRUE(result.ok()) << result.errorText;
        auto seen = server.requests("/app/here");
        EXPECT_FALSE(seen.empty());
        EXPECT_FALSE(seen.empty() || seen[0].hasHeader("X-Other"));
        return seen.empty() ? std::string("?") : seen[0].header("X-Key");
    };
    HttpRequest request;
    request.url = url("/app/here");
    EXPECT_EQ(keyOf(request), "k1");
    // A request's own header of that name is replaced, whatever its case.
    request.headers = { { "x-key", "forged" } };
    EXPECT_EQ(keyOf(request), "k1");
    const auto sent = server.requests("/app/here");
    ASSERT_EQ(sent.size(), 1u);
    // Both spellings are counted, so 1 means that the request's own header was replaced and not
    // sent beside the real one.
    EXPECT_EQ(std::count_if(sent[0].headers.begin(), sent[0].headers.end(), [](const auto& h) { return h.first == "X-Key" || h.first == "x-key"; }), 1);
    // A redirect away is refused, even where the request's own rule would allow it.
    request.headers.clear();
    request.url = url("/app/away");
    request.redirectAllowed = [](const std::string&) { return true; };
    EXPECT_EQ(fetch(request).error, HttpErrorKind::Refused);
    EXPECT_TRUE(canary.requests("/app/canary").empty()) << "the key went nowhere else";
    // Removed, the origin gets no header.
    HttpClient::removePrivateOrigin(server.baseUrl());
    HttpClient::removePrivateOrigin(base.substr(0, base.size() - 1));
    request.url = url("/app/here");
    request.redirectAllowed = nullptr;
    EXPECT_EQ(keyOf(request), "");
    canary.stop();
}
}

namespace {

TEST(HttpClientConnections, ReusesConnectionsAndOpensAtMostSixToAHost)
{
    testing_support::VirtualTime time;
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    devserver::Reply held = devserver::Reply::json(R"({"status":200})");
    held.held = true;
    server.reply("GET", "/app/held", held);
    server.reply("POST", "/app/quick", R"({"status":200})");
    HttpClient client;
    int done = 0, failed = 0;
    // Every completion counts as done or failed, so the waits below can tell when all have ended.
    auto send = [&](const std::string& method, const std::string& path) {
        HttpRequest request;
        request.method = method;
        request.url = server.baseUrl() + path;
        if (method == "POST")
            request.body = R"({"n":1})";
        client.send(request, [&](HttpResult r) { r.ok() ? ++done : ++failed; });
    };
    // Six transfers hold six connections; four more wait for them instead of opening their own.
    for (int i = 0; i < 6; ++i)
        send("GET", "/app/held");
    for (int i = 0; i < 4; ++i)
        send("POST", "/app/quick");
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 6; }, 10)) << server.heldCount();
    EXPECT_TRUE(server.requests("/app/quick").empty()) << "a seventh connection was opened";
    // Releasing the held replies frees the six connections, over which the four waiting transfers
    // then go.
    server.release();
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done + failed == 10; }, 20));
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(server.requests("/app/quick").size(), 4u);
    EXPECT_EQ(server.requests("/app/quick")[0].body, R"({"n":1})");
    // The waiting ones, and a later one, went over the connections already open.
    send("POST", "/app/quick");
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return done == 11; }, 20));
    // Eleven transfers, 6 + 4 + 1, over six connections.
    EXPECT_EQ(server.connectionsAccepted(), 6u);
}

}

namespace {

// The client's worker is a thread the program makes: when the system will not make it, the
// program says so and ends with status 1.
TEST(HttpClientDeathTest, NoThreadForTheNetworkClientEndsTheProgramSayingSo)
{
    // In this style the child process starts the test program afresh instead of carrying on from a
    // fork, which matters in a program that has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the replaced thread starter ends with it and
    // needn't be put back. The backslashes make the round brackets literal in the pattern.
    EXPECT_EXIT(
        {
            core::setThreadStarter([](const char*, std::function<void()>) -> std::thread {
                // The same kind of error std::thread throws when the system can't make a thread.
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            });
            HttpClient client;
            client.cookies(); // makes the engine
        },
        ::testing::ExitedWithCode(1), "cannot go on: no thread could be made for the network client \\(Resource temporarily unavailable\\)");
}

}
