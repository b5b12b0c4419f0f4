#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;
class Window;

enum class ModalPresentationStyle { Automatic,
    FullScreen,
    PageSheet,
    OverFullScreen,
    OverCurrentContext,
    Custom };

namespace InterfaceOrientationMask {
    enum : unsigned {
        Portrait = 1u << 1,
        PortraitUpsideDown = 1u << 2,
        LandscapeRight = 1u << 3,
        LandscapeLeft = 1u << 4,
        Landscape = LandscapeLeft | LandscapeRight,
        All = Portrait | PortraitUpsideDown | Landscape,
        AllButUpsideDown = Portrait | Landscape,
    };
}
enum class InterfaceOrientation { Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4 };

enum class AppearanceState { Disappeared,
    Appearing,
    Appeared,
    Disappearing };

// A screen. Its view is made on first use (loadView, then viewDidLoad). Containers and the
// window drive the appearance calls in the platform's order:
//   push B over A:      B viewDidLoad, A viewWillDisappear, B viewWillAppear,
//                       A viewDidDisappear, B viewDidAppear
//   pop back to A:      B viewWillDisappear, A viewWillAppear, B viewDidDisappear, A viewDidAppear
//   present C (full screen) over X: C viewDidLoad, X viewWillDisappear, C viewWillAppear,
//                       X viewDidDisappear, C viewDidAppear (other styles leave X as it is)
//   dismiss C:          C viewWillDisappear, X viewWillAppear, C viewDidDisappear, X viewDidAppear
//   tab switch A → B:   A viewWillDisappear, B viewWillAppear, A viewDidDisappear, B viewDidAppear
// With animation the "did" calls come when the transition's time has passed on the clock (push
// and pop 0.35 s, present and dismiss 0.3 s); without, at once.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    static constexpr double PushDuration = 0.35;
    static constexpr double PresentDuration = 0.3;

    static std::shared_ptr<ViewController> create();
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, loaded on first use.
    const std::shared_ptr<View>& view();
    View* viewIfLoaded() const { return m_view.get(); }
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    // For loadView overrides: makes `view` the root view.
    void setView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // --- Containment
    ViewController* parentViewController() const { return m_parent; }
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) { }
    virtual void didMoveToParentViewController(ViewController*) { }

    // --- Presentation
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // The screen presented by this screen or by the container it lives in.
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::Automatic;
    bool hidesBottomBarWhenPushed = false;

    // --- Orientation and style (the app is portrait only)
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const { return InterfaceOrientation::Portrait; }
    UserInterfaceStyle overrideUserInterfaceStyle() const { return m_overrideStyle; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style) { m_overrideStyle = style; }
    // The resolved light or dark style of the screen.
    UserInterfaceStyle userInterfaceStyle() const;

    // The back item that a navigation controller with per-screen bars asks every pushed screen
    // for; `back` pops the screen. Null: the platform's back item.
    virtual std::shared_ptr<BarButtonItem> customBackItem(std::function<void()> back);

    AppearanceState appearanceState() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == AppearanceState::Appeared; }
    std::string className() const;

    // --- Driven by containers and the window
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children that appear and disappear with this screen (all children by default;
    // containers answer with the child they show).
    virtual std::vector<ViewController*> childrenForAppearance() const;
    // Transitions whose "did" calls wait for the clock: finishes them all now.
    static void completePendingTransitions();
    // Drops them without running them (a test starting clean).
    static void discardPendingTransitions();
    // Runs `finish` after `duration` (animated, animations enabled) or at once.
    static void runTransition(bool animated, double duration, std::function<void()> finish);

    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

protected:
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }

    // A callback that may outlive the screen holds it through core::whileAlive (core/WhileAlive.h):
    //   client.request(..., core::whileAlive(this, &Screen::takeReply));

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;
    ViewController* contextRoot() const;
    void tearDownPresentations();

    std::shared_ptr<View> m_view;
    std::string m_title;
    NavigationItem m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    ViewController* m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    std::shared_ptr<View> m_presentationContainer;
    UserInterfaceStyle m_overrideStyle = UserInterfaceStyle::Unspecified;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
    std::vector<std::weak_ptr<ViewController>> m_appearanceChildren;
    bool m_loading = false;
};

}
