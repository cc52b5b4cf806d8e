#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// A callback that calls f on target only while target lives, without
// keeping it alive: the target-action idiom for run-loop delays,
// notifications and completions. f is a member function or a callable
// taking the target first; it gets the callback's arguments when it takes
// them, none otherwise (a method that does not look at the sender).
template <class T, class F>
auto weakCall(const std::shared_ptr<T>& target, F f) {
  return [weak = std::weak_ptr<T>(target), f = std::move(f)](auto&&... args) {
    const auto self = weak.lock();
    if (!self) return;
    if constexpr (std::is_invocable_v<const F&, T&, decltype(args)...>)
      std::invoke(f, *self, std::forward<decltype(args)>(args)...);
    else
      std::invoke(f, *self);
  };
}

}  // namespace platform
