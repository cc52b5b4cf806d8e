#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/host_keys.h"
#include "platform/render/pointer_shape.h"
#include "platform/ui/geometry.h"

namespace platform::ui {
class TextInput;
class View;
}  // namespace platform::ui

namespace platform::render {

// What a desktop window's input becomes on the phone's screen, in screen
// points: the pointer pressed, dragged and released is a finger, but in a
// text field or text view that keeps a caret, where a press puts the caret
// (the input taking the press as a tap first when it is not being edited)
// and a drag selects the text from there, as on a desktop; the wheel
// scrolls the scroll view under the pointer (and pinches it with the zoom
// modifier held); typed text and editing keys go to the focused text
// input through the keyboard (Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo); Escape, Alt+Left and
// the pointer's back button go back, Return answers an alert (see host_navigation.h). With no text
// input being edited, the arrows, Page Up, Page Down, Home and End scroll the
// scroll view under the pointer (a row, a screenful less a row, to the top or
// the end), stopping at its edges. The window host feeds it; it needs no
// window itself.
class HostInput {
 public:
  // A wheel notch moves a list kWheelRows rows, as desktop lists do: rows of
  // a table's row height, else of kWheelRow points (kWheelStep a notch). A
  // picker's wheel turns one row per notch.
  static constexpr int kWheelRows = 3;
  static constexpr double kWheelRow = 40;
  static constexpr double kWheelStep = kWheelRows * kWheelRow;
  // The zoom factor of one wheel notch with the zoom modifier held.
  static constexpr double kPinchStep = 1.1;

  void pointerDown(ui::Point at);
  void pointerMoved(ui::Point at);
  void pointerUp(ui::Point at);
  // Where the pointer is now, pressed or not (the window host tells every
  // move): the scrolling keys scroll what lies under it.
  void pointerAt(ui::Point at) { pointer_ = at; }
  bool isPointerDown() const { return down_; }
  // Typed text (and the editing keys) come from a real keyboard: the
  // on-screen one gives way (see Keyboard::setHardwareKeyboard).
  // notchesX/Y: the wheel's turn, positive towards the right and away from
  // the person (which shows content further up).
  void wheel(ui::Point at, double notchesX, double notchesY, bool zoom);
  void text(const std::string& utf8);
  // What the pointer shows over the point: an I-beam over a text field or
  // text view that takes typing, a hand over what else takes a tap (a
  // control, a row, a link, a view with a tap recognizer), else the arrow.
  PointerShape pointerShapeAt(ui::Point at) const;
  void key(HostKey key, HostModifiers modifiers = {});
  // The pointer's back button.
  void back();

 private:
  // A press in a text input: the input, and where its selection is
  // anchored. False when the press is no input's (it goes to the
  // application).
  bool pressField(ui::Point at);
  // The input pressed, while the pointer is down and it edits.
  ui::TextInput* pressedInput() const;
  // A scrolling key with no input being edited: the scroll view under the
  // pointer that moves the key's way scrolls. False when none did.
  bool scrollUnderPointer(HostKey key);
  bool down_ = false;
  std::shared_ptr<ui::View> field_;  // pressed, while the pointer is down
  size_t anchor_ = 0;
  std::optional<ui::Point> pointer_;  // none before the pointer is first seen
};

}  // namespace platform::render
