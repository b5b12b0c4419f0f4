#pragma once
// The coach screens' parts found by their identifiers (hidden ones too), and their buttons
// pressed wherever they are scrolled to.
#include "ScreenViews.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <stdexcept>
#include <string>

namespace {

// The last view under `root` named by the identifier; throws when there is none.
template <typename T = ui::View>
T& partNamed(ui::View& root, const std::string& identifier)
{
    auto* found = findViewNamed<T>(root, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

template <typename T = ui::View>
T& partNamed(ui::ViewController& screen, const std::string& identifier)
{
    return partNamed<T>(*screen.view(), identifier);
}

// The button sends its touch-up action, as a tap on it does.
inline void press(ui::View& root, const std::string& identifier)
{
    partNamed<ui::Button>(root, identifier).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
}

inline void press(ui::ViewController& screen, const std::string& identifier) { press(*screen.view(), identifier); }

}
