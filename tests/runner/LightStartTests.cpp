// The program starts light: the libraries under movies, the desktop window, the drawn pictures
// and the network are loaded only once they are used. A program of its own, so nothing else in its process has
// loaded them first; the tests run in this order in one process too.
#include "AppHarness.h"
#include "DemoSignIn.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/runner/Runner.h"
#include "platform/core/Module.h"
#include "platform/core/Settings.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/media/Video.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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

std::string moduleBytes(const std::string& name)
{
    for (const auto& folder : core::Module::searchPath())
        if (std::filesystem::is_regular_file(folder + "/lib" + name + ".so")) {
            std::ifstream in(folder + "/lib" + name + ".so", std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    return {};
}

// A module that is not what it is asked for by (another kind of ours, one built for another
// machine, one whose dynamic section is damaged) is refused with the reason, never loaded to crash.
TEST(LightStart, AModuleOfAnotherKindMachineOrWithADamagedDynamicSectionIsRefused)
{
    const std::string svg = moduleBytes("firna-svg");
    ASSERT_GT(svg.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, svg.data(), sizeof header);
    Elf64_Phdr dynamic {};
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, svg.data() + header.e_phoff + size_t(i) * sizeof segment, sizeof segment);
        if (segment.p_type == PT_DYNAMIC)
            dynamic = segment;
    }
    ASSERT_GT(dynamic.p_filesz, 0u);
    auto entries = [&](std::string& bytes) {
        return reinterpret_cast<Elf64_Dyn*>(bytes.data() + dynamic.p_offset);
    };
    const size_t entryCount = dynamic.p_filesz / sizeof(Elf64_Dyn);
    // Sets the value of every entry of `tag` (returns false when the module has none).
    auto setValue = [&](std::string bytes, int64_t tag, uint64_t value) {
        bool found = false;
        for (size_t i = 0; i < entryCount; ++i)
            if (entries(bytes)[i].d_tag == tag)
                entries(bytes)[i].d_un.d_val = value, found = true;
        EXPECT_TRUE(found) << tag;
        return bytes;
    };
    std::string otherMachine = svg;
    const uint16_t aarch64 = EM_AARCH64;
    std::memcpy(otherMachine.data() + offsetof(Elf64_Ehdr, e_machine), &aarch64, sizeof aarch64);
    std::string random = svg, unended = svg;
    std::mt19937 noise(89);
    for (size_t i = 0; i < dynamic.p_filesz; ++i)
        random[dynamic.p_offset + i] = static_cast<char>(noise());
    for (size_t i = 0; i < entryCount; ++i)
        if (entries(unended)[i].d_tag == DT_NULL)
            entries(unended)[i].d_tag = DT_DEBUG;

    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    } cases[] = {
        { "the picture module under another name", svg, "is the firna-svg module, not firna-kind" },
        { "a module for another machine", otherMachine, "is built for another machine (AArch64), not this program's x86-64" },
        { "random bytes in the dynamic section", random, "is damaged (its dynamic section" },
        { "a dynamic section without its end", unended, "is damaged (its dynamic section has no end)" },
        { "a string table outside the module", setValue(svg, DT_STRTAB, 0x7ffffff00000), "is damaged (its dynamic section" },
        { "a needed library's name past the strings", setValue(svg, DT_NEEDED, 0xfffffff0), "names a string past its string table" },
        { "more relocations counted than there are", setValue(svg, DT_RELACOUNT, 1u << 30), "counts more relocations than it has" },
        { "a hash table outside the module", setValue(svg, DT_GNU_HASH, 0x7ffffff00000), "is damaged (its dynamic section" },
    };
    storage::ScopedDataDirectory folder;
    core::Settings::set("FIRNA_MODULES_DIR", folder.path());
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case under a name of its own: what the loader refused stays refused.
        const std::string name = made++ == 0 ? "firna-kind" : "firna-damaged" + std::to_string(made);
        std::ofstream(folder.path() + "/lib" + name + ".so", std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_EQ(core::loadModule<void>(name, 1, "picture", error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    core::Settings::clear("FIRNA_MODULES_DIR");
}

}
