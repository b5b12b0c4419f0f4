#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class NavigationController;

class NavigationControllerDelegate : public DelegateProtocol {
public:
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
};

// A stack of screens, each with its own navigation bar (per-screen bars: hiding the bar of one
// screen leaves the others' bars as they are). Screens above the root get a back item: the
// one the screen answers from customBackItem(), else the platform's ("返回"), which pops.
//
// Layout: the top screen's view fills the controller's view; its bar sits under the status
// bar, 44 points high, and the screen's safe area starts below it while it is shown.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    ViewController* topViewController() const;
    // The presented screen when the stack presents one, else the top screen.
    ViewController* visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    // The edge swipe that goes back a screen; a screen may switch it off.
    bool interactivePopGestureEnabled = true;
    // The user swipes in from the left edge: pops the top screen when the gesture is enabled and
    // there is a screen to go back to. True when it popped.
    bool swipeBack();
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController& controller, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // The top screen's bar (per-screen bars).
    NavigationBar& navigationBar();
    NavigationBar* navigationBarFor(const ViewController& controller) const;
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void setDelegate(NavigationControllerDelegate* delegate) { m_delegate = delegate; }
    NavigationControllerDelegate* delegate() const { return m_delegate.get(); }

    std::vector<ViewController*> childrenForAppearance() const override;
    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;

private:
    struct Entry {
        std::shared_ptr<ViewController> controller;
        std::shared_ptr<NavigationBar> bar;
    };
    Entry makeEntry(std::shared_ptr<ViewController> controller, bool isRoot);
    void showTop();
    void transition(ViewController* from, ViewController* to, bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    bool isShowing() const;
    void updateTabBar();

    std::vector<Entry> m_stack;
    DelegateRef<NavigationControllerDelegate> m_delegate;
};

}
