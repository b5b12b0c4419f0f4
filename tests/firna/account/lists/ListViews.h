#pragma once
// The lists' views found by identifier under a view or on a screen, shown or hidden.
#include "ScreenViews.h"

#include "platform/ui/ViewController.h"

#include <stdexcept>
#include <string>

namespace lists_test {

template <typename T = ui::View>
T& part(ui::View& root, const std::string& identifier)
{
    T* found = findViewNamed<T>(root, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}
template <typename T = ui::View>
T& part(ui::ViewController& screen, const std::string& identifier)
{
    return part<T>(*screen.view(), identifier);
}

}
