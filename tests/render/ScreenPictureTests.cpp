#include "AppHarness.h"
#include "PictureProbes.h"
#include "ScreenViews.h"

#include "firna/account/signin/FNLoginVC.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The sign-in entry as a person first sees it, against its reference picture: small differences
// of edge smoothing pass, a moved, missing or recoloured element does not.
TEST(ScreenPictures, TheSignInEntryLooksAsItsReferencePicture)
{
    testing_support::AppHarness app;
    app.showInNavigation<FNLoginVC>();
    app.settle();
    render::Picture actual = render::draw(app.window(), 1);
    std::string referencePath = std::string(FIRNA_TEST_DATA_DIR) + "/golden/sign-in.png";
    render::Picture reference = render::Picture::readPng(referencePath);
    double differing = actual.differenceFrom(reference, 48);
    if (differing > 0.005) {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp ? tmp : "/tmp") + "/sign-in-actual.png";
        actual.writePng(path);
        ADD_FAILURE() << differing * 100 << "% of the pixels differ from " << referencePath << "; the picture drawn now is " << path;
    }
}

// Where a button is on the picture is where the layout put it, and its title is inside it.
TEST(ScreenPictures, TheSignInButtonIsDrawnInItsFrameWithItsTitle)
{
    testing_support::AppHarness app;
    app.showInNavigation<FNLoginVC>();
    app.settle();
    auto* loginBtn = findViewNamed<ui::Button>(app.window(), "LoginBtn");
    ASSERT_TRUE(loginBtn);
    render::Picture picture = render::draw(app.window(), 2);
    ui::Rect frame = loginBtn->convertRectTo(loginBtn->bounds(), nullptr);
    ui::Color fill = picture.colorAt({ frame.x() + 25, frame.midY() });
    EXPECT_TRUE(render_test::near(fill, *loginBtn->backgroundColor(), 12)) << fill.hexText();
    // The title's ink: pixels unlike the button's fill, within its frame.
    render::Picture button = render::draw(*loginBtn, 2);
    auto ink = render_test::inkBox(button, fill, 60);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->midX(), frame.width() / 2, 3) << "the title is centred";
    EXPECT_NEAR(ink->midY(), frame.height() / 2, 3);
}

}
