#pragma once
// The views of a screen or of a cell by their identifiers, shown or not: the assist tests reach
// the views this way, never through a screen's members.
#include "ScreenViews.h"

#include "platform/ui/ViewController.h"

#include <stdexcept>
#include <string>

namespace {

// The last view under `root` named by the identifier; throws when there is none.
template <typename T = ui::View>
T& viewIn(ui::View& root, const std::string& identifier)
{
    if (auto* found = findViewNamed<T>(root, identifier))
        return *found;
    throw std::runtime_error("no view #" + identifier);
}

template <typename T = ui::View>
T& viewIn(ui::ViewController& screen, const std::string& identifier)
{
    return viewIn<T>(*screen.view(), identifier);
}

}
