#include "platform/render/host_input.h"

#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/application.h"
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
}

void HostInput::pointerDown(ui::Point at) {
  field_.reset();
  if (pressField(at)) {
    down_ = true;
    return;
  }
  down_ = ui::Application::shared().touchDown(at, kPointer);
}

void HostInput::pointerMoved(ui::Point at) {
  if (!down_) return;
  if (field_) {
    if (field_->isEditing())
      field_->selectBetween(anchor_,
                            field_->caretIndexAtPoint(field_->convertPointFrom(at, nullptr)));
    return;
  }
  ui::Application::shared().touchMove(at, kPointer);
}

void HostInput::pointerUp(ui::Point at) {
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
  // The field itself, not a button or picture it holds.
  auto field = std::dynamic_pointer_cast<ui::TextField>(app.hitTest(at));
  if (!field || !field->isEnabled()) return false;
  if (!field->isEditing()) {
    // Taken as a tap first: the field begins editing as it would for a
    // finger (or its delegate does what it does instead).
    app.touchDown(at, kPointer);
    app.touchUp(at, kPointer);
    RunLoop::main().runPending();
  }
  if (field->isEditing()) {
    anchor_ = field->caretIndexAtPoint(field->convertPointFrom(at, nullptr));
    field->selectBetween(anchor_, anchor_);
    field_ = field;
  }
  return true;
}

void HostInput::wheel(ui::Point at, double notchesX, double notchesY, bool zoom) {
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
    scroll->scrollByWheel(
        {horizontal ? notchesX * kWheelStep : 0, vertical ? -notchesY * kWheelStep : 0});
    return;
  }
}

PointerShape HostInput::pointerShapeAt(ui::Point at) const {
  auto shape = [](bool hand) { return hand ? PointerShape::Hand : PointerShape::Arrow; };
  for (auto view = ui::Application::shared().hitTest(at); view; view = view->superview()) {
    if (dynamic_cast<ui::TextInput*>(view.get()) && view->canBecomeFirstResponder())
      return PointerShape::IBeam;
    if (auto control = std::dynamic_pointer_cast<ui::Control>(view))
      return shape(control->isEnabled());
    if (view->accessibilityTraits() & ui::kAccessibilityTraitLink) return PointerShape::Hand;
    for (const auto& recognizer : view->gestureRecognizers())
      if (recognizer->isEnabled() &&
          std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer))
        return PointerShape::Hand;
    if (std::dynamic_pointer_cast<ui::TableViewCell>(view)) {
      for (auto up = view->superview(); up; up = up->superview())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(up))
          return shape(table->allowsSelection());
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
  if (!input) return;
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
    case HostKey::Up:
      input->moveCaret(ui::CaretMove::LineStart, extend);
      break;
    case HostKey::End:
    case HostKey::Down:
      input->moveCaret(ui::CaretMove::LineEnd, extend);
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
    default:
      break;
  }
}

}  // namespace platform::render
