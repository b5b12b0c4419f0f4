#include "AppHarness.h"

#include "app/Runner.h"
#include "common/LPUserDefaults.h"
#include "devserver/DevServer.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class RunnerTest : public ::testing::Test {
protected:
    testing_support::AppHarness app;
    std::ostringstream out, err;

    std::unique_ptr<runner::Runner> startRunner()
    {
        auto r = std::make_unique<runner::Runner>(out, err);
        runner::Options options;
        EXPECT_TRUE(r->start(options)) << err.str();
        return r;
    }

    int play(runner::Runner& r, const std::string& script)
    {
        std::istringstream in(script);
        return r.run(in, false);
    }
};

TEST(RunnerArguments, OptionsAndTheirErrors)
{
    std::string error;
    auto options = runner::parseArguments({ "--server", "http://127.0.0.1:8080/", "--data-dir", "/tmp/x", "--script", "-", "--real-time" }, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->server, "http://127.0.0.1:8080");
    EXPECT_EQ(options->dataDir, "/tmp/x");
    EXPECT_EQ(options->script, "-");
    EXPECT_TRUE(options->scriptGiven);
    EXPECT_TRUE(options->realTime);

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        { { "--server" }, "--server needs a value" },
        { { "--server", "ftp://host" }, "--server takes an address beginning with http:// or https://" },
        { { "--script" }, "--script needs a value" },
        { { "--verbose" }, "unknown option: --verbose" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string e;
        EXPECT_FALSE(runner::parseArguments(c.arguments, e));
        EXPECT_EQ(e, c.error);
    }
}

TEST_F(RunnerTest, FreshDataFolderStartsOnTheSignInEntry)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "# a comment\n\nscreen\nexpect-not 圈子\n"), 0) << err.str();
    EXPECT_NE(out.str().find("FNLoginVC"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, StoredSignInStartsOnTheTabShell)
{
    LPUserDefaults::saveValue("1", "LoginStatus");
    auto r = startRunner();
    EXPECT_EQ(play(*r, "expect 圈子\ntab 4\nwait 1\nscreen\n"), 0) << err.str();
    EXPECT_NE(out.str().find("FNTabBarViewController"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, UnknownCommandAndFailedExpectationEndTheScriptWithStatusOne)
{
    auto r = startRunner();
    EXPECT_EQ(play(*r, "screen\nfly away\nscreen\n"), 1);
    EXPECT_NE(err.str().find("unknown command: fly"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("line 2"), std::string::npos) << err.str();

    err.str("");
    EXPECT_EQ(play(*r, "expect 这段文字不在屏幕上\n"), 1);
    EXPECT_NE(err.str().find("expected \"这段文字不在屏幕上\" on screen"), std::string::npos) << err.str();

    err.str("");
    EXPECT_EQ(play(*r, "wait soon\n"), 1);
    EXPECT_NE(err.str().find("wait needs a number of seconds"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, InteractiveRunCarriesOnAfterAFailure)
{
    auto r = startRunner();
    std::istringstream in("tap #nothingHere\nhelp\nquit\nscreen\n");
    EXPECT_EQ(r->run(in, true), 0);
    EXPECT_NE(err.str().find("#nothingHere"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("expect TEXT"), std::string::npos);
    EXPECT_TRUE(r->quitRequested());
}

TEST_F(RunnerTest, RequestsListsWhatTheServerReceivedThenForgetsIt)
{
    LPUserDefaults::saveValue("1", "LoginStatus");
    auto r = startRunner();
    ASSERT_NE(r->embeddedServer(), nullptr);
    EXPECT_EQ(play(*r, "wait 1\nrequests\n"), 0) << err.str();
    EXPECT_NE(out.str().find("POST /app/user/userInfo"), std::string::npos) << out.str();
    EXPECT_EQ(r->embeddedServer()->requestCount(), 0u);
}

TEST_F(RunnerTest, PasswordSignInReachesTheTabShellAndTheServerSeesIt)
{
    auto r = startRunner();
    ASSERT_NE(r->embeddedServer(), nullptr);
    EXPECT_EQ(play(*r, "tap #ToPasswordLogin\n"
                       "type #phoneTF 13900001111\n"
                       "type #PassWordTF abc123\n"
                       "tap #LoginBtn\n"
                       "wait 2\n"
                       "expect 圈子\n"),
        0)
        << err.str();
    auto logins = r->embeddedServer()->requests("/app/login/oauth/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].json()["account"], "13900001111");
    EXPECT_EQ(logins[0].json()["password"], "abc123");
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), "1");
    EXPECT_FALSE(r->embeddedServer()->requests("/app/user/setGpsToken").empty());
}

TEST_F(RunnerTest, PicturesFromWebAddressesAreDownloadedIntoTheImageCache)
{
    auto r = startRunner();
    auto* server = r->embeddedServer();
    ASSERT_NE(server, nullptr);
    devserver::Reply picture;
    picture.body = ui::Image::withColor(ui::Color::black(), { 2, 2 })->pngData();
    picture.contentType = "image/png";
    server->reply("GET", "/avatars/a.png", picture);

    bool done = false, ok = false;
    ui::ImageCache::shared().loadImage(server->baseUrl() + "/avatars/a.png", [&](ui::ImagePtr image, bool success) {
        done = true;
        ok = success && image;
    });
    ASSERT_TRUE(app.pumpUntil([&] { return done; }));
    EXPECT_TRUE(ok);

    done = false;
    ui::ImageCache::shared().loadImage("demo://nowhere.png", [&](ui::ImagePtr, bool success) {
        done = true;
        ok = success;
    });
    ASSERT_TRUE(app.pumpUntil([&] { return done; }));
    EXPECT_FALSE(ok) << "only http and https are fetched";
}

}
