/*
 * Checks that a demo server behind the sign-in gate passes a request to the app's API on to its
 * service only with the token the gate issued, sign-in requests excepted. The fixture starts a
 * loopback server, installs the gate and adds a few fixed routes, one of which counts the requests
 * that reach it. A test sends a request while the main loop is pumped, then reads both the count
 * and the status in the answer's body. The key test needs no server: it compares the tokens of
 * gates made with a kept key and without one.
 */
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/SignInGate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

class SignInGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        gate->install(server);
        // What a service does with a request: counted, so a refused one is seen to reach none.
        server.respond("POST", "/app/circle/commentsInsert", [this](const devserver::RecordedRequest&) {
            ++served;
            return devserver::Reply::json(R"({"status":200,"msg":"评论成功","data":null})");
        });
        // These routes do not count: they are there for the paths that must answer without a
        // token.
        server.reply("PUT", "/api/x.png", "{}");
        for (const char* code : { "/app/login/getCode", "/app/login/code" })
            server.reply("POST", code, R"({"status":200,"msg":"验证码已发送","data":null})");
    }

    // Without a token no Authorization header is sent, while an empty string sends the header with
    // nothing in it; the gate must refuse both. The HTTP status is expected to be 200 even for a
    // refusal, whose 403 is in the body.
    nlohmann::json call(const std::string& method, const std::string& path, const std::optional<std::string>& token)
    {
        net::HttpRequest request;
        request.method = method;
        request.url = server.baseUrl() + path;
        request.headers = { { "Content-Type", "application/json" } };
        if (token)
            request.headers.emplace_back("Authorization", *token);
        request.body = R"({"circleId":130,"content":"x"})";
        std::optional<net::HttpResult> result;
        client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        EXPECT_TRUE(result && result->response.status == 200) << method << " " << path << ": " << (result ? result->response.status : 0);
        auto reply = nlohmann::json::parse(result ? result->response.body : std::string(), nullptr, false);
        // Callers use value(), which throws on anything but an object, so a reply that is not one
        // becomes an empty object and fails their checks instead.
        return reply.is_object() ? reply : nlohmann::json::object();
    }

    testing_support::VirtualTime time;
    devserver::DevServer server;
    net::HttpClient client;
    std::shared_ptr<devserver::SignInGate> gate = devserver::SignInGate::create("10001");
    // Atomic, so the handler may count on a different thread from the one that reads it here.
    std::atomic<int> served { 0 };
};

TEST_F(SignInGateTest, OnlyTheTokenItIssuedReachesTheAppApi)
{
    // Signing in needs no token and hands one out.
    const auto signedIn = call("POST", "/app/login/oauth/login", std::nullopt);
    ASSERT_EQ(signedIn.value("status", 0), 200) << signedIn;
    const std::string token = signedIn.value("msg", "");
    EXPECT_EQ(token, gate->token());
    EXPECT_GE(token.size(), 32u);

    struct Case {
        const char* path;
        std::optional<std::string> token;
        bool reachesTheService;
    };
    // The near misses show that the whole header value must match: one character more or a "Bearer
    // " in front is refused.
    const Case cases[] = {
        { "/app/circle/commentsInsert", std::nullopt, false },
        { "/app/circle/commentsInsert", std::string(), false },
        { "/app/circle/commentsInsert", std::string("demo-login-token-10001"), false }, // the old fixed one
        { "/app/circle/commentsInsert", token + "0", false },
        { "/app/circle/commentsInsert", "Bearer " + token, false },
        { "/app//circle/commentsInsert", std::nullopt, false }, // routed as the path with one slash
        { "/app/%63ircle/commentsInsert", std::nullopt, false }, // routed as the decoded path
        { "/app/circle/commentsInsert", token, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + (c.token ? "\"" + *c.token + "\"" : "no token"));
        // The counter runs on through the whole test, so each case looks at the difference it
        // makes.
        const int before = served;
        const auto answer = call("POST", c.path, c.token);
        EXPECT_EQ(served - before, c.reachesTheService ? 1 : 0);
        EXPECT_EQ(answer.value("status", 0), c.reachesTheService ? 200 : 403) << answer;
        if (!c.reachesTheService) {
            EXPECT_EQ(answer.value("msg", ""), "登录信息失效，请重新登录");
        }
    }
    // The code requests need none (the app sends one of them with a doubled slash); nor do
    // paths outside the app API.
    for (const char* open : { "/app/login/getCode", "/app//login/getCode", "/app/login/code" })
        EXPECT_EQ(call("POST", open, std::nullopt).value("status", 0), 200) << open;
    EXPECT_TRUE(call("PUT", "/api/x.png", std::nullopt).is_object());
}

TEST(SignInGateKey, AKeptKeyGivesTheSameTokenAcrossRunsAndANewKeyAnother)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("signin-key-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string file = (folder / "demo-server.key").string();
    std::string problem;
    const std::string key = devserver::SignInGate::keptKey(file, &problem);
    ASSERT_FALSE(key.empty()) << problem;
    // Masks out the owner's bits: group and others must have no right at all on the key file.
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_EQ(devserver::SignInGate::keptKey(file), key);
    // The token follows from user and key, so a gate that reads the key from the file again, as
    // after a restart, accepts the tokens issued before.
    EXPECT_EQ(devserver::SignInGate::create("10001", key)->token(), devserver::SignInGate::create("10001", devserver::SignInGate::keptKey(file))->token());
    // Without a key given, two gates for the same user have different tokens.
    EXPECT_NE(devserver::SignInGate::create("10001")->token(), devserver::SignInGate::create("10001")->token());
    // A folder that cannot hold it says so.
    EXPECT_EQ(devserver::SignInGate::keptKey((folder / "missing" / "demo-server.key").string(), &problem), "");
    EXPECT_FALSE(problem.empty());
    fs::remove_all(folder);
}

}
