/*
 * Runs a stack of screens in which every entry pairs a controller with a bar of its own, and only
 * the last entry is in the view tree. Push, pop and setViewControllers settle earlier transitions
 * first, then change the stack, the child list and the parent links, and last hand the old and new
 * top to transition. That swaps the views through showTop and puts the begin and end appearance
 * calls around the run. Layout then gives the top screen the whole root view and reports the bar
 * to it as a safe area inset.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace ui {

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root)
{
    return std::make_shared<NavigationController>(std::move(root));
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root) {
        root->willMoveToParentViewController(this);
        root->m_parent = this;
        m_children.push_back(root);
        // The root gets no back item, so makeEntry does not need weak_from_this(), which is still
        // empty while the constructor runs.
        m_stack.push_back(makeEntry(root, true));
    }
}

void NavigationController::loadView()
{
    // The view is set first because showTop returns at once while none is loaded.
    setView(View::create(Screen::bounds()));
    showTop();
}

// Must run before the new entry is on the stack: m_stack.back() is read here as the screen below
// the new one.
NavigationController::Entry NavigationController::makeEntry(std::shared_ptr<ViewController> controller, bool isRoot)
{
    Entry e;
    e.controller = controller;
    e.bar = NavigationBar::create(Rect(0, 0, Screen::main().width, NavigationBar::Height));
    std::shared_ptr<BarButtonItem> back;
    if (!isRoot) {
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        std::weak_ptr<ViewController> weakScreen = controller;
        // Both captures are weak, since the stack owns the bar whose back item keeps this closure;
        // a strong one would form a cycle. The check of the top screen makes a late tap harmless:
        // once its screen is covered or popped, nothing more is popped.
        auto pop = [weakSelf, weakScreen] {
            auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
            auto screen = weakScreen.lock();
            if (self && screen && self->topViewController() == screen.get())
                self->popViewController(true);
        };
        back = controller->customBackItem(pop);
        if (!back) {
            // The previous screen's back item, else the platform's.
            if (!m_stack.empty() && m_stack.back().controller->navigationItem().backBarButtonItem()) {
                // Only the title and the image are taken over from the previous screen's item. Its
                // own action is not: the new item pops.
                auto own = m_stack.back().controller->navigationItem().backBarButtonItem();
                back = BarButtonItem::create(own->title, [pop](BarButtonItem&) { pop(); });
                back->image = own->image;
            } else {
                back = BarButtonItem::create("返回", [pop](BarButtonItem&) { pop(); });
            }
        }
    }
    e.bar->setItem(&controller->navigationItem(), back);
    return e;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::viewControllers() const
{
    std::vector<std::shared_ptr<ViewController>> out;
    for (const auto& e : m_stack)
        out.push_back(e.controller);
    return out;
}

ViewController* NavigationController::topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().controller.get(); }

ViewController* NavigationController::visibleViewController() const
{
    if (auto* presented = presentedViewController())
        return presented;
    return topViewController();
}

NavigationBar& NavigationController::navigationBar()
{
    // Gives callers a valid reference while the stack is empty. All controllers share this one
    // bar, and what is set on it does not carry over to the bars makeEntry creates.
    static std::shared_ptr<NavigationBar> detached = NavigationBar::create();
    return m_stack.empty() ? *detached : *m_stack.back().bar;
}

NavigationBar* NavigationController::navigationBarFor(const ViewController& controller) const
{
    for (const auto& e : m_stack)
        if (e.controller.get() == &controller)
            return e.bar.get();
    return nullptr;
}

bool NavigationController::isNavigationBarHidden() const { return m_stack.empty() || m_stack.back().bar->isHidden(); }

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (m_stack.empty())
        return;
    // Hiding applies to the top entry's bar alone, so the screens below keep their own setting.
    // The layout pass that follows recomputes the top screen's inset.
    m_stack.back().bar->setHidden(hidden);
    if (viewIfLoaded())
        viewIfLoaded()->setNeedsLayout();
}

bool NavigationController::isShowing() const
{
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const
{
    if (m_stack.empty())
        return {};
    return { m_stack.back().controller.get() };
}

void NavigationController::showTop()
{
    View* root = viewIfLoaded();
    if (!root)
        return;
    // Only the top screen and its bar are in the view tree.
    std::vector<std::shared_ptr<View>> keep;
    for (const auto& e : m_stack) {
        bool top = &e == &m_stack.back();
        if (e.controller->viewIfLoaded() && e.controller->viewIfLoaded()->superview() == root && !top)
            e.controller->viewIfLoaded()->removeFromSuperview();
        if (e.bar->superview() == root && !top)
            e.bar->removeFromSuperview();
    }
    // Views of screens that left the stack.
    for (auto& v : std::vector<std::shared_ptr<View>>(root->subviews())) {
        // The loop walks a copy, because removal changes the root's own list. An unknown view goes
        // only if it belongs to a view controller or is a navigation bar; other subviews added to
        // the root stay.
        bool known = std::any_of(m_stack.begin(), m_stack.end(), [&](const Entry& e) {
            return e.bar == v || e.controller->viewIfLoaded() == v.get();
        });
        if (!known && v->viewController())
            v->removeFromSuperview();
        else if (!known && std::dynamic_pointer_cast<NavigationBar>(v))
            v->removeFromSuperview();
    }
    if (m_stack.empty())
        return;
    auto& top = m_stack.back();
    const auto& v = top.controller->view();
    if (v->superview() != root)
        root->addSubview(v);
    // The bar has to lie above the screen's view. One that is already in the root must be raised,
    // as the screen's view may just have been added over it.
    if (top.bar->superview() != root)
        root->addSubview(top.bar);
    else
        root->bringSubviewToFront(*top.bar);
    root->setNeedsLayout();
}

void NavigationController::viewWillLayoutSubviews()
{
    View* root = viewIfLoaded();
    if (!root || m_stack.empty())
        return;
    auto& top = m_stack.back();
    EdgeInsets base = root->safeAreaInsets();
    double statusBar = Screen::main().statusBarHeight;
    top.bar->setFrame(Rect(0, statusBar, root->bounds().width(), NavigationBar::Height));
    if (auto* v = top.controller->viewIfLoaded()) {
        v->setFrame(root->bounds());
        EdgeInsets insets = base;
        // The screen's view runs under the bar, so the inset keeps its content clear. With a
        // status bar of 20 and a base inset of 20, a visible bar gives max(20, 20 + 44) = 64 and a
        // hidden one leaves 20. A larger base inset is kept.
        if (!top.bar->isHidden())
            insets.top = std::max(insets.top, statusBar + NavigationBar::Height);
        v->setSafeAreaInsetsOverride(insets);
    }
}

void NavigationController::updateTabBar()
{
    if (auto* tab = tabBarController())
        tab->updateTabBarVisibility();
}

void NavigationController::transition(ViewController* from, ViewController* to, bool animated, std::vector<std::shared_ptr<ViewController>> removed)
{
    // Read once and captured below, so that the end calls match the begin calls even if this
    // controller's own appearance changes in between.
    bool showing = isShowing();
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    if (to) {
        if (auto* d = m_delegate.get())
            d->willShowViewController(*this, *to, animated);
    }
    if (showing && from && from != to)
        from->beginAppearanceTransition(false, animated);
    if (showing && to && from != to)
        to->beginAppearanceTransition(true, animated);
    showTop();
    updateTabBar();
    std::weak_ptr<ViewController> weakFrom = from ? from->weak_from_this() : std::weak_ptr<ViewController> {};
    std::weak_ptr<ViewController> weakTo = to ? to->weak_from_this() : std::weak_ptr<ViewController> {};
    bool changed = from != to;
    // The closure owns this controller and the removed screens, which keeps them alive until their
    // last callbacks. When the top stays the same, for instance when only lower screens were
    // replaced, there is no animation and there are no appearance calls, but the parent and
    // delegate calls still run.
    runTransition(animated && changed, PushDuration, [self, weakFrom, weakTo, showing, changed, animated, removed] {
        if (showing && changed) {
            if (auto f = weakFrom.lock())
                f->endAppearanceTransition();
            if (auto t = weakTo.lock())
                t->endAppearanceTransition();
        }
        for (const auto& r : removed)
            r->didMoveToParentViewController(nullptr);
        if (auto t = weakTo.lock()) {
            t->didMoveToParentViewController(self.get());
            if (auto* d = self->m_delegate.get())
                d->didShowViewController(*self, *t, animated);
        }
    });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    completePendingTransitions();
    // A controller that already has a parent is refused, which also rules out pushing one twice
    // onto this stack.
    if (!controller || controller.get() == this || controller->parentViewController())
        return;
    ViewController* from = topViewController();
    if (View* covered = from ? from->viewIfLoaded() : nullptr)
        covered->endEditing(true); // the keyboard goes down before the pushed screen slides in
    controller->willMoveToParentViewController(this);
    controller->m_parent = this;
    m_children.push_back(controller);
    m_stack.push_back(makeEntry(controller, m_stack.empty()));
    // Loads the screen's view before the delegate and appearance calls in transition. With no root
    // view yet, loading is left to showTop, called from loadView.
    if (isViewLoaded())
        controller->view();
    transition(from, controller.get(), animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    completePendingTransitions();
    if (m_stack.size() <= 1)
        return nullptr;
    // With A, B, C on the stack, index 3 - 2 = 1 picks B, so just C is removed and returned.
    auto popped = popToViewController(*m_stack[m_stack.size() - 2].controller, animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    completePendingTransitions();
    if (m_stack.size() <= 1)
        return {};
    return popToViewController(*m_stack.front().controller, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController& controller, bool animated)
{
    completePendingTransitions();
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const Entry& e) { return e.controller.get() == &controller; });
    // A controller that is not on the stack, or is its top already, leaves everything as it is.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    ViewController* from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Holds the removed bars until this call returns, past the point where showTop takes them out
    // of the root view.
    std::vector<Entry> removedEntries;
    for (auto r = it + 1; r != m_stack.end(); ++r) {
        removed.push_back(r->controller);
        removedEntries.push_back(*r);
        r->controller->willMoveToParentViewController(nullptr);
    }
    m_stack.erase(it + 1, m_stack.end());
    // The parent link is cut now, while didMoveToParentViewController(nullptr) waits for the end
    // of the transition. The list runs from the bottom up: popping A, B, C to A returns B, C.
    for (const auto& r : removed) {
        m_children.erase(std::remove(m_children.begin(), m_children.end(), r), m_children.end());
        r->m_parent = nullptr;
    }
    // The removed screens' views stay until the transition is done with them.
    transition(from, topViewController(), animated, removed);
    return removed;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    completePendingTransitions();
    ViewController* from = topViewController();
    // The old entries live on in this local, so `from` stays valid and their bars can be used
    // again below.
    std::vector<Entry> old = std::move(m_stack);
    m_stack.clear();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& e : old) {
        bool stays = std::find(controllers.begin(), controllers.end(), e.controller) != controllers.end();
        if (!stays) {
            e.controller->willMoveToParentViewController(nullptr);
            removed.push_back(e.controller);
        }
    }
    for (const auto& r : removed) {
        m_children.erase(std::remove(m_children.begin(), m_children.end(), r), m_children.end());
        r->m_parent = nullptr;
    }
    for (auto& c : controllers) {
        if (!c)
            continue;
        auto found = std::find_if(old.begin(), old.end(), [&](const Entry& e) { return e.controller == c; });
        // An entry is reused only if its screen was the root and still is, or was not and still is
        // not, because the bar's back item was made for that role. Going from A, B to B alone
        // makes B the root, so it gets a new entry without a back item.
        if (found != old.end() && (m_stack.empty() == (found == old.begin()))) {
            m_stack.push_back(*found);
            continue;
        }
        if (c->m_parent && c->m_parent != this)
            c->removeFromParentViewController();
        // A screen that stays is still this controller's child, so it gets no second willMove call
        // and no second place in m_children.
        if (c->m_parent != this) {
            c->willMoveToParentViewController(this);
            c->m_parent = this;
            m_children.push_back(c);
        }
        m_stack.push_back(makeEntry(c, m_stack.empty()));
    }
    ViewController* to = topViewController();
    if (to && isViewLoaded())
        to->view();
    transition(from, to, animated, removed);
}

}

namespace ui {

bool NavigationController::swipeBack()
{
    if (!interactivePopGestureEnabled || viewControllers().size() < 2)
        return false;
    // The result is tested as well, since settling an earlier transition inside the pop may have
    // changed the stack after the size check.
    return popViewController(true) != nullptr;
}

}
