// Appearance calls through push, pop, present, dismiss, tab switches and root switches.
#include "AppHarness.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/VisibleViewController.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One log for all the tests here, built on first use. Being static, it lives on from one test to
// the next.
std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}

// Writes its name and the call into the shared log, so an expected list checks the order of calls
// across screens and not just within one.
class Recorded : public ui::ViewController {
public:
    explicit Recorded(std::string name)
        : m_name(std::move(name))
    {
    }

protected:
    void viewDidLoad() override { events().push_back(m_name + " load"); }
    void viewWillAppear(bool) override { events().push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { events().push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { events().push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { events().push_back(m_name + " didDisappear"); }

private:
    std::string m_name;
};

std::shared_ptr<Recorded> screen(const std::string& name) { return std::make_shared<Recorded>(name); }

// Hands over the log and empties it, so each expectation sees just the calls since the last
// `take`. With the result unused, it drops what the set-up caused.
std::vector<std::string> take()
{
    auto out = events();
    events().clear();
    return out;
}

using Log = std::vector<std::string>;

class Lifecycle : public ScreenTest {
protected:
    // Some tests end with calls not taken, which would otherwise show up in the next one.
    void SetUp() override { events().clear(); }
};

TEST_F(Lifecycle, PushAndPopFollowThePlatformOrder)
{
    auto a = screen("A");
    auto nav = ui::NavigationController::create(a);
    app.setRoot(nav);
    EXPECT_EQ(take(), (Log { "A load", "A willAppear", "A didAppear" }));

    auto b = screen("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Log { "B load", "A willDisappear", "B willAppear" }));
    EXPECT_EQ(nav->topViewController(), b.get());
    // The push runs for 0.35 seconds: at 0.34 the did calls are still out, and the next 0.01
    // brings them.
    app.advance(0.34);
    EXPECT_TRUE(take().empty()) << "the did calls wait for the transition";
    app.advance(0.01);
    EXPECT_EQ(take(), (Log { "A didDisappear", "B didAppear" }));

    nav->popViewController(true);
    EXPECT_EQ(take(), (Log { "B willDisappear", "A willAppear" }));
    app.advance(0.35);
    EXPECT_EQ(take(), (Log { "B didDisappear", "A didAppear" }));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The test still holds `b`, so this shows that the pop itself cut the tie to the parent.
    EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(Lifecycle, UnanimatedPushAndPopToRootCallOnlyTheScreensInvolved)
{
    auto a = screen("A");
    auto nav = ui::NavigationController::create(a);
    app.setRoot(nav);
    nav->pushViewController(screen("B"), false);
    nav->pushViewController(screen("C"), false);
    take();
    // B lies between A and C and was hidden when C came, so it gets no further call as it leaves
    // the stack. Without animation the did calls follow at once.
    nav->popToRootViewController(false);
    EXPECT_EQ(take(), (Log { "C willDisappear", "A willAppear", "C didDisappear", "A didAppear" }));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Lifecycle, ANewTransitionFinishesThePendingOne)
{
    auto nav = ui::NavigationController::create(screen("A"));
    app.setRoot(nav);
    take();
    nav->pushViewController(screen("B"), true);
    // Comes while B is still moving in. A and B get their did calls before C loads, so B has
    // appeared before it is told to disappear; C's own did call is still to come.
    nav->pushViewController(screen("C"), true);
    EXPECT_EQ(take(), (Log { "B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear", "C load", "B willDisappear", "C willAppear" }));
}

TEST_F(Lifecycle, FullScreenPresentationHidesThePresenterOtherStylesDoNot)
{
    auto a = screen("A");
    auto nav = ui::NavigationController::create(a);
    app.setRoot(nav);
    take();

    auto c = screen("C");
    c->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    bool done = false;
    // The call is made on A, but the navigation controller that contains it becomes the presenter,
    // as `presentingViewController` shows below. A still answers with C as its presented screen.
    a->presentViewController(c, true, [&] { done = true; });
    EXPECT_EQ(take(), (Log { "C load", "A willDisappear", "C willAppear" }));
    app.advance(0.3);
    EXPECT_EQ(take(), (Log { "A didDisappear", "C didAppear" }));
    EXPECT_TRUE(done);
    EXPECT_EQ(a->presentedViewController(), c.get());
    EXPECT_EQ(c->presentingViewController(), nav.get());

    c->dismissViewController(false);
    EXPECT_EQ(take(), (Log { "C willDisappear", "A willAppear", "C didDisappear", "A didAppear" }));
    EXPECT_EQ(a->presentedViewController(), nullptr);

    // The sheet keeps the default style, under which A stays in view and gets no calls, either
    // when the sheet comes or when it goes.
    auto sheet = screen("S");
    a->presentViewController(sheet, false);
    EXPECT_EQ(take(), (Log { "S load", "S willAppear", "S didAppear" }));
    a->dismissViewController(false);
    EXPECT_EQ(take(), (Log { "S willDisappear", "S didDisappear" }));
}

TEST_F(Lifecycle, TabSwitchesLoadATabWhenFirstSelected)
{
    auto tabs = ui::TabBarController::create();
    auto a = screen("A");
    auto b = screen("B");
    tabs->setViewControllers({ ui::NavigationController::create(a), ui::NavigationController::create(b) });
    app.setRoot(tabs);
    EXPECT_EQ(take(), (Log { "A load", "A willAppear", "A didAppear" }));
    // B loads on its first selection, between A's willDisappear and its own willAppear, whereas a
    // push loads the new screen before either will call. Selecting the same tab again does
    // nothing, and going back to A does not load it twice.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log { "A willDisappear", "B load", "B willAppear", "A didDisappear", "B didAppear" }));
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(take().empty());
    tabs->setSelectedIndex(0);
    EXPECT_EQ(take(), (Log { "B willDisappear", "A willAppear", "B didDisappear", "A didAppear" }));
}

TEST_F(Lifecycle, RootSwitchReplacesTheOldRootAndItsPresentations)
{
    auto a = screen("A");
    app.setRoot(a);
    auto p = screen("P");
    a->presentViewController(p, false);
    take();
    // With the test's own references dropped below, these expire once the window and A let go. A
    // strong reference kept here would make the last two checks fail.
    std::weak_ptr<ui::ViewController> weakA = a, weakP = p;
    a.reset();
    p.reset();
    // P goes before the root that presented it. A was still in view under P, so it gets its own
    // disappear calls.
    app.setRoot(screen("B"));
    EXPECT_EQ(take(), (Log { "B load", "P willDisappear", "P didDisappear", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear" }));
    EXPECT_TRUE(weakA.expired()) << "the window released the old root";
    EXPECT_TRUE(weakP.expired());
}

TEST_F(Lifecycle, RootSwitchInsideAWindowTransitionWithAnimationsOff)
{
    app.setRoot(screen("A"));
    take();
    bool done = false;
    auto& window = app.window();
    window.transition(
        0.2, ui::AnimationOption::TransitionCrossDissolve, [&] {
        // The old setting is read first and put back at the end of the block, so that turning
        // animations off reaches no further than this root switch.
        bool enabled = ui::Animation::areAnimationsEnabled();
        ui::Animation::setAnimationsEnabled(false);
        auto nav = ui::NavigationController::create(screen("B"));
        window.setRootViewController(nav);
        nav->pushViewController(screen("C"), true);
        ui::Animation::setAnimationsEnabled(enabled); }, [&](bool) { done = true; });
    EXPECT_EQ(take(), (Log { "B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear", "C load", "B willDisappear", "C willAppear", "B didDisappear", "C didAppear" }))
        << "with animations off the push completes at once";
    // The screens have had all their calls, yet the window's own completion waits out the 0.2
    // seconds.
    EXPECT_FALSE(done);
    app.advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(ui::Animation::last()->kind, ui::AnimationRecord::Kind::Transition);
}

TEST_F(Lifecycle, TabTapAsksTheDelegateAndTellsTheBar)
{
    struct Shell : ui::TabBarController, ui::TabBarControllerDelegate {
        std::vector<std::string> seen;
        bool allowSecond = true;
        bool shouldSelectViewController(ui::TabBarController&, ui::ViewController& vc) override
        {
            seen.push_back("should " + vc.tabBarItem()->title());
            return allowSecond || vc.tabBarItem()->title() != "组队";
        }
        void tabBarDidSelectItem(ui::TabBar&, ui::TabBarItem& item) override { seen.push_back("item " + std::to_string(item.tag())); }
    };
    auto shell = std::make_shared<Shell>();
    // The shell is its own delegate and passes a plain pointer; an owning pointer to itself would
    // keep it alive for good.
    shell->setDelegate(shell.get());
    auto first = screen("A");
    first->setTabBarItem(std::make_shared<ui::TabBarItem>("圈子", ui::Image::named("tabBar04_icon"), ui::Image::named("tabBar04_icon_sel")));
    auto second = screen("B");
    second->setTabBarItem(std::make_shared<ui::TabBarItem>("组队", nullptr, nullptr));
    second->tabBarItem()->setTag(1);
    shell->setViewControllers({ first, second });
    app.setRoot(shell);

    shell->allowSecond = false;
    // `tap` reports success although the delegate refuses and the index stays 0. A refused tap
    // leaves a "should" entry and no "item" entry, so the two taps make three entries.
    EXPECT_TRUE(driver.tap("组队"));
    EXPECT_EQ(shell->selectedIndex(), 0u);
    shell->allowSecond = true;
    EXPECT_TRUE(driver.tap("组队"));
    EXPECT_EQ(shell->selectedIndex(), 1u);
    EXPECT_EQ(shell->seen, (Log { "should 组队", "should 组队", "item 1" }));
    shell->setSelectedIndex(0);
    EXPECT_EQ(shell->seen.size(), 3u) << "selecting in code calls no delegate";
}

TEST_F(Lifecycle, PushedScreenThatHidesTheBottomBarHidesTheTabBar)
{
    auto tabs = ui::TabBarController::create();
    auto nav = ui::NavigationController::create(screen("A"));
    tabs->setViewControllers({ nav });
    app.setRoot(tabs);
    EXPECT_FALSE(tabs->tabBar().isHidden());
    auto b = screen("B");
    b->hidesBottomBarWhenPushed = true;
    nav->pushViewController(b, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());
    nav->pushViewController(screen("C"), false);
    EXPECT_TRUE(tabs->tabBar().isHidden()) << "a screen below that hides the bar keeps it hidden";
    // A, the one screen left on the stack, does not ask to hide the bar, so it comes back.
    nav->popToRootViewController(false);
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

TEST_F(Lifecycle, VisibleViewControllerFollowsTabsStacksAndPresentations)
{
    auto tabs = ui::TabBarController::create();
    auto a = screen("A");
    auto nav = ui::NavigationController::create(a);
    tabs->setViewControllers({ nav, screen("B") });
    app.setRoot(tabs);
    // The answer runs from the selected tab to the top of its stack, then along the presentations
    // to the last one: A, then the pushed screen, then P, then Q.
    EXPECT_EQ(ui::visibleViewController(), a.get());
    auto b = screen("pushed");
    nav->pushViewController(b, false);
    EXPECT_EQ(ui::visibleViewController(), b.get());
    auto p = screen("P");
    b->presentViewController(p, false);
    EXPECT_EQ(ui::visibleViewController(), p.get());
    auto q = screen("Q");
    p->presentViewController(q, false);
    EXPECT_EQ(ui::visibleViewController(), q.get());
}

}

TEST(NavigationBarLifetime, ABarLetsGoOfTheItemOfAScreenThatIsGone)
{
    auto bar = ui::NavigationBar::create(ui::Rect(0, 20, 375, 44));
    {
        auto item = std::make_unique<ui::NavigationItem>();
        item->setTitle("设置");
        // The bar gets a plain pointer and no share in ownership, so the item's destruction at the
        // end of the block has to reach the bar, which then holds null.
        bar->setItem(item.get(), nullptr);
        EXPECT_EQ(bar->item(), item.get());
    }
    EXPECT_EQ(bar->item(), nullptr);
    bar->layoutIfNeeded(); // must not read the gone item

    // And an item outliving its bar keeps no call into the bar.
    ui::NavigationItem survivor;
    {
        auto shortLived = ui::NavigationBar::create(ui::Rect(0, 20, 375, 44));
        shortLived->setItem(&survivor, nullptr);
    }
    EXPECT_FALSE(survivor.onChange);
    EXPECT_FALSE(survivor.onDestroy);
    // A hook still set here could call into the bar that is gone.
    survivor.setTitle("安全");
}
