// The shared layout measures and the view category: one rule per measure, on every screen model.
#include "firna/common/DeviceUtils.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewCategory.h"

#include "AppHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A row pairs a phone model with the values expected on it. The last two fields are results for
// fixed design inputs, a radius of 10 and a 16-point font, so a row holding 10 and 16 stands for a
// screen that leaves both unchanged.
struct ModelCase {
    // Selects the simulated device and also becomes the test's name suffix, so it must be unique
    // and hold letters, digits or underscores.
    const char* model;
    double statusBar;
    double bottom;
    double scaledRadius10; // setCornerRadius(10) on this width
    double font16; // setAdapterScreen on a 16-point font
};

class ScreenMeasures : public ::testing::TestWithParam<ModelCase> { };

TEST_P(ScreenMeasures, StatusBarSafeAreaAndScaledProperties)
{
    const auto& c = GetParam();
    // The harness is created with the model before any measure is read, so both height functions
    // answer for this phone.
    testing_support::AppHarness app(c.model);
    app.window();
    EXPECT_EQ(DeviceUtils::StatusBarHeight(), c.statusBar);
    EXPECT_EQ(ToolUtils::getStatusBarHeight(), static_cast<float>(c.statusBar));
    EXPECT_EQ(DeviceUtils::vg_safeDistanceBottom(), c.bottom);

    auto label = ui::Label::create();
    label->setFont(ui::Font::system(16, ui::FontWeight::Medium));
    // The layer takes the scaled value while the getter keeps the design value: on iPhoneSE the
    // layer shows 9 and cornerRadius still gives 10. A caller must not take the getter's number
    // for what is drawn.
    setCornerRadius(*label, 10);
    EXPECT_EQ(label->layer().cornerRadius, c.scaledRadius10);
    EXPECT_EQ(cornerRadius(*label), 10) << "the design value is what reads back";
    // Switching the adapter off must leave the font alone; the later call with true then scales
    // from an untouched 16, for example to 14 on iPhoneSE.
    setAdapterScreen(*label, false);
    EXPECT_EQ(label->font().pointSize, 16);
    setAdapterScreen(*label, true);
    // The whole font is compared, not just its size, so losing the Medium weight during scaling
    // would fail here.
    EXPECT_EQ(label->font(), ui::Font::system(c.font16, ui::FontWeight::Medium));
    EXPECT_TRUE(adapterScreen(*label));
}

// iPhone8 and iPhoneX share the scaled results 10 and 16 but differ in status bar and bottom
// distance, which keeps the two kinds of measure from being derived from one another.
INSTANTIATE_TEST_SUITE_P(Models, ScreenMeasures,
    ::testing::Values(ModelCase { "iPhoneSE", 20, 0, 9, 14 }, ModelCase { "iPhone8", 20, 0, 10, 16 },
        ModelCase { "iPhone8Plus", 20, 0, 12, 18 }, ModelCase { "iPhoneX", 44, 34, 10, 16 }, ModelCase { "iPhone12", 47, 34, 11, 18 }),
    [](const auto& info) { return std::string(info.param.model); });

TEST(ViewCategory, BordersKeysAndPartialCorners)
{
    testing_support::AppHarness app;
    auto field = ui::TextField::create(ui::Rect(0, 0, 200, 40));
    setBorderWidth(*field, 1.5);
    setBorderColor(*field, ui::Color::rgb255(255, 0, 0));
    EXPECT_EQ(field->layer().borderWidth, 1.5) << "borders are not scaled";
    EXPECT_EQ(field->layer().borderColor, ui::Color::rgb255(255, 0, 0));
    setLocalText(*field, "昵称");
    setLocalplaceText(*field, "请输入昵称");
    EXPECT_EQ(field->text(), "昵称") << "a key without a table entry reads as itself";
    EXPECT_EQ(field->placeholder(), "请输入昵称");
    // After this call the stored key and the visible text differ: localText gives the empty key,
    // while the field goes on showing the earlier text.
    setLocalText(*field, "");
    EXPECT_EQ(field->text(), "昵称") << "an empty key only stores";
    EXPECT_EQ(localText(*field), "");

    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 80, 30));
    setLocalTitle(*button, "确定");
    setLocalSelTitle(*button, "已确定");
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "确定");
    EXPECT_EQ(button->titleForState(ui::ControlState::Selected), "已确定");

    // The corners are bit sets, so 1 | 2 is 3 and 0xF is all four bits. Type 5 leaves out just bit
    // 1, and both 4 and the negative type select all four.
    struct Corners {
        int type;
        unsigned corners;
    } cases[] = { { 0, 1 | 2 }, { 1, 1 | 4 }, { 2, 4 | 8 }, { 3, 2 | 8 }, { 5, 2 | 4 | 8 }, { 4, 0xF }, { -1, 0xF } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        // One button goes through all the rows, so a call has to replace the previous mask: after
        // type 0 leaves 3, type 1 must give 5.
        UILayoutCornerRadiusType(*button, c.type, 6);
        // Fatal on purpose, because the next lines dereference the mask.
        ASSERT_TRUE(button->layer().mask);
        EXPECT_EQ(button->layer().mask->pathCorners, c.corners);
        EXPECT_EQ(button->layer().mask->pathCornerRadius, 6);
        EXPECT_EQ(button->layer().mask->pathRect, button->bounds());
    }
}

TEST(ViewCategory, FactoryHelpersApplyWhatIsGivenAndOnlyThat)
{
    testing_support::AppHarness app;
    auto parent = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto plain = FNMakeView(parent.get(), std::nullopt, ui::Rect(10, 20, 30, 40));
    EXPECT_EQ(plain->superview(), parent.get());
    EXPECT_EQ(plain->frame(), ui::Rect(10, 20, 30, 40));
    // Passing no colour leaves the background unset instead of filling in a default.
    EXPECT_FALSE(plain->backgroundColor());
    auto alone = FNMakeView(nullptr, ui::Color::black(), ui::Rect());
    // Without a parent the view is still created and returned, attached to nothing.
    EXPECT_EQ(alone->superview(), nullptr);
    EXPECT_EQ(alone->backgroundColor(), ui::Color::black());

    int taps = 0;
    // The two colours go in as normal first and highlighted second; the white one is read back
    // below for the highlighted state.
    auto button = FNMakeButton(
        parent.get(), 7, std::string("取消"), ui::Font::system(15), ui::Color::black(), ui::Color::whiteColor(),
        [&](ui::Button&) { ++taps; }, ui::Rect(0, 0, 60, 30));
    EXPECT_EQ(button->tag(), 7);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "取消");
    EXPECT_EQ(button->titleLabel().font(), ui::Font::system(15));
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Highlighted), ui::Color::whiteColor());
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(taps, 1);
    // Everything optional is left out, including the handler, and the button must still be built,
    // with an empty title.
    auto bare = FNMakeButton(nullptr, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, ui::Rect());
    EXPECT_EQ(bare->titleForState(ui::ControlState::Normal), "");
}

TEST(ViewCategory, PictureSizesAndColourChannels)
{
    testing_support::AppHarness app;
    std::string path = app.dataFolder() + "/p.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is measured. Unequal sides, 3 by 2, would reveal a swapped width and height.
    std::ofstream(path, std::ios::binary) << ui::Image::withColor(ui::Color::black(), { 3, 2 })->pngData();
    EXPECT_EQ(getImageSizeWithURL(path), (ui::Size { 3, 2 }));
    EXPECT_EQ(getImageSizeWithURL("file://" + path), (ui::Size { 3, 2 }));
    EXPECT_EQ(getImageSizeWithURL(""), (ui::Size {}));
    EXPECT_EQ(getImageSizeWithURL(app.dataFolder()), (ui::Size {})) << "a folder is no picture";
    EXPECT_EQ(getImageSizeWithURL("https://nowhere.example/p.png"), (ui::Size {}));

    EXPECT_EQ(changeUIColorToRGB(ui::Color::rgba(1, 0, 0.5, 1)), (std::vector<std::string> { "1", "0", "0.5", "1" }));
    // The first word names the colour space and the numbers follow. A grey has one brightness,
    // which is repeated for red, green and blue, with the alpha last: 1 and 0.5 become 1, 1, 1,
    // 0.5.
    EXPECT_EQ(changeUIColorToRGB("UIExtendedGrayColorSpace 1 0.5"), (std::vector<std::string> { "1", "1", "1", "0.5" }));
    EXPECT_TRUE(changeUIColorToRGB("UIExtendedGrayColorSpace").empty()) << "a short description gives nothing, not a crash";
    EXPECT_TRUE(changeUIColorToRGB("").empty());
}

TEST(TextHeights, TheThreeVariantsAgreeWithTheTextRule)
{
    // 10-point system font: a line is 12 high, a CJK character 10 wide.
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("滑雪滑雪", 100, 10), 12);
    // A width of 20 holds two 10-wide characters, so four characters take two lines of 12.
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("滑雪滑雪", 20, 10), 24);
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("滑雪滑雪", 20, ui::Font::system(20)), 96) << "one character a line at 20 points";
    // Spacing counts between lines only: 2 * 12 + 5 = 29.
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("滑雪滑雪", 20, 10, 5), 29) << "one space between two lines";
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("滑雪", 100, 10, 5), 12) << "no space under a single line";
    // Empty text has no height at all, not that of one blank line.
    EXPECT_EQ(ToolUtils::getLabelHeightWithText("", 100, 10), 0);
}

}
