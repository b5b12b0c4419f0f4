#include "AppHarness.h"

#include "firna/runner/Runner.h"
#include "platform/render/NamedPictures.h"
#include "platform/render/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The README's picture is the circle tab as the runner draws it after the README's sign-in: a
// change to what that screen shows (its posts, its authors, the tab bar) fails here until the
// picture is made again, so the README never shows an older app. Only edge smoothing may differ.
TEST(ReadmePicture, IsTheCircleTabAsItIsDrawnNow)
{
    testing_support::AppHarness app;
    // As the program draws: pictures without a size of their own take their drawing's.
    render::installNamedPictureSizes();
    const std::filesystem::path docs = std::filesystem::path(FIRNA_TEST_DATA_DIR) / "../../docs/images/circle-tab.png";
    const std::string fresh = app.dataFolder() + "/circle-tab.png";
    std::ostringstream out, err;
    {
        runner::Runner r(out, err);
        ASSERT_TRUE(r.start(runner::Options {})) << err.str();
        // The README's first session signs in so, then the tab shell opens on the circle.
        std::istringstream script("tap #ToPasswordLogin\n"
                                  "type #phoneTF 13900001111\n"
                                  "type #PassWordTF abc123\n"
                                  "tap #LoginBtn\n"
                                  "wait 2\n"
                                  "expect-class FNCircleVC\n"
                                  "shot "
            + fresh + "\n");
        ASSERT_EQ(r.run(script, false), 0) << err.str();
    }
    const render::Picture drawn = render::Picture::readPng(fresh);
    const render::Picture shown = render::Picture::readPng(docs.string());
    ASSERT_GT(drawn.width(), 0);
    ASSERT_GT(shown.width(), 0) << docs << " cannot be read";
    // A post's author or a button changed is some hundreds of pixels of the million.
    const double differing = drawn.differenceFrom(shown, 48);
    if (differing > 0.0002) {
        const std::string kept = std::filesystem::absolute("circle-tab.png").string();
        std::filesystem::copy_file(fresh, kept, std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << differing * 100 << "% of the pixels of " << std::filesystem::weakly_canonical(docs).string()
                      << " differ from the circle tab drawn now; if the change is meant, copy " << kept << " over it";
    }
}

}
