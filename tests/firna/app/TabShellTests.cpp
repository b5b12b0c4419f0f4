// The tab shell, its badge dots, the base screen and the tab roots' contracts.
#include "FakeServer.h"
#include "firna/app/FNTabBarViewController.h"

#include "AppHarness.h"
#include "ScreenViews.h"
#include "firna/app/TabBarBadge.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/skiing/FNHelmetVC.h"
#include "firna/social/teams/FNGroupVC.h"
#include "platform/core/Settings.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::ScreenTest;

// Drives the five-tab shell against a fake server: its stacks, its badge dots, the look of the
// base screen and what two of the tab roots show. SetUp starts the server and installs it before a
// screen exists; show() then builds the shell, waits until its loading indicator is gone and hands
// back the reference the tests work on. Two tests write user defaults before a tab is selected,
// because the tab reads them on appearing. The large-phone test builds its own harness, and the
// cell test at the end needs neither server nor shell.
class TabShell : public ScreenTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on without its
        // server.
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        server.reply("POST", "/app/user/setGpsToken", R"({"status":200,"msg":"ok"})");
        // The refusal is in the JSON status. The message means "not logged in", so the shell comes
        // up without a user profile.
        server.reply("POST", "/app/user/userInfo", R"({"status":500,"msg":"未登录"})");
    }
    void TearDown() override
    {
        // Settings are reached through static calls and are not part of the fixture, so a server
        // address left here would carry over into the next test.
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    FNTabBarViewController& show()
    {
        auto& shell = app.showRoot<FNTabBarViewController>();
        app.settle();
        // The first tab's requests finish and the loading indicator goes.
        EXPECT_TRUE(app.pumpUntil([] { return DSBaActivityView::currentShowTimes() == 0; }));
        // Time moves on once more after the indicator has gone, so that work timed to follow it
        // has run before a test looks at the shell.
        app.advance(0.5);
        app.settle();
        return shell;
    }
    testing_support::FakeServer server;
    static ui::NavigationController& stack(FNTabBarViewController& shell, size_t i)
    {
        return *shell.barViewControllers.at(i);
    }
    // Counts the direct subviews whose tag is the base plus the index; each comparison adds 0 or
    // 1. viewWithTag hands back a single view and so could not reveal a second dot on the same
    // item.
    static size_t dotCount(ui::TabBar& bar, int index)
    {
        size_t n = 0;
        for (auto& v : bar.subviews())
            n += v->tag() == kTabBarBadgeTagBase + index;
        return n;
    }
};

TEST_F(TabShell, FiveStacksWithTheirRootsTitlesAndImages)
{
    auto& shell = show();
    // Both sizes are asserted, not just expected, because the loop below indexes the two lists up
    // to 4.
    ASSERT_EQ(shell.barViewControllers.size(), 5u);
    ASSERT_EQ(shell.viewControllers().size(), 5u);
    struct Tab {
        const char* root;
        const char* title;
        const char* image;
        const char* selected;
    };
    const Tab tabs[] = {
        { "FNCircleVC", "圈子", "tabBar04_icon", "tabBar04_icon_sel" },
        { "FNGroupVC", "组队", "tabBar02_icon", "tabBar02_icon_sel" },
        { "FNHelmetVC", "", "logo", "logo" },
        { "FNDeviceVC", "设备", "tabBar01_icon", "tabBar01_icon_sel" },
        { "FNMyMineVC", "我的", "tabBar05_icon", "tabBar05_icon_sel" },
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(tabs[i].root);
        auto& navigation = stack(shell, i);
        // The shell's own list and the tab controller's list must hold the very same stack
        // objects, so the addresses are compared.
        EXPECT_EQ(shell.viewControllers()[i].get(), &navigation);
        ASSERT_EQ(navigation.viewControllers().size(), 1u);
        EXPECT_EQ(navigation.viewControllers()[0]->className(), tabs[i].root);
        EXPECT_TRUE(navigation.isNavigationBarHidden()) << "tab roots show no navigation bar";
        auto& item = *navigation.tabBarItem();
        EXPECT_EQ(item.title(), tabs[i].title);
        EXPECT_EQ(item.tag(), static_cast<int>(i));
        EXPECT_EQ(item.image()->name(), tabs[i].image);
        EXPECT_EQ(item.selectedImage()->name(), tabs[i].selected);
        // With AlwaysOriginal an icon keeps its own colours; as a template it would be painted in
        // the bar's tint.
        EXPECT_EQ(item.image()->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
        EXPECT_EQ(item.selectedImage()->renderingMode(), ui::ImageRenderingMode::AlwaysOriginal);
        EXPECT_EQ(item.titlePositionAdjustment(), (ui::Point { 0, -4 }));
        // Only the middle tab's image is moved: −10 at the top and 10 at the bottom shift it up by
        // ten points and leave its size alone.
        EXPECT_EQ(item.imageInsets(), i == 2 ? (ui::EdgeInsets { -10, 0, 10, 0 }) : ui::EdgeInsets {});
        EXPECT_EQ(shell.normalImages[i]->name(), tabs[i].image);
        EXPECT_EQ(shell.selectedImages[i]->name(), tabs[i].selected);
    }
    EXPECT_EQ(shell.selectedIndex(), 0u);
    EXPECT_EQ(shell.delegate(), static_cast<ui::TabBarControllerDelegate*>(&shell));
    ASSERT_TRUE(shell.tabBar().backgroundImage());
    EXPECT_EQ(shell.tabBar().backgroundImage()->color(), colorWithHexString("#FFFFFF"));
    ASSERT_TRUE(shell.tabBar().shadowImage);
    EXPECT_EQ(shell.tabBar().shadowImage->kind(), ui::Image::Kind::Named);
    EXPECT_TRUE(shell.tabBar().shadowImage->name().empty());
    EXPECT_TRUE(driver.shows("圈子") && driver.shows("组队") && driver.shows("设备") && driver.shows("我的"));
}

TEST_F(TabShell, PushedScreensShowTheirOwnBarAndTheAppBackItem)
{
    auto& shell = show();
    auto& navigation = stack(shell, 1);
    // The team tab is selected before the push, so the pushed screen is the visible one and the
    // driver can tap its back button.
    shell.setSelectedIndex(1);
    auto pushed = std::make_shared<FNBaseViewController>();
    navigation.pushViewController(pushed, false);
    app.settle();
    app.waitForReplies(); // the lobby's team status request and its indicator
    EXPECT_FALSE(navigation.isNavigationBarHidden());
    auto* bar = navigation.navigationBarFor(*pushed);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->barTintColor, ui::Color::whiteColor());
    ASSERT_TRUE(bar->shadowImage);
    EXPECT_EQ(bar->standardAppearance.shadowColor, ui::Color::clear());

    ASSERT_TRUE(pushed->NBackBT);
    EXPECT_EQ(pushed->NBackBT->currentTitle(), "    ");
    EXPECT_EQ(pushed->NBackBT->currentImage()->name(), "BackBttonImage");
    EXPECT_TRUE(driver.tap("#NBackBT"));
    app.settle();
    EXPECT_EQ(navigation.viewControllers().size(), 1u);
    // The root hides the bar and a pushed screen shows it, so going back has to hide it again.
    EXPECT_TRUE(navigation.isNavigationBarHidden());
}

TEST_F(TabShell, BadgeDotIsSingleAndPlacedByTheBar)
{
    auto& shell = show();
    auto& bar = shell.tabBar();
    // Showing the dot twice must still leave one, which the count below checks.
    shell.showBadgeOnItemIndex(1);
    shell.showBadgeOnItemIndex(1);
    EXPECT_EQ(dotCount(bar, 1), 1u);
    auto* dot = bar.viewWithTag(kTabBarBadgeTagBase + 1);
    ASSERT_TRUE(dot);
    // Five tabs share 375 points, 75 each, so item 1 starts at 75 and the dot sits 45 points into
    // it, at 60 percent of its width.
    EXPECT_EQ(dot->frame(), ui::Rect(120, 6, 8, 8)); // 375 × 49
    // Half of the 8-point side, which makes the square a circle.
    EXPECT_EQ(dot->layer().cornerRadius, 4);
    EXPECT_TRUE(dot->clipsToBounds());
    EXPECT_EQ(dot->backgroundColor(), ui::Color::rgb255(255, 0, 0));

    shell.hideBadgeOnItemIndex(1);
    EXPECT_EQ(dotCount(bar, 1), 0u);
    shell.hideBadgeOnItemIndex(1); // none shown: nothing happens
    shell.showBadgeOnItemIndex(3);
    EXPECT_EQ(dotCount(bar, 3), 1u);
    EXPECT_EQ(dotCount(bar, 1), 0u);
}

TEST(TabShellOnALargePhone, DotOfItemOne)
{
    testing_support::AppHarness app("iPhone11");
    auto& shell = app.showRoot<FNTabBarViewController>();
    app.settle();
    app.window().layoutIfNeeded();
    // The bar is 49 points plus the 34 points of the home indicator's area. Layout has to run
    // first for this height to be there when the dot is placed.
    ASSERT_EQ(shell.tabBar().frame().height(), 83);
    shell.showBadgeOnItemIndex(1);
    auto* dot = shell.tabBar().viewWithTag(kTabBarBadgeTagBase + 1);
    ASSERT_TRUE(dot);
    // A tab is 414 / 5 = 82.8 points wide here. Sixty percent into item 1 is 82.8 + 49.68 =
    // 132.48, which rounds up to 133.
    EXPECT_EQ(dot->frame().origin, (ui::Point { 133, 10 }));
}

TEST_F(TabShell, BaseScreenLook)
{
    auto& screen = app.showInNavigation<FNBaseViewController>();
    app.settle();
    EXPECT_EQ(screen.supportedInterfaceOrientations(), unsigned(ui::InterfaceOrientationMask::Portrait));
    EXPECT_TRUE(screen.shouldAutorotate());
    EXPECT_EQ(screen.preferredInterfaceOrientationForPresentation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(screen.view()->backgroundColor(), ui::Color::whiteColor());
    ASSERT_TRUE(screen.layer_Bg);
    ASSERT_FALSE(screen.view()->layer().sublayers().empty());
    // Sublayers are ordered from back to front, so the gradient has to come first or it would
    // cover the screen's views.
    EXPECT_EQ(screen.view()->layer().sublayers().front(), screen.layer_Bg) << "the lowest layer";
    EXPECT_EQ(screen.layer_Bg->kind(), ui::Layer::Kind::Gradient);
    ASSERT_EQ(screen.layer_Bg->colors.size(), 2u);
    EXPECT_EQ(screen.layer_Bg->colors[0].hexText(), "#E9F3F5");
    EXPECT_EQ(screen.layer_Bg->colors[1].hexText(), "#F2F5F8");
    EXPECT_EQ(screen.layer_Bg->frame, ui::Rect(0, 0, 375, 667));
}

TEST_F(TabShell, HelmetTabReadsTheConnectionEachTimeItShows)
{
    auto& shell = show();
    auto* helmet = dynamic_cast<FNHelmetVC*>(stack(shell, 2).topViewController());
    ASSERT_TRUE(helmet);
    // Only the text "1" counts as connected; a missing value, "0" and any other word such as "yes"
    // do not.
    const std::pair<std::optional<std::string>, bool> cases[] = { { std::nullopt, false }, { "1", true }, { "0", false }, { "yes", false } };
    for (auto& [stored, connected] : cases) {
        if (stored)
            LPUserDefaults::saveValue(*stored, "deviceConnectStatus");
        else
            LPUserDefaults::removeValueWithKey("deviceConnectStatus");
        shell.setSelectedIndex(2);
        app.settle();
        EXPECT_EQ(helmet->helmetConnected(), connected) << stored.value_or("(none)");
        // Leaving the tab makes the next selection a new appearance. Without this the helmet
        // screen would stay shown and have no reason to read the value again.
        shell.setSelectedIndex(0);
        app.settle();
    }
}

TEST_F(TabShell, TeamTabRootIsTheLobbyShowingAWaitingInvitation)
{
    // The invitation's key ends in the stored phone number, so the two entries must agree and both
    // must be there before the lobby appears.
    LPUserDefaults::saveValue("13900001111", "userPhone");
    LPUserDefaults::saveValue(R"({"type":1,"userUid":"u77","code":"ABC123"})", "Notification13900001111");
    auto& shell = show();
    shell.setSelectedIndex(1);
    app.settle();
    auto* lobby = dynamic_cast<FNGroupVC*>(stack(shell, 1).topViewController());
    ASSERT_TRUE(lobby);
    EXPECT_EQ(findViewNamed(*lobby->view(), "InvitationNoticeView")->frame().height(), 60); // ceil(0.16 × 375)
    EXPECT_EQ(core::textAt(lobby->testView().inviteDict, "userUid"), "u77");

    // With the stored invitation gone, leaving and returning must fold the notice to height 0. The
    // view itself stays in the tree, since it is still looked up and dereferenced below.
    LPUserDefaults::removeValueWithKey("Notification13900001111");
    shell.setSelectedIndex(0);
    app.settle();
    shell.setSelectedIndex(1);
    app.settle();
    EXPECT_EQ(findViewNamed(*lobby->view(), "InvitationNoticeView")->frame().height(), 0);
    EXPECT_TRUE(lobby->testView().inviteDict.empty());
}

}

// ---- base cell ----
#include "firna/base/FNBaseViewCell.h"

namespace {

// Counts its awakeFromNib calls and writes a text there, so the test can see that a newly made
// cell got the call exactly once.
class FNSampleRowCell : public FNBaseViewCell {
public:
    int awakeCount = 0;
    void awakeFromNib() override
    {
        ++awakeCount;
        textLabel().setText("row");
    }
};

TEST(BaseCell, DequeuesCellsOfTheCallingClassUnderItsName)
{
    auto table = ui::TableView::create({ 0, 0, 375, 600 });
    // The class is passed as a template argument because a static method cannot tell through which
    // subclass it is meant.
    auto first = FNBaseViewCell::cellWithTableView<FNSampleRowCell>(*table);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "FNSampleRowCell");
    EXPECT_EQ(first->awakeCount, 1);
    EXPECT_EQ(first->textLabel().text(), "row");
    // The first cell is still held and was not given back to the table, so this call has to make
    // another one.
    auto second = FNBaseViewCell::cellWithTableView<FNSampleRowCell>(*table);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second) << "no cell was free";
    // The name comes without its namespace, here ui::, and the same goes for the sample cell in
    // its unnamed namespace.
    EXPECT_EQ(FNBaseViewCell::classNameOf(typeid(ui::TableViewCell)), "TableViewCell");
}

}
