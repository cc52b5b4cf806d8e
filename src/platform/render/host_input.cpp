#include "platform/render/host_input.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/foundation/run_loop.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {
constexpr int kPointer = 0;

// The height of a row of the scroll view: a table's row height, else a line
// of about a row.
double rowOf(const ui::ScrollView& scroll) {
  if (auto* table = dynamic_cast<const ui::TableView*>(&scroll); table && table->rowHeight() > 0)
    return table->rowHeight();
  return HostInput::kWheelRow;
}
}  // namespace

void HostInput::pointerDown(ui::Point at) {
  pointer_ = at;
  field_.reset();
  if (pressField(at)) {
    down_ = true;
    return;
  }
  down_ = ui::Application::shared().touchDown(at, kPointer);
}

ui::TextInput* HostInput::pressedInput() const {
  if (!field_ || !field_->isFirstResponder()) return nullptr;
  return dynamic_cast<ui::TextInput*>(field_.get());
}

void HostInput::pointerMoved(ui::Point at) {
  pointer_ = at;
  if (!down_) return;
  if (field_) {
    if (auto* input = pressedInput())
      input->selectToPlace(anchor_,
                           input->caretPlaceAtPoint(field_->convertPointFrom(at, nullptr)));
    return;
  }
  ui::Application::shared().touchMove(at, kPointer);
}

void HostInput::pointerUp(ui::Point at) {
  pointer_ = at;
  if (!down_) return;
  down_ = false;
  if (field_) {
    field_.reset();
    return;
  }
  ui::Application::shared().touchUp(at, kPointer);
}

bool HostInput::pressField(ui::Point at) {
  auto& app = ui::Application::shared();
  if (app.isIgnoringInteractionEvents()) return false;
  app.layoutIfNeeded();
  // The input itself, not a button or picture it holds.
  auto field = app.hitTest(at);
  auto* input = dynamic_cast<ui::TextInput*>(field.get());
  if (!input || !input->placesCaretByPoint() || !field->canBecomeFirstResponder()) return false;
  if (!field->isFirstResponder()) {
    // Taken as a tap first: the input begins editing as it would for a
    // finger (or its delegate does what it does instead).
    app.touchDown(at, kPointer);
    app.touchUp(at, kPointer);
    RunLoop::main().runPending();
  }
  if (field->isFirstResponder()) {
    const ui::CaretPlace place = input->caretPlaceAtPoint(field->convertPointFrom(at, nullptr));
    anchor_ = place.caret;
    input->selectToPlace(anchor_, place);
    field_ = field;
  }
  return true;
}

void HostInput::wheel(ui::Point at, double notchesX, double notchesY, bool zoom) {
  pointer_ = at;
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  for (auto view = app.hitTest(at); view; view = view->superview()) {
    if (auto picker = std::dynamic_pointer_cast<ui::PickerView>(view); picker && !zoom) {
      const int component = picker->componentAtPoint(picker->convertPointFrom(at, nullptr));
      const int selected = component >= 0 ? picker->selectedRowInComponent(component) : -1;
      if (selected < 0 || notchesY == 0) return;
      // Away from the person shows the rows above.
      picker->turnWheel(component, selected - static_cast<int>(std::lround(notchesY)));
      return;
    }
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    if (zoom) {
      if (scroll->maximumZoomScale() <= scroll->minimumZoomScale()) continue;
      const ui::Point center = scroll->convertPointFrom(at, nullptr);
      scroll->beginPinch(center);
      scroll->pinch(std::pow(kPinchStep, notchesY));
      scroll->endPinch();
      return;
    }
    const bool horizontal = notchesX != 0 && scroll->scrollsHorizontally();
    const bool vertical = notchesY != 0 && scroll->scrollsVertically();
    if (!horizontal && !vertical) continue;
    const double step = kWheelRows * rowOf(*scroll);
    scroll->scrollByWheel({horizontal ? notchesX * step : 0, vertical ? -notchesY * step : 0});
    return;
  }
}

bool HostInput::scrollUnderPointer(HostKey key) {
  const bool across = key == HostKey::Left || key == HostKey::Right;
  const bool along = key == HostKey::Up || key == HostKey::Down || key == HostKey::PageUp ||
                     key == HostKey::PageDown || key == HostKey::Home || key == HostKey::End;
  if (!pointer_ || (!across && !along)) return false;
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  for (auto view = app.hitTest(*pointer_); view; view = view->superview()) {
    // A picker under the pointer turns a row for Up and Down, as for the
    // wheel; the other keys leave it and what lies behind it.
    if (auto picker = std::dynamic_pointer_cast<ui::PickerView>(view)) {
      const int component = picker->componentAtPoint(picker->convertPointFrom(*pointer_, nullptr));
      const int selected = component >= 0 ? picker->selectedRowInComponent(component) : -1;
      if (selected < 0 || (key != HostKey::Up && key != HostKey::Down)) return false;
      picker->turnWheel(component, selected + (key == HostKey::Up ? -1 : 1));
      return true;
    }
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    if (across ? !scroll->scrollsHorizontally() : !scroll->scrollsVertically()) continue;
    const double row = rowOf(*scroll);
    const double page = std::max(row, scroll->bounds().height() - row);
    const ui::Point at = scroll->contentOffset();
    const ui::Point low = scroll->minimumContentOffset();
    const ui::Point high = scroll->maximumContentOffset();
    ui::Point by{0, 0};
    switch (key) {
      case HostKey::Left:
        by.x = -row;
        break;
      case HostKey::Right:
        by.x = row;
        break;
      case HostKey::Up:
        by.y = -row;
        break;
      case HostKey::Down:
        by.y = row;
        break;
      case HostKey::PageUp:
        by.y = -page;
        break;
      case HostKey::PageDown:
        by.y = page;
        break;
      case HostKey::Home:
        by.y = low.y - at.y;
        break;
      case HostKey::End:
        by.y = std::max(low.y, high.y) - at.y;
        break;
      default:
        break;
    }
    scroll->scrollByWheel(by, false);
    return true;
  }
  return false;
}

namespace {

// Whether a click on the control does something: an enabled control with
// actions, or one that changes itself (a switch, a date picker). A plain
// control or button without actions (a dimming layer that only keeps
// touches from what lies behind it) does nothing.
bool controlActs(const ui::Control& control) {
  if (!control.isEnabled()) return false;
  if (control.actionCount() > 0) return true;
  return typeid(control) != typeid(ui::Control) && !dynamic_cast<const ui::Button*>(&control);
}

// Whether a click on the cell's row does something: the table lets rows be
// selected and its delegate takes the row.
bool rowActs(ui::TableView& table, const ui::TableViewCell& cell) {
  if (!table.allowsSelection()) return false;
  auto delegate = table.tableDelegate();
  const auto path = table.indexPathForCell(cell);
  return delegate && path && delegate->willSelectRowAtIndexPath(table, *path);
}

}  // namespace

PointerShape HostInput::pointerShapeAt(ui::Point at) const {
  auto shape = [](bool hand) { return hand ? PointerShape::Hand : PointerShape::Arrow; };
  for (auto view = ui::Application::shared().hitTest(at); view; view = view->superview()) {
    if (dynamic_cast<ui::TextInput*>(view.get()) && view->canBecomeFirstResponder())
      return PointerShape::IBeam;
    if (auto control = std::dynamic_pointer_cast<ui::Control>(view))
      return shape(controlActs(*control));
    if (view->accessibilityTraits() & (ui::kAccessibilityTraitLink | ui::kAccessibilityTraitButton))
      return PointerShape::Hand;
    for (const auto& recognizer : view->gestureRecognizers())
      if (recognizer->isEnabled() &&
          std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
        return PointerShape::Hand;
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view)) {
      for (auto up = view->superview(); up; up = up->superview())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(up))
          return shape(rowActs(*table, *cell));
      return PointerShape::Arrow;
    }
    if (std::dynamic_pointer_cast<ui::ScrollView>(view)) return PointerShape::Arrow;
  }
  return PointerShape::Arrow;
}

void HostInput::text(const std::string& utf8) {
  if (utf8.empty()) return;
  auto& keyboard = ui::Keyboard::shared();
  if (keyboard.currentInput()) keyboard.setHardwareKeyboard(true);
  keyboard.type(utf8);
}

void HostInput::back() {
  pressBackItem();
}

void HostInput::key(HostKey key, HostModifiers modifiers) {
  auto& keyboard = ui::Keyboard::shared();
  if (key == HostKey::Escape) {
    performEscape();
    return;
  }
  if (key == HostKey::Return && (pressDefaultButton() || pressPopUpDefault())) return;
  if (key == HostKey::Left && modifiers.alt) {
    pressBackItem();
    return;
  }
  if (key == HostKey::Tab) {
    moveFocus(modifiers.shift);
    return;
  }
  auto responder = ui::Responder::currentFirstResponder();  // kept while it edits
  auto* input = dynamic_cast<ui::TextInput*>(responder.get());
  if (!input) {
    scrollUnderPointer(key);
    return;
  }
  keyboard.setHardwareKeyboard(true);
  const bool extend = modifiers.shift;
  switch (key) {
    case HostKey::Backspace:
      input->deleteBackward();
      break;
    case HostKey::Delete:
      input->deleteForward();
      break;
    case HostKey::Return:
      input->insertText("\n");
      break;
    case HostKey::Left:
      input->moveCaret(ui::CaretMove::Left, extend);
      break;
    case HostKey::Right:
      input->moveCaret(ui::CaretMove::Right, extend);
      break;
    case HostKey::Home:
      input->moveCaret(ui::CaretMove::LineStart, extend);
      break;
    case HostKey::Up:
      input->moveCaret(ui::CaretMove::Up, extend);
      break;
    case HostKey::End:
      input->moveCaret(ui::CaretMove::LineEnd, extend);
      break;
    case HostKey::Down:
      input->moveCaret(ui::CaretMove::Down, extend);
      break;
    case HostKey::A:
      if (modifiers.control) input->selectAll();
      break;
    case HostKey::C:
      if (modifiers.control) input->copy();
      break;
    case HostKey::X:
      if (modifiers.control) input->cut();
      break;
    case HostKey::V:
      if (modifiers.control) input->paste();
      break;
    case HostKey::Z:
      if (modifiers.control && modifiers.shift) {
        input->redo();
      } else if (modifiers.control) {
        input->undo();
      }
      break;
    case HostKey::Y:
      if (modifiers.control) input->redo();
      break;
    default:
      break;
  }
}

}  // namespace platform::render
