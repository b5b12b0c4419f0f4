// The program starts light: the libraries under movies, the desktop window, the drawn pictures
// and the network are loaded only once they are used. A program of its own, so nothing else in its process has
// loaded them first; the tests run in this order in one process too.
#include "AppHarness.h"
#include "DemoSignIn.h"

#include "firna/common/LPUserDefaults.h"
#include "firna/runner/Runner.h"
#include "platform/core/Module.h"
#include "platform/core/Settings.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/media/Video.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// Plays `script` in the runner on the demo server (signed in or not) and returns what it printed;
// the script must end well and show `screenClass`.
std::string play(const std::string& script, bool signedIn, const std::string& screenClass)
{
    testing_support::AppHarness app;
    if (signedIn)
        testing_support::storeDemoSignIn();
    std::ostringstream out, err;
    runner::Runner r(out, err);
    EXPECT_TRUE(r.start(runner::Options {})) << err.str();
    std::istringstream in(script);
    EXPECT_EQ(r.run(in, false), 0) << err.str();
    EXPECT_NE(out.str().find(screenClass), std::string::npos) << out.str();
    return out.str();
}

void expectNoneLoaded(std::initializer_list<const char*> names)
{
    const std::string maps = loadedObjects();
    for (const char* name : names)
        EXPECT_EQ(maps.find(name), std::string::npos) << name << " is loaded before it is needed";
}

TEST(LightStart, TheSignInScreenLoadsNoNetworkLibraryEither)
{
    play("screen\n", false, "FNLoginVC");
    expectNoneLoaded({ "libcurl", "libfirna-http", "libavcodec", "libSDL2", "librsvg" });
}

TEST(LightStart, TheFirstScreenLoadsNoMovieWindowOrPictureLibrary)
{
    // Signed in: the circle tab and its feed of pictures, as it first shows.
    play("screen\n", true, "FNCircleVC");
    expectNoneLoaded({ "libavcodec", "libavformat", "libfirna-movie", "libSDL2", "libfirna-window", "librsvg", "libfirna-svg" });
}

TEST(LightStart, OnceTheFeedIsUpTheMovieLibraryLoadsAheadOfTheFirstVideo)
{
    play("tab 0\nwait 2\nscreen\n", true, "FNCircleVC");
    EXPECT_NE(loadedObjects().find("libfirna-movie"), std::string::npos) << "loaded in the background before a video is opened";
    expectNoneLoaded({ "libSDL2", "libfirna-window", "libfirna-svg" }); // (the codecs bring librsvg with them)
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

// A module file cut short (a copy that stopped mid-way) is refused before the loader maps it:
// mapping a segment past the file's end would end the program inside dlopen.
TEST(LightStart, AModuleCutShortIsRefusedUnloaded)
{
    std::string real;
    for (const auto& folder : core::Module::searchPath())
        if (std::filesystem::is_regular_file(folder + "/libfirna-movie.so")) {
            real = folder + "/libfirna-movie.so";
            break;
        }
    ASSERT_FALSE(real.empty());
    std::ifstream in(real, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    storage::ScopedDataDirectory folder;
    core::Settings::set("FIRNA_MODULES_DIR", folder.path());
    for (size_t size : { size_t(0), size_t(40), size_t(4000), size_t(20000), size_t(60000) }) {
        SCOPED_TRACE(size);
        ASSERT_LT(size, whole.size());
        const std::string name = "firna-cut" + std::to_string(size);
        std::ofstream(folder.path() + "/lib" + name + ".so", std::ios::binary) << whole.substr(0, size);
        std::string error;
        EXPECT_EQ(core::loadModule<void>(name, 1, "movie", error), nullptr);
        EXPECT_NE(error.find("the movie library could not be loaded: "), std::string::npos) << error;
        EXPECT_TRUE(error.find("cut short") != std::string::npos || error.find("no ELF header") != std::string::npos) << error;
    }
    core::Settings::clear("FIRNA_MODULES_DIR");
}

}
