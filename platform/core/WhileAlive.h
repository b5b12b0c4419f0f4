#pragma once
// Callbacks that may outlive the object they act on (a reply, a timer, a button's action, a
// sheet's choice): `whileAlive` wraps the action so that it runs with the object only while the
// object still exists, and does nothing once it is gone.
//
//   button->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](Screen& self, ui::Control&) {
//       self.save();
//   }));
//   client.request(..., core::whileAlive(this, &Screen::takeReply));
//
// The action takes the object first, then the callback's own arguments; a member function
// pointer works the same way. The callback returns what the action returns, and once the object
// is gone a value made of nothing (false, 0, an empty pointer or text):
//
//   pages = ListContainer::create(frame, 4, core::whileAlive(this, &Screen::pageAt)); // nullptr once gone
//
// This is the one way the app's callbacks hold their object: capturing a weak pointer and locking
// it by hand in each callback is refused by the source checks (tests/layering).
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

// A weak pointer to `self` as its own type; `self` is owned by a shared_ptr (a screen, a view,
// anything with shared_from_this). For what keeps a weak owner itself (a delegate, a map's
// screen); a callback takes whileAlive.
template <typename T>
std::weak_ptr<T> weakOf(T* self)
{
    return std::weak_ptr<T>(std::static_pointer_cast<T>(self->shared_from_this()));
}

template <typename T, typename F>
auto whileAlive(std::weak_ptr<T> weak, F action)
{
    return [weak = std::move(weak), action = std::move(action)](auto&&... arguments) {
        using Result = std::remove_cvref_t<std::invoke_result_t<const F&, T&, decltype(arguments)...>>;
        if (auto self = weak.lock())
            return std::invoke(action, *self, std::forward<decltype(arguments)>(arguments)...);
        if constexpr (!std::is_void_v<Result>)
            return Result {};
    };
}

template <typename T, typename F>
auto whileAlive(T* self, F action)
{
    return whileAlive(weakOf(self), std::move(action));
}

}
