#pragma once

#include <memory>

#include "platform/foundation/weak_call.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"

// A control action that calls a member function of target while target
// lives; the target is not kept alive (as a control's target is not).
template <class T>
platform::ui::Control::Action weakAction(const std::shared_ptr<T>& target,
                                         void (T::*method)(platform::ui::Control&)) {
  return platform::weakCall(target, method);
}

// A gesture recognizer's action that calls a member function of target
// while target lives (for methods that do not look at the recognizer).
template <class T>
platform::ui::GestureRecognizer::Action weakGestureAction(const std::shared_ptr<T>& target,
                                                          void (T::*method)()) {
  return platform::weakCall(target, method);
}
