/*
 * Holds the one process-wide table of screen makers and pushes screens onto a navigation stack; a
 * null screen or a missing navigation controller makes the push do nothing.
 */
#include "firna/base/ScreenLinks.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"

ScreenLinks& ScreenLinks::shared()
{
    // Built on first use, so it is ready whenever the makers are filled in.
    static ScreenLinks links;
    return links;
}

void ScreenLinks::openPost(ui::ViewController& from, const std::string& type, const std::string& itemId)
{
    auto& make = shared().postScreen;
    auto details = make ? make(type, itemId) : nullptr;
    if (auto* navigation = from.navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}

void ScreenLinks::pushOnTop(const Screen& screen)
{
    if (!screen)
        return;
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(screen, true);
}
