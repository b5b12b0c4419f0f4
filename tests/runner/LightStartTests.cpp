// The program starts light: the libraries under movies, the desktop window, the drawn pictures
// and the network are loaded only once they are used. A program of its own, so nothing else in its process has
// loaded them first; the tests run in this order in one process too.
#include "AppHarness.h"

#include "firna/common/LPUserDefaults.h"
#include "firna/runner/Runner.h"
#include "platform/core/Module.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/media/Video.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The shared objects this process has mapped (their file names).
std::string loadedObjects()
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

const char* const kMovieLibraries[] = { "libavcodec", "libavformat", "libswscale", "libfirna-movie" };
const char* const kWindowLibraries[] = { "libSDL2", "libfirna-window" };
const char* const kPictureLibraries[] = { "librsvg", "libfirna-svg" };

TEST(LightStart, TheSignInScreenLoadsNoNetworkLibraryEither)
{
    testing_support::AppHarness app;
    std::ostringstream out, err;
    runner::Runner r(out, err);
    ASSERT_TRUE(r.start(runner::Options {})) << err.str();
    std::istringstream script("screen\n");
    EXPECT_EQ(r.run(script, false), 0) << err.str();
    EXPECT_NE(out.str().find("FNLoginVC"), std::string::npos) << out.str();
    const std::string maps = loadedObjects();
    for (const char* name : { "libcurl", "libfirna-http", "libavcodec", "libSDL2", "librsvg" })
        EXPECT_EQ(maps.find(name), std::string::npos) << name << " is loaded before it is needed";
}

TEST(LightStart, TheFirstScreenLoadsNoMovieWindowOrPictureLibrary)
{
    testing_support::AppHarness app;
    LPUserDefaults::saveValue("1", "LoginStatus"); // signed in: the circle tab and its feed
    std::ostringstream out, err;
    runner::Runner r(out, err);
    ASSERT_TRUE(r.start(runner::Options {})) << err.str();
    std::istringstream script("screen\ntab 0\nwait 2\nscreen\n");
    EXPECT_EQ(r.run(script, false), 0) << err.str();
    EXPECT_NE(out.str().find("FNCircleVC"), std::string::npos) << out.str();
    const std::string maps = loadedObjects();
    for (const auto* group : { kMovieLibraries, kWindowLibraries, kPictureLibraries })
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(maps.find(group[i]), std::string::npos) << group[i] << " is loaded before it is needed";
}

TEST(LightStart, AMovieAndAPictureLoadTheirLibrariesWhenFirstUsed)
{
    std::string error;
    auto info = media::probeMovie(std::string(FIRNA_DEMO_DIR) + "/video/ski.mp4", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->videoCodec, "h264");
    ASSERT_TRUE(render::NamedPictures::shared().surface("tianjia2", 48, 48));
    const std::string maps = loadedObjects();
    for (const char* name : { "libavcodec", "libfirna-movie", "librsvg", "libfirna-svg" })
        EXPECT_NE(maps.find(name), std::string::npos) << name;
}

TEST(LightStart, AModuleThatCannotBeLoadedSaysSoWhereItIsNeeded)
{
    std::string error;
    EXPECT_EQ(core::Module::entry("firna-nothing", 1, error), nullptr);
    EXPECT_NE(error.find("libfirna-nothing.so was not found"), std::string::npos) << error;
    EXPECT_EQ(core::Module::entry("firna-movie", 999, error), nullptr) << "another interface version";
    EXPECT_NE(error.find("another version"), std::string::npos) << error;
}

}
