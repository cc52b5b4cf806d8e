/*
 * Turns the keyboard's covered height into the distances by which forms move.
 */
#include "kit/keyboard_room.h"

#include <algorithm>

#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"

namespace kit {

double keyboardHeight() {
  return platform::ui::Keyboard::shared().coveredHeight();
}

double keyboardAllowance(double onScreen) {
  return keyboardHeight() > 0 ? onScreen : 0;
}

double liftAboveKeyboard(double bottom, double gap, double most) {
  const double height = keyboardHeight();
  if (height <= 0) return 0;
  const double keyboardTop = platform::ui::Screen::main().bounds().height() - height;
  // With the keys' top at 352, bottom 340 and gap 20 give 8. A negative most becomes 0, since
  // clamp needs ordered bounds.
  return std::clamp(bottom + gap - keyboardTop, 0.0, std::max(0.0, most));
}

}  // namespace kit
