/*
 * Shows one child controller at a time with a tab bar over its lower edge. A tap enters through
 * userSelectIndex, which consults the delegate before calling setSelectedIndex; code calls
 * setSelectedIndex directly. A change of index ends in showSelected, which swaps the views by
 * m_selected and does nothing until the root view is loaded. If the tab controller is itself on
 * screen, the swap sits between begin and end appearance calls.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TabBarController> TabBarController::create() { return std::make_shared<TabBarController>(); }

TabBarController::TabBarController()
    : m_tabBar(TabBar::create(Rect(0, 0, Screen::main().width, TabBar::Height)))
{
    // The handler holds a plain pointer because shared_from_this() cannot be used while the
    // constructor runs.
    m_tabBar->onTap = [this](size_t index) { userSelectIndex(index); };
}

void TabBarController::loadView()
{
    setView(View::create(Screen::bounds()));
    // The bar must be in the root before showSelected(), which inserts the tab's view below it.
    view()->addSubview(m_tabBar);
    showSelected();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    completePendingTransitions();
    ViewController* old = selectedViewController();
    bool showing = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (old && showing)
        old->beginAppearanceTransition(false, false);
    for (auto& t : m_tabs) {
        if (t->viewIfLoaded() && t->viewIfLoaded()->superview() == viewIfLoaded())
            t->viewIfLoaded()->removeFromSuperview();
        t->removeFromParentViewController();
    }
    m_tabs.clear();
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : controllers) {
        if (!c)
            continue;
        addChildViewController(c);
        m_tabs.push_back(c);
        items.push_back(c->tabBarItem());
    }
    // The index is kept where it still fits: with tab 3 selected, a new list of two falls back to
    // 0. Null entries were skipped above, so indexes count the controllers kept.
    if (m_selected >= m_tabs.size())
        m_selected = 0;
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
    showSelected();
    ViewController* now = selectedViewController();
    if (showing && now)
        now->beginAppearanceTransition(true, false);
    if (old && showing)
        old->endAppearanceTransition();
    if (showing && now)
        now->endAppearanceTransition();
    for (auto& c : m_tabs)
        c->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(size_t index)
{
    // Choosing the current tab sets the bar's selection again but runs no transition.
    if (index >= m_tabs.size() || index == m_selected) {
        if (index < m_tabs.size())
            m_tabBar->setSelectedIndex(index);
        return;
    }
    completePendingTransitions();
    ViewController* from = selectedViewController();
    ViewController* to = m_tabs[index].get();
    bool showing = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (showing && from)
        from->beginAppearanceTransition(false, false);
    if (showing && to)
        to->beginAppearanceTransition(true, false);
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    showSelected();
    if (showing && from)
        from->endAppearanceTransition();
    if (showing && to)
        to->endAppearanceTransition();
}

void TabBarController::setSelectedViewController(const ViewController& controller)
{
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const auto& c) { return c.get() == &controller; });
    if (it != m_tabs.end())
        setSelectedIndex(static_cast<size_t>(it - m_tabs.begin()));
}

void TabBarController::userSelectIndex(size_t index)
{
    if (index >= m_tabs.size())
        return;
    // The delegate's code may drop the last outside reference to this controller or replace the
    // tabs, so both it and the target are held until the end. A tap on the tab already shown still
    // reaches the calls after setSelectedIndex().
    auto keep = shared_from_this();
    auto target = m_tabs[index];
    if (auto* d = m_delegate.get(); d && !d->shouldSelectViewController(*this, *target))
        return;
    setSelectedIndex(index);
    tabBarDidSelectItem(*m_tabBar, *target->tabBarItem());
    if (auto* d = m_delegate.get())
        d->didSelectViewController(*this, *target);
}

void TabBarController::showSelected()
{
    View* root = viewIfLoaded();
    if (!root)
        return;
    // viewIfLoaded() leaves tabs that were not opened yet unloaded; view() below loads the
    // selected one.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        View* v = m_tabs[i]->viewIfLoaded();
        if (i != m_selected && v && v->superview() == root)
            v->removeFromSuperview();
    }
    if (auto* selected = selectedViewController()) {
        const auto& v = selected->view();
        if (v->superview() != root)
            root->insertSubviewBelow(v, *m_tabBar);
    }
    updateTabBarVisibility();
    root->setNeedsLayout();
}

bool TabBarController::isTabBarHidden() const
{
    auto* nav = dynamic_cast<NavigationController*>(selectedViewController());
    if (!nav)
        return false;
    // The stack's first screen is skipped, so its own flag has no effect. One later screen with
    // the flag is enough, even when another lies on top of it.
    auto stack = nav->viewControllers();
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed; });
}

void TabBarController::updateTabBarVisibility()
{
    m_tabBar->setHidden(isTabBarHidden());
    if (auto* root = viewIfLoaded())
        root->setNeedsLayout();
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const
{
    if (auto* s = selectedViewController())
        return { s };
    return {};
}

void TabBarController::viewWillLayoutSubviews()
{
    View* root = viewIfLoaded();
    if (!root)
        return;
    Rect b = root->bounds();
    double bottomInset = Screen::main().safeAreaInsets.bottom;
    double barHeight = TabBar::Height + bottomInset;
    m_tabBar->setFrame(Rect(0, b.height() - barHeight, b.width(), barHeight));
    if (auto* s = selectedViewController(); s && s->viewIfLoaded()) {
        View* v = s->viewIfLoaded();
        v->setFrame(b);
        // The tab's view also extends behind the bar, and the inset reports the covered part.
        // barHeight already includes the bottom inset, hence a maximum and not a sum: 49 plus 34
        // gives 83, so a root inset of 34 becomes 83.
        EdgeInsets insets = root->safeAreaInsets();
        if (!m_tabBar->isHidden())
            insets.bottom = std::max(insets.bottom, barHeight);
        v->setSafeAreaInsetsOverride(insets);
        v->setNeedsLayout();
    }
}

}
