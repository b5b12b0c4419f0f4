#pragma once
// Callbacks that may outlive the object they act on (a reply, a timer, a button's action, a
// sheet's choice): `whileAlive` wraps the action so that it runs with the object only while the
// object still exists, and does nothing once it is gone.
//
//   button->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](Screen& self, ui::Control&) {
//       self.save();
//   }));
//   NetApiManager::request(..., core::whileAlive(this, &Screen::takeReply));
//
// The action takes the object first, then the callback's own arguments; a member function
// pointer works the same way. The callback returns nothing.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

template <typename T, typename F>
auto whileAlive(std::weak_ptr<T> weak, F action)
{
    return [weak = std::move(weak), action = std::move(action)](auto&&... arguments) {
        if (auto self = weak.lock())
            std::invoke(action, *self, std::forward<decltype(arguments)>(arguments)...);
    };
}

// `self` is owned by a shared_ptr (a screen, a view, anything with shared_from_this).
template <typename T, typename F>
auto whileAlive(T* self, F action)
{
    return whileAlive(std::weak_ptr<T>(std::static_pointer_cast<T>(self->shared_from_this())), std::move(action));
}

}
