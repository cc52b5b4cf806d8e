#pragma once

#include <string>

#include "platform/render/host_keys.h"
#include "platform/ui/geometry.h"

namespace platform::render {

// What a desktop window's input becomes on the phone's screen, in screen
// points: the pointer pressed, dragged and released is a finger; the wheel
// scrolls the scroll view under the pointer (and pinches it with the zoom
// modifier held); typed text and editing keys go to the focused text
// input through the keyboard; Escape, Alt+Left and the pointer's back button
// go back, Return answers an alert (see host_navigation.h). The window host
// feeds it; it needs no window itself.
class HostInput {
 public:
  // Points the wheel moves the content per notch: about a row. A picker's
  // wheel turns a row per notch.
  static constexpr double kWheelStep = 40;
  // The zoom factor of one wheel notch with the zoom modifier held.
  static constexpr double kPinchStep = 1.1;

  void pointerDown(ui::Point at);
  void pointerMoved(ui::Point at);
  void pointerUp(ui::Point at);
  bool isPointerDown() const { return down_; }
  // Typed text (and the editing keys) come from a real keyboard: the
  // on-screen one gives way (see Keyboard::setHardwareKeyboard).
  // notchesX/Y: the wheel's turn, positive towards the right and away from
  // the person (which shows content further up).
  void wheel(ui::Point at, double notchesX, double notchesY, bool zoom);
  void text(const std::string& utf8);
  // Whether what lies under the point takes a tap (a control, a row, a
  // link, a view with a tap recognizer): the pointer shows a hand there.
  bool tappableAt(ui::Point at) const;
  void key(HostKey key, HostModifiers modifiers = {});
  // The pointer's back button.
  void back();

 private:
  // A click on a field being edited puts the caret there.
  void placeCaret(ui::Point at);
  bool down_ = false;
  ui::Point downAt_;
};

}  // namespace platform::render
