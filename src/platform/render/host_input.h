#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/render/host_keys.h"
#include "platform/render/pointer_shape.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_input.h"

namespace platform::ui {
class ScrollView;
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
// the end), stopping at its edges; but Left and Right move along the tab
// strip (ui::TabStrip) clicked last, as a sideways wheel over a strip does.
// F5 refreshes a list that can be pulled to refresh, Ctrl+F goes to the
// screen's search field. The window host feeds it; it needs no
// window itself.
class HostInput {
 public:
  // A wheel notch moves a list kWheelRows lines of body text
  // (kBodyTextSize), wherever the pointer is and whatever the list shows
  // there, never further than the list shows at once. A picker's wheel
  // turns one row per notch. The
  // scrolling keys move a row of kWheelRow points where there is no table.
  static constexpr int kWheelRows = 3;
  static constexpr double kWheelRow = 40;
  static constexpr double kBodyTextSize = 17;
  // How far notches of the wheel move the scroll view (see kWheelRows): the
  // content offset's change.
  static ui::Point wheelDistance(const ui::ScrollView& scroll, double notchesX, double notchesY);
  // The zoom factor of one wheel notch with the zoom modifier held.
  static constexpr double kPinchStep = 1.1;
  // A press-drag selecting text held at or past the top or bottom edge of
  // the list that shows the text (within kAutoscrollEdge of it) scrolls the
  // list kAutoscrollStep points each kAutoscrollInterval, the selection
  // following to the point under the pointer, until the pointer comes back,
  // the list reaches its end or the button goes up.
  static constexpr double kAutoscrollEdge = 4;
  static constexpr double kAutoscrollStep = 20;
  static constexpr double kAutoscrollInterval = 0.05;

  HostInput() = default;
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;
  ~HostInput() { autoscroll_.cancel(); }

  // clicks: the press's count in a quick series (the desktop's double-click
  // time and distance): 2 selects the word under the pointer, 3 its line.
  void pointerDown(ui::Point at, int clicks = 1);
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
  // While a press-drag selects text, the list moves at once and the
  // selection follows to the point under the pointer.
  void wheel(ui::Point at, double notchesX, double notchesY, bool zoom);
  void text(const std::string& utf8);
  // What the pointer shows over the point: an I-beam over a text field or
  // text view that takes typing, a hand over what else takes a tap (a
  // control, a row, a link, a view with a tap recognizer), else the arrow.
  PointerShape pointerShapeAt(ui::Point at) const;
  void key(HostKey key, HostModifiers modifiers = {});
  // The pointer's back button.
  void back();
  // The pointer's right button pressed: in a text field or text view that
  // takes typing, it becomes the first responder (keeping its selection)
  // and a menu offers kCut and kCopy for selected text a person may copy and
  // kPaste while the pasteboard holds text (or says kNothingToEdit when it
  // has none of them). Elsewhere nothing happens.
  void contextClick(ui::Point at);
  static constexpr const char* kCut = "剪切";
  static constexpr const char* kCopy = "复制";
  static constexpr const char* kPaste = "粘贴";
  static constexpr const char* kMenuCancel = "取消";
  static constexpr const char* kNothingToEdit = "没有可剪切、复制或粘贴的内容";

 private:
  // A press in a text input: the input, and where its selection is
  // anchored (or the unit clicked selected). False when the press is no
  // input's.
  bool pressField(ui::Point at, int clicks, ui::TextUnit unit);
  // A press on text to read (SelectableText): the same for its selection.
  // False when there is none under the pointer (the press goes to the
  // application).
  bool pressText(ui::Point at, int clicks, ui::TextUnit unit);
  // The text to read that holds the selection, while it is on screen.
  std::shared_ptr<ui::View> selectedText() const;
  // Ctrl+A and Ctrl+C with no input being edited: to the text to read.
  void copyOrSelectText(HostKey key);
  // The input pressed, while the pointer is down and it edits.
  ui::TextInput* pressedInput() const;
  // A scrolling key with no input being edited: the scroll view under the
  // pointer that moves the key's way scrolls. False when none did.
  bool scrollUnderPointer(HostKey key);
  // While a press-drag selects text: the selection runs from its anchor to
  // the place under the pointer (after the text has moved under it).
  bool selectingByDrag() const { return down_ && field_ && !multiClick_; }
  void selectToPointer();
  // The list that shows the text being selected by a drag (the text view
  // itself, a web page's scroll view).
  std::shared_ptr<ui::ScrollView> selectionList() const;
  // Starts or stops the autoscroll for where the pointer is held.
  void followEdge();
  // The autoscroll's way for the pointer: -1 up, 1 down, 0 none.
  int edgeWay() const;
  // Left and Right (or a sideways wheel) on the tab strip clicked last: the
  // tab beside the current one becomes current. False without such a strip
  // in sight.
  bool moveAlongStrip(const std::shared_ptr<ui::View>& strip, int by);
  bool down_ = false;
  TimerHandle autoscroll_;
  std::weak_ptr<ui::View> strip_;    // the tab strip clicked last
  double stripWheel_ = 0;            // sideways notches not yet a tab's move
  std::shared_ptr<ui::View> field_;  // pressed, while the pointer is down
  size_t anchor_ = 0;
  bool multiClick_ = false;           // the press was a double or triple click
  std::weak_ptr<ui::View> readText_;  // the text to read last pressed
  std::optional<ui::Point> pointer_;  // none before the pointer is first seen
};

}  // namespace platform::render
