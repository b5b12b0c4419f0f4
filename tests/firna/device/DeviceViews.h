#pragma once
// The device tab's views found by their identifiers in the window, as the runner names them;
// hidden ones too, whose state a test reads (a panel not shown keeps its texts and buttons).
#include "AppHarness.h"

#include "platform/ui/Window.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The last view of the window named by the identifier, shown or not.
template <typename T>
T& viewNamed(testing_support::ScreenDriver& driver, const std::string& identifier)
{
    T* found = nullptr;
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        if (view.identifier() == identifier)
            if (auto* typed = dynamic_cast<T*>(&view))
                found = typed;
        for (const auto& child : view.subviews())
            walk(*child);
    };
    if (auto* window = driver.raw().window())
        walk(*window);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

}
