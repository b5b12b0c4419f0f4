#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate : public DelegateProtocol {
public:
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) { }
};

// Tabs, each a screen (usually a navigation stack), with the bar at the bottom. Only the
// selected tab's view is in the view tree; a tab's view loads when it is first selected.
// A tap on a tab asks the delegate, selects it, then calls tabBarDidSelectItem (the bar's
// delegate call, which subclasses override) and the delegate's didSelect. Selecting in code
// calls none of them.
//
// The bar (49 points, plus the bottom safe-area inset) hides while the selected navigation
// stack holds a pushed screen that hides the bottom bar.
class TabBarController : public ViewController {
public:
    static std::shared_ptr<TabBarController> create();
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_tabs; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    size_t selectedIndex() const { return m_selected; }
    void setSelectedIndex(size_t index);
    ViewController* selectedViewController() const { return m_selected < m_tabs.size() ? m_tabs[m_selected].get() : nullptr; }
    void setSelectedViewController(const ViewController& controller);

    TabBar& tabBar() { return *m_tabBar; }
    // A tap on tab `index`, as the user makes it.
    void userSelectIndex(size_t index);

    void setDelegate(TabBarControllerDelegate* delegate) { m_delegate = delegate; }
    TabBarControllerDelegate* delegate() const { return m_delegate.get(); }

    // The bar's delegate call after a tap selected an item.
    virtual void tabBarDidSelectItem(TabBar&, TabBarItem&) { }

    bool isTabBarHidden() const;
    void updateTabBarVisibility();
    std::vector<ViewController*> childrenForAppearance() const override;
    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;

private:
    void showSelected();

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    size_t m_selected = 0;
    std::shared_ptr<TabBar> m_tabBar;
    DelegateRef<TabBarControllerDelegate> m_delegate;
};

}
