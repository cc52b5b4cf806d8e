#pragma once

#include <memory>

#include "platform/ui/control.h"

// A control action that calls a member function of target while target
// lives; the target is not kept alive (as a control's target is not).
template <class T>
platform::ui::Control::Action weakAction(const std::shared_ptr<T>& target,
                                         void (T::*method)(platform::ui::Control&)) {
  std::weak_ptr<T> weak = target;
  return [weak, method](platform::ui::Control& sender) {
    if (auto t = weak.lock()) ((*t).*method)(sender);
  };
}
