/*
 * Keeps a screen's view, its place among parent and child screens, its presentations and its
 * appearance state in step. Presenting and dismissing begin the appearance changes at once and
 * hand the second half to runTransition, which runs it immediately or queues it in a list shared
 * by all screens. Both empty that list first, so a new change starts from settled states.
 * Presentation links sit on the outermost container, which contextRoot finds. Owning pointers lead
 * down to children and presented screens; the links back up are raw and are cleared by hand.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cxxabi.h>
#include <deque>
#include <typeinfo>

namespace ui {

namespace {
    // The second half of a transition waiting for the clock. The key identifies the entry to its
    // own run loop task, since positions in the list shift as others finish.
    struct PendingTransition {
        uint64_t key;
        core::RunLoop::TaskId task;
        std::function<void()> finish;
    };

    std::deque<PendingTransition>& pending()
    {
        static std::deque<PendingTransition> list;
        return list;
    }

    uint64_t nextKey = 0;
}

// Without animation, `finish` runs before this returns, so the "did" calls have already happened
// when presentViewController or dismissViewController comes back. Otherwise it is queued, and
// either the timer or completePendingTransitions runs it, whichever comes first.
void ViewController::runTransition(bool animated, double duration, std::function<void()> finish)
{
    if (!(animated && Animation::areAnimationsEnabled() && duration > 0)) {
        if (finish)
            finish();
        return;
    }
    uint64_t key = ++nextKey;
    auto task = core::RunLoop::main().postAfter(duration, [key] {
        auto& list = pending();
        auto it = std::find_if(list.begin(), list.end(), [key](const auto& p) { return p.key == key; });
        // The entry may already have been finished early or discarded; then there is nothing left
        // to do.
        if (it == list.end())
            return;
        // The entry leaves the list before its callback runs, because the callback may start or
        // complete other transitions and so change the list.
        auto fn = std::move(it->finish);
        list.erase(it);
        if (fn)
            fn();
    });
    pending().push_back(PendingTransition { key, task, std::move(finish) });
}

void ViewController::completePendingTransitions()
{
    // Takes one entry at a time from the front, oldest first, and tests the list afresh each
    // round, so transitions queued by a finish callback are completed too.
    while (!pending().empty()) {
        auto p = std::move(pending().front());
        pending().pop_front();
        core::RunLoop::main().cancel(p.task);
        if (p.finish)
            p.finish();
    }
}

// The run loop tasks stay scheduled, but each looks up its key, finds no entry and returns. Keys
// keep counting up, so a late task cannot match a newer entry.
void ViewController::discardPendingTransitions() { pending().clear(); }

std::shared_ptr<ViewController> ViewController::create() { return std::make_shared<ViewController>(); }

ViewController::ViewController() = default;

// Children, the view and the presented screen can be held elsewhere and outlive this screen, so
// their raw pointers back to it are cleared. The container is a subview of the window and would
// otherwise stay on display.
ViewController::~ViewController()
{
    if (m_view)
        m_view->m_viewController = nullptr;
    for (auto& c : m_children)
        if (c->m_parent == this)
            c->m_parent = nullptr;
    if (m_presented && m_presented->m_presenting == this)
        m_presented->m_presenting = nullptr;
    if (m_presentationContainer)
        m_presentationContainer->removeFromSuperview();
}

// Uses the dynamic type, so a subclass reports its own name, cut after the last "::":
// "ui::ViewController" gives "ViewController". If demangling fails, the mangled name is used.
std::string ViewController::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

const std::shared_ptr<View>& ViewController::view()
{
    // While loadView runs, a nested call to view() returns the still empty pointer instead of
    // loading again without end.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // A loadView override that sets no view still gets a plain one of screen size, so
        // viewDidLoad can rely on a view being there.
        if (!m_view)
            setView(View::create(Screen::bounds()));
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view)
        m_view->m_viewController = nullptr;
    m_view = std::move(view);
    if (m_view)
        m_view->m_viewController = this;
}

void ViewController::loadView() { setView(View::create(Screen::bounds())); }

void ViewController::setTitle(std::string title)
{
    m_title = title;
    m_navigationItem.setTitle(std::move(title));
}

// Made on first use with the title of that moment; a later setTitle changes the navigation item
// but leaves this item alone.
const std::shared_ptr<TabBarItem>& ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = std::make_shared<TabBarItem>(m_title, nullptr, nullptr);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { m_tabBarItem = std::move(item); }

NavigationController* ViewController::navigationController() const
{
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* tab = dynamic_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this || child->m_parent == this)
        return;
    // Leaves the old parent first, so a screen is never listed under two parents. The `child`
    // argument keeps it alive in between.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = m_parent;
    if (!parent)
        return;
    // The parent's list may hold the last owning pointer, so erasing the entry could destroy this
    // object before the lines below have run.
    auto keep = shared_from_this();
    auto& list = parent->m_children;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

// The outermost ancestor, or this screen if it has no parent. For a screen in a navigation
// controller in a tab controller it is the tab controller, so all three see the same presentation.
ViewController* ViewController::contextRoot() const
{
    const ViewController* p = this;
    while (p->m_parent)
        p = p->m_parent;
    return const_cast<ViewController*>(p);
}

ViewController* ViewController::presentedViewController() const { return contextRoot()->m_presented.get(); }

ViewController* ViewController::presentingViewController() const { return contextRoot()->m_presenting; }

// The first answer wins: this screen's own override, then the loaded view's style, then the
// nearest parent with an override, then the system style. It never loads the view.
UserInterfaceStyle ViewController::userInterfaceStyle() const
{
    if (m_overrideStyle != UserInterfaceStyle::Unspecified)
        return m_overrideStyle;
    if (m_view)
        return m_view->userInterfaceStyle();
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (p->m_overrideStyle != UserInterfaceStyle::Unspecified)
            return p->m_overrideStyle;
    return Application::shared().systemUserInterfaceStyle();
}

std::shared_ptr<BarButtonItem> ViewController::customBackItem(std::function<void()>) { return nullptr; }

namespace {
    bool isFullScreen(ModalPresentationStyle style) { return style == ModalPresentationStyle::FullScreen; }
}

// Presents from the top of the chain: if A already shows B, asking A to present C puts C over B.
// The completion is not called when the request is refused.
void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    completePendingTransitions();
    if (!controller)
        return;
    ViewController* presenter = contextRoot();
    while (presenter->m_presented)
        presenter = presenter->m_presented.get();
    // A screen can have just one presenter, and one that lives inside a container cannot be
    // presented by itself.
    if (controller->m_presenting || controller.get() == presenter || controller->m_parent) {
        core::log("present: %s is already shown", controller->className().c_str());
        return;
    }
    View* presenterView = presenter->viewIfLoaded();
    Window* window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        core::log("present: %s is not in a window", presenter->className().c_str());
        return;
    }
    window->endEditingBeneath(); // the keyboard goes down before the presented screen rises
    auto container = View::create(window->bounds());
    bool full = isFullScreen(controller->modalPresentationStyle);
    if (full)
        container->setAssociatedValue("ui.fullScreenPresentation", true);
    // The links are set before view() below loads the view, so viewDidLoad can already ask for the
    // presenting screen.
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_presentationContainer = container;
    const auto& v = controller->view();
    v->setFrame(container->bounds());
    container->addSubview(v);
    window->addSubview(container);
    bool presenterVisible = presenter->m_appearance == AppearanceState::Appeared || presenter->m_appearance == AppearanceState::Appearing;
    // Only the FullScreen style sends the presenter away; under any other style, Automatic
    // included, it stays appeared and gets no calls.
    bool hidePresenter = full && presenterVisible;
    if (hidePresenter)
        presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // Held weakly, so a queued transition does not keep a screen alive that was let go in the
    // meantime.
    std::weak_ptr<ViewController> weakPresenter = presenter->weak_from_this();
    std::weak_ptr<ViewController> weakPresented = controller;
    runTransition(animated, PresentDuration, [weakPresenter, weakPresented, hidePresenter, completion] {
        if (auto p = weakPresenter.lock(); p && hidePresenter)
            p->endAppearanceTransition();
        if (auto c = weakPresented.lock())
            c->endAppearanceTransition();
        if (completion)
            completion();
    });
}

// With A showing B showing C, a call on B or C removes C, and a call on A removes B together with
// C.
void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    completePendingTransitions();
    ViewController* root = contextRoot();
    ViewController* presented;
    ViewController* presenter;
    // What this screen presents goes first; only a screen that presents nothing dismisses itself.
    if (root->m_presented) {
        presenter = root;
        presented = root->m_presented.get();
    } else if (root->m_presenting) {
        presented = root;
        presenter = root->m_presenting;
    } else {
        return;
    }
    // Anything stacked above the dismissed screen goes at once and without animation, so only one
    // screen is left to animate away.
    presented->tearDownPresentations();
    auto keep = presented->shared_from_this();
    bool full = isFullScreen(presented->modalPresentationStyle);
    // Only a presenter that was really hidden, and whose view is still in a window, appears again;
    // otherwise it would get appearance calls without having left.
    bool showPresenter = full && presenter->m_appearance == AppearanceState::Disappeared && presenter->m_view && presenter->m_view->window();
    presented->beginAppearanceTransition(false, animated);
    if (showPresenter)
        presenter->beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakPresenter = presenter->weak_from_this();
    runTransition(animated, PresentDuration, [keep, weakPresenter, showPresenter, completion] {
        if (keep->m_presentationContainer) {
            keep->m_presentationContainer->removeFromSuperview();
            keep->m_presentationContainer.reset();
        }
        keep->endAppearanceTransition();
        auto p = weakPresenter.lock();
        if (p && showPresenter)
            p->endAppearanceTransition();
        // The link may be gone already if the presenter was destroyed meanwhile. `keep` holds the
        // screen while its presenter gives up ownership.
        if (keep->m_presenting) {
            ViewController* presenter = keep->m_presenting;
            keep->m_presenting = nullptr;
            if (presenter->m_presented == keep)
                presenter->m_presented.reset();
        }
        if (completion)
            completion();
    });
}

// Works from the top down: with A showing B showing C, C is removed before B. Each screen gets
// both disappearance calls at once, without the queue.
void ViewController::tearDownPresentations()
{
    if (!m_presented)
        return;
    auto presented = m_presented;
    presented->tearDownPresentations();
    presented->beginAppearanceTransition(false, false);
    presented->endAppearanceTransition();
    if (presented->m_presentationContainer) {
        presented->m_presentationContainer->removeFromSuperview();
        presented->m_presentationContainer.reset();
    }
    presented->m_presenting = nullptr;
    m_presented.reset();
}

// Only children whose loaded view lies beneath this screen's own view count, so a child kept off
// screen gets no calls.
std::vector<ViewController*> ViewController::childrenForAppearance() const
{
    std::vector<ViewController*> out;
    for (const auto& c : m_children)
        if (c->m_view && m_view && c->m_view->isDescendantOf(*m_view))
            out.push_back(c.get());
    return out;
}

// Does nothing if the screen is already in or heading for the wanted state. A reversal midway is
// allowed: from Disappearing it goes straight to Appearing, with no viewDidDisappear in between.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    auto keep = shared_from_this();
    if (appearing) {
        if (m_appearance == AppearanceState::Appeared || m_appearance == AppearanceState::Appearing)
            return;
        view();
        m_appearance = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared || m_appearance == AppearanceState::Disappearing)
            return;
        m_appearance = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Remembers who was told, so that endAppearanceTransition reaches the same children even if
    // others are shown by then.
    m_appearanceChildren.clear();
    for (auto* c : childrenForAppearance()) {
        m_appearanceChildren.push_back(c->weak_from_this());
        c->beginAppearanceTransition(appearing, animated);
    }
}

// Finishes whichever direction is under way and passes it on to the remembered children; a second
// call finds a settled state and returns.
void ViewController::endAppearanceTransition()
{
    auto keep = shared_from_this();
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    auto children = std::move(m_appearanceChildren);
    m_appearanceChildren.clear();
    for (auto& w : children)
        if (auto c = w.lock())
            c->endAppearanceTransition();
}

}
