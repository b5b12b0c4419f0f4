#pragma once
// A screen's views found by their identifiers in the window, as the runner names them; hidden
// ones too, whose state a test reads (a panel not shown keeps its texts and buttons). Screens keep
// their views private: a test reaches them this way (or through ScreenDriver::find/findAs for
// the shown ones), never through a screen's members.
#include "AppHarness.h"

#include "platform/ui/Window.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The last view under `root` (itself included) named by the identifier, shown or not, or null.
template <typename T = ui::View>
T* findViewNamed(ui::View& root, const std::string& identifier)
{
    T* found = nullptr;
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        if (view.identifier() == identifier)
            if (auto* typed = dynamic_cast<T*>(&view))
                found = typed;
        for (const auto& child : view.subviews())
            walk(*child);
    };
    walk(root);
    return found;
}

// The last view of the window named by the identifier, shown or not; throws when there is none.
template <typename T = ui::View>
T& viewNamed(testing_support::ScreenDriver& driver, const std::string& identifier)
{
    T* found = nullptr;
    if (auto* window = driver.raw().window())
        found = findViewNamed<T>(*window, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

}
