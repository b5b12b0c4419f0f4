/*
 * Finds the screen the user is looking at by walking down from a root through containers and
 * presentations.
 */
#include "platform/ui/VisibleViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController* visibleViewControllerFrom(ViewController* controller)
{
    // Bounded: a presentation chain cannot loop, but a bound costs nothing.
    for (int guard = 0; controller && guard < 1000; ++guard) {
        // Containers are tested before presentations. A tab container passes on to its selected
        // screen even while it presents something, and nothing is missed: presentedViewController
        // looks from the outermost container, so the selected child reports that same presentation
        // and the walk goes on there.
        if (auto* nav = dynamic_cast<NavigationController*>(controller)) {
            ViewController* next = nav->visibleViewController();
            // An empty navigation stack has no screen to offer, so the container itself is the
            // answer.
            if (!next || next == controller)
                return controller;
            controller = next;
        } else if (auto* tab = dynamic_cast<TabBarController*>(controller)) {
            ViewController* next = tab->selectedViewController();
            if (!next)
                return controller;
            controller = next;
        } else if (ViewController* presented = controller->presentedViewController(); presented && presented != controller) {
            controller = presented;
        } else {
            return controller;
        }
    }
    return controller;
}

ViewController* visibleViewController()
{
    auto& app = Application::shared();
    // The delegate's own window takes precedence, even when another window is key.
    Window* window = app.delegate() && app.delegate()->window ? app.delegate()->window.get() : app.keyWindow();
    if (!window)
        return nullptr;
    return visibleViewControllerFrom(window->rootViewController());
}

}
