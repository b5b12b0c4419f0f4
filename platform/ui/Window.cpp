/*
 * Hosts a root screen and tells it when it appears or disappears. Appearance calls start with the
 * first makeKeyAndVisible; a root set earlier is installed silently and gets them then. The window
 * also ends text editing and keeps the root view filling its bounds.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace ui {

std::shared_ptr<Window> Window::create(Rect frame) { return std::make_shared<Window>(frame); }

Window::Window(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

Window::~Window()
{
    // makeKey hands the application a raw pointer to this window, which must not outlive it.
    Application::shared().forgetWindow(this);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    // Transitions still waiting belong to the old screens, so they finish before the swap.
    ViewController::completePendingTransitions();
    auto old = m_root;
    if (old == controller)
        return;
    // Loads the new view early, so its viewDidLoad comes before the old screen's
    // viewWillDisappear.
    if (controller)
        controller->view();
    // Presented screens sit in containers directly in the window, so removing the old root's view
    // would not take them away.
    if (old)
        old->tearDownPresentations();
    // Read once, so each begin call below gets its matching end call even if a callback shows the
    // window.
    bool shown = m_shown;
    if (old && shown)
        old->beginAppearanceTransition(false, false);
    if (controller && shown)
        controller->beginAppearanceTransition(true, false);
    if (old && old->viewIfLoaded())
        old->viewIfLoaded()->removeFromSuperview();
    m_root = controller;
    if (controller) {
        controller->view()->setFrame(bounds());
        // Index 0 puts the root view beneath whatever else is in the window.
        insertSubview(controller->view(), 0);
    }
    if (old && shown)
        old->endAppearanceTransition();
    if (controller && shown)
        controller->endAppearanceTransition();
}

void Window::transition(double duration, unsigned options, std::function<void()> animations, std::function<void(bool)> completion)
{
    Animation::transition(*this, duration, options, std::move(animations), std::move(completion));
}

void Window::makeKeyAndVisible()
{
    makeKey();
    setHidden(false);
    // Later calls only make the window key and unhide it.
    if (m_shown)
        return;
    m_shown = true;
    if (m_root && m_root->appearanceState() == AppearanceState::Disappeared) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::makeKey() { Application::shared().setKeyWindow(this); }

bool Window::endEditingBeneath(const View* cover)
{
    View* responder = firstResponder();
    // A field inside `cover` keeps the focus; with no cover, whichever view has the focus gives it
    // up.
    if (!responder || (cover && responder->isDescendantOf(*cover)))
        return false;
    // Resigning can run code that removes the view, so it is held until the call returns.
    auto keep = responder->shared_from_this();
    return responder->resignFirstResponder();
}

bool Window::endEditingBeneathKeyWindow(const View* cover)
{
    Window* window = Application::shared().keyWindow();
    return window && window->endEditingBeneath(cover);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

EdgeInsets Window::safeAreaInsets() const { return Screen::main().safeAreaInsets; }

void Window::layoutSubviews()
{
    // The root view fills the window; its transform (the keyboard manager lifting the screen
    // above the keyboard) stays on top of that.
    if (m_root && m_root->viewIfLoaded()) {
        View& root = *m_root->viewIfLoaded();
        Rect b = bounds();
        // Only the size follows the window; the root keeps its own bounds origin. In a 400 by 800
        // window with origin 0,0 the center becomes 200,400.
        root.setBounds(Rect(root.bounds().origin, b.size));
        root.setCenter(Point { b.midX(), b.midY() });
    }
}

}
