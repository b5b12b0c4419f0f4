#pragma once

#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// What the device tab's card and panels share: their labels, their look, and work done a moment
// later while the view still exists.
namespace device_panels {

// A label of the card and the panels: identifier, frame, system font size and hex colour.
std::shared_ptr<ui::Label> label(const std::string& identifier, ui::Rect frame, double fontSize, const char* color);
// A white card with corner radius 15, named by its identifier.
void lookAsPanel(ui::View& panel, const std::string& identifier);

// The view as its own class, held weakly.
template <typename T>
std::weak_ptr<T> weakOf(T* view)
{
    return std::static_pointer_cast<T>(view->shared_from_this());
}

// Runs the work on the view after the delay, when the view still exists then.
template <typename T>
void later(T* view, double seconds, std::function<void(T&)> work)
{
    core::RunLoop::main().postAfter(seconds, core::whileAlive(view, [work = std::move(work)](T& self) { work(self); }));
}

}
