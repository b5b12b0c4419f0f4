// The device sheets: what they show and what their buttons do.
#include "AppHarness.h"
#include "ScreenViews.h"

#include "firna/device/FNConnectSmartDeviceView.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/device/FNUnbindDeviceView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

// Checks the device sheets one at a time over an empty root screen: each is built with a counting
// block, shown, given time to appear, and tapped. The counter tells whether the block ran, and
// onScreen tells whether the sheet left its window.
class DevicePopups : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        app.showRoot<ui::ViewController>();
        app.settle();
    }
    // A dismissed sheet has no window, but the test's own pointer keeps the object alive, so it
    // can still be asked.
    bool onScreen(const ui::View& sheet) { return sheet.window() != nullptr; }
};

TEST_F(DevicePopups, FoundSheetsNameTheDeviceAndConnectOnlyOnConfirm)
{
    // Type 0 is the helmet and 1 the button; 7 shows that other numbers get the button's title and
    // picture too.
    struct Case {
        long type;
        const char* title;
        const char* picture;
    } cases[] = { { 0, "搜索到设备-智能头盔", "Helmet_picture" }, { 1, "搜索到设备-智能按钮", "zhineng2" }, { 7, "搜索到设备-智能按钮", "zhineng2" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int connects = 0;
        auto sheet = FNDeviceFoundView::initFileModelbutton("KV-0007", c.type, [&](const std::string& text) {
            EXPECT_EQ(text, "");
            ++connects;
        });
        sheet->show();
        app.advance(0.3);
        EXPECT_TRUE(driver.shows(c.title));
        EXPECT_EQ(driver.findAs<ui::ImageView>("#deviceImage")->image()->name(), c.picture);
        ASSERT_TRUE(driver.tap("确认连接"));
        app.advance(0.3);
        EXPECT_EQ(connects, 1);
        EXPECT_FALSE(onScreen(*sheet));
    }
    // The mask drops the device; an empty name leaves the line blank; no block: inert.
    int connects = 0;
    auto sheet = FNDeviceFoundView::initFileModelbutton("", 0, [&](const std::string&) { ++connects; });
    sheet->show();
    app.advance(0.3);
    // The empty label has no size: nothing of it is seen.
    auto* name = findViewNamed<ui::Label>(*sheet, "devUIDLabel");
    // findViewNamed finds the label in the sheet's tree although it is empty, while the driver's
    // search below does not count it.
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(driver.exists("#devUIDLabel"));
    ASSERT_TRUE(driver.raw().tapAt(ui::Point { 20, 60 })); // on the mask, above the card
    app.advance(0.3);
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(onScreen(*sheet));
    // The braces make an empty std::function, and calling one would throw, so the tap must skip
    // it. The sheet then stays open, unlike after a confirm with a block.
    auto inert = FNDeviceFoundView::initFileModelbutton("KBL-1", 1, {});
    inert->show();
    app.advance(0.3);
    ASSERT_TRUE(driver.tap("确认连接"));
    EXPECT_TRUE(onScreen(*inert));
}

TEST_F(DevicePopups, TheSearchSheetSpinsAndItsStopButtonStops)
{
    int stops = 0;
    auto sheet = FNSearchDeviceView::initFileModelbuttonClick([&](const std::string&) { ++stops; });
    sheet->show();
    app.advance(0.3);
    // The animation is looked up by its key on the layer; without autoreverse each 1.5 s turn goes
    // the same way round.
    auto* spin = findViewNamed(*sheet, "loadingImage")->layer().animation("rotationAnimation");
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->keyPath, "transform.rotation.z");
    EXPECT_DOUBLE_EQ(spin->duration, 1.5);
    EXPECT_FALSE(spin->autoreverses);
    ASSERT_TRUE(driver.tap("停止搜索"));
    app.advance(0.3);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(onScreen(*sheet));
}

TEST_F(DevicePopups, UnbindAndJoinHelmetSheetsConfirmOrCancel)
{
    // With an empty name the space after 设备 remains, so the second question still has a gap before
    // 的绑定.
    struct Case {
        std::string name;
        const char* question;
    } cases[] = { { "KV-0007", "确定要解除设备 KV-0007的绑定吗？" }, { "", "确定要解除设备 的绑定吗？" } };
    for (const auto& c : cases) {
        int unbinds = 0;
        auto sheet = FNUnbindDeviceView::initFileModel(c.name, [&](const std::string&) { ++unbinds; });
        sheet->show();
        app.advance(0.3);
        EXPECT_EQ(driver.findAs<ui::Label>("#questionLabel")->text(), c.question);
        EXPECT_EQ(driver.findAs<ui::Label>("#questionLabel")->numberOfLines(), 2);
        ASSERT_TRUE(driver.tap("取消"));
        app.advance(0.3);
        EXPECT_EQ(unbinds, 0);
        // The first sheet ended with the cancel, so confirming needs a new one; the counter is
        // still 0 at this point.
        sheet = FNUnbindDeviceView::initFileModel(c.name, [&](const std::string&) { ++unbinds; });
        sheet->show();
        app.advance(0.3);
        ASSERT_TRUE(driver.tap("确认"));
        app.advance(0.3);
        EXPECT_EQ(unbinds, 1);
    }

    int joins = 0;
    auto join = FNConnectSmartDeviceView::initFileModelbuttonClick("ignored", "ignored", "ignored", [&](const std::string&) { ++joins; });
    join->show();
    app.advance(0.3);
    EXPECT_TRUE(driver.shows("连接智能头盔"));
    // The three text arguments do not appear on this sheet, whose title is fixed.
    EXPECT_FALSE(driver.shows("ignored"));
    ASSERT_TRUE(driver.tap("确认"));
    // Checked without advancing the clock: the block runs during the tap itself.
    EXPECT_EQ(joins, 1);
}

}
