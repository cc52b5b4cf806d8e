#pragma once

#include <string>

#include "platform/ui/geometry.h"

namespace platform::render {

// Keys of a desktop keyboard that mean something to the application.
enum class HostKey { Backspace, Return, Escape };

// What a desktop window's input becomes on the phone's screen, in screen
// points: the pointer pressed, dragged and released is a finger; the wheel
// scrolls the scroll view under the pointer (and pinches it with the zoom
// modifier held); typed text and the keys above go to the focused text
// input through the keyboard. The window host feeds it; it needs no window
// itself.
class HostInput {
 public:
  // Points the wheel moves the content per notch.
  static constexpr double kWheelStep = 40;
  // The zoom factor of one wheel notch with the zoom modifier held.
  static constexpr double kPinchStep = 1.1;

  void pointerDown(ui::Point at);
  void pointerMoved(ui::Point at);
  void pointerUp(ui::Point at);
  bool isPointerDown() const { return down_; }
  // notchesX/Y: the wheel's turn, positive towards the right and away from
  // the person (which shows content further up).
  void wheel(ui::Point at, double notchesX, double notchesY, bool zoom);
  void text(const std::string& utf8);
  void key(HostKey key);

 private:
  bool down_ = false;
};

}  // namespace platform::render
