#include "platform/render/host_input.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "platform/foundation/run_loop.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/selectable_text.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {
constexpr int kPointer = 0;

// The height of a row of the scroll view for the scrolling keys: a table's
// row height, else a line of about a row.
double rowOf(const ui::ScrollView& scroll) {
  if (auto* table = dynamic_cast<const ui::TableView*>(&scroll); table && table->rowHeight() > 0)
    return table->rowHeight();
  return HostInput::kWheelRow;
}

// The front-most view at a point of the screen within `view` (itself or
// what it holds) that `wanted` takes: labels take no touches, so the view
// that would take a press there holds them.
std::shared_ptr<ui::View> frontViewAt(const ui::ViewPtr& view, ui::Point at,
                                      const std::function<bool(const ui::View&)>& wanted) {
  if (!view->showsItself()) return nullptr;
  const auto subviews = view->subviews();
  for (auto sub = subviews.rbegin(); sub != subviews.rend(); ++sub)
    if (auto found = frontViewAt(*sub, at, wanted)) return found;
  if (!wanted(*view)) return nullptr;
  return view->bounds().contains(view->convertPointFrom(at, nullptr)) ? view : nullptr;
}

// The selectable text at a point of the screen within `view`.
std::shared_ptr<ui::View> selectableTextAt(const ui::ViewPtr& view, ui::Point at) {
  return frontViewAt(view, at, [](const ui::View& v) {
    auto* text = dynamic_cast<const ui::SelectableText*>(&v);
    return text && text->selectsText();
  });
}

// The tab strip a view belongs to (itself or a view around it), or null.
std::shared_ptr<ui::View> stripOf(std::shared_ptr<ui::View> view) {
  for (; view; view = view->superview())
    if (dynamic_cast<ui::TabStrip*>(view.get())) return view;
  return nullptr;
}

// What a choice of the text menu does to the input it was offered for.
class TextMenu : public ui::ActionSheetDelegate {
 public:
  TextMenu(const std::shared_ptr<ui::View>& input, ui::TextRange selection)
      : input_(input), selection_(selection) {}
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
    auto view = input_.lock();
    auto* input = dynamic_cast<ui::TextInput*>(view.get());
    if (!input || index == sheet.cancelButtonIndex()) return;
    // The choice works on the text as it stood when the menu was offered.
    if (!view->isFirstResponder() && !view->becomeFirstResponder()) return;
    input->selectBetween(selection_.location, selection_.location + selection_.length);
    const std::string choice = sheet.buttonTitleAtIndex(index);
    if (choice == HostInput::kCut) input->cut();
    if (choice == HostInput::kCopy) input->copy();
    if (choice == HostInput::kPaste) input->paste();
  }
  void didDismissWithButtonIndex(ui::ActionSheet&, int) override { shown().reset(); }
  static std::shared_ptr<TextMenu>& shown() {
    static std::shared_ptr<TextMenu> menu;  // main thread
    return menu;
  }

 private:
  std::weak_ptr<ui::View> input_;
  ui::TextRange selection_;
};

}  // namespace

void HostInput::pointerDown(ui::Point at, int clicks) {
  pointer_ = at;
  field_.reset();
  strip_ = stripOf(ui::Application::shared().hitTest(at));
  stripWheel_ = 0;
  multiClick_ = clicks >= 2;
  const auto unit = clicks >= 3 ? ui::TextUnit::Line : ui::TextUnit::Word;
  if (pressField(at, clicks, unit) || pressText(at, clicks, unit)) {
    down_ = true;
    return;
  }
  // A click anywhere else lets go of the text selected to read.
  if (auto text = selectedText()) {
    dynamic_cast<ui::SelectableText&>(*text).clearTextSelection();
    readText_.reset();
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
    // A drag after a double or triple click keeps the word or line it took.
    if (multiClick_) return;
    selectToPointer();
    followEdge();
    return;
  }
  ui::Application::shared().touchMove(at, kPointer);
}

void HostInput::selectToPointer() {
  if (!selectingByDrag() || !pointer_) return;
  // Held past the edge of the list that shows the text, the selection ends
  // at the line on that edge: what lies beyond is not in sight yet.
  ui::Point at = *pointer_;
  if (auto list = selectionList()) {
    const ui::Rect shown = list->convertRect(list->bounds(), nullptr);
    at.y = std::clamp(at.y, shown.minY(), std::max(shown.minY(), shown.maxY() - 1));
  }
  const ui::Point inField = field_->convertPointFrom(at, nullptr);
  if (auto* input = pressedInput())
    input->selectToPlace(anchor_, input->caretPlaceAtPoint(inField));
  if (auto* text = dynamic_cast<ui::SelectableText*>(field_.get());
      text && field_ == selectedText())
    text->selectTextBetween(anchor_, text->textPlaceAtPoint(inField));
}

std::shared_ptr<ui::ScrollView> HostInput::selectionList() const {
  if (!field_) return nullptr;
  for (auto view = field_; view; view = view->superview())
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
        scroll && scroll->isScrollEnabled() && scroll->scrollsVertically())
      return scroll;
  return nullptr;
}

int HostInput::edgeWay() const {
  auto list = selectionList();
  if (!selectingByDrag() || !pointer_ || !list) return 0;
  const ui::Rect shown = list->convertRect(list->bounds(), nullptr);
  const ui::Point offset = list->contentOffset();
  if (pointer_->y <= shown.minY() + kAutoscrollEdge &&
      offset.y > list->minimumContentOffset().y + 0.5)
    return -1;
  if (pointer_->y >= shown.maxY() - kAutoscrollEdge &&
      offset.y < list->maximumContentOffset().y - 0.5)
    return 1;
  return 0;
}

void HostInput::followEdge() {
  if (edgeWay() == 0) {
    autoscroll_.cancel();
    return;
  }
  if (autoscroll_.isValid()) return;
  autoscroll_ = RunLoop::main().every(kAutoscrollInterval, [this] {
    const int way = edgeWay();
    auto list = selectionList();
    if (way == 0 || !list) {
      autoscroll_.cancel();
      return;
    }
    ui::Point offset = list->contentOffset();
    offset.y += way * kAutoscrollStep;
    list->setContentOffset(list->clampedOffset(offset));
    selectToPointer();
  });
}

void HostInput::pointerUp(ui::Point at) {
  pointer_ = at;
  autoscroll_.cancel();
  if (!down_) return;
  down_ = false;
  if (field_) {
    field_.reset();
    return;
  }
  ui::Application::shared().touchUp(at, kPointer);
}

bool HostInput::pressField(ui::Point at, int clicks, ui::TextUnit unit) {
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
    const ui::Point inField = field->convertPointFrom(at, nullptr);
    if (clicks >= 2) {
      input->selectUnitAtPoint(inField, unit);
    } else {
      const ui::CaretPlace place = input->caretPlaceAtPoint(inField);
      anchor_ = place.caret;
      input->selectToPlace(anchor_, place);
    }
    field_ = field;
  }
  return true;
}

std::shared_ptr<ui::View> HostInput::selectedText() const {
  auto view = readText_.lock();
  auto* text = dynamic_cast<ui::SelectableText*>(view.get());
  if (!text || !text->selectsText() || !view->window()) return nullptr;
  return view;
}

bool HostInput::pressText(ui::Point at, int clicks, ui::TextUnit unit) {
  auto& app = ui::Application::shared();
  if (app.isIgnoringInteractionEvents()) return false;
  auto under = app.hitTest(at);
  auto view = under ? selectableTextAt(under, at) : nullptr;
  if (!view) return false;
  auto& text = dynamic_cast<ui::SelectableText&>(*view);
  if (auto before = selectedText(); before && before != view)
    dynamic_cast<ui::SelectableText&>(*before).clearTextSelection();
  // The keys go to the text now: a field being edited elsewhere lets go, as
  // a click away from it does on a desktop.
  for (auto& window : app.windows()) window->endEditing(false);
  readText_ = view;
  const ui::Point inView = view->convertPointFrom(at, nullptr);
  if (clicks >= 2) {
    text.selectTextUnitAtPoint(inView, unit);
  } else {
    const ui::CaretPlace place = text.textPlaceAtPoint(inView);
    anchor_ = place.caret;
    text.selectTextBetween(anchor_, place);
  }
  field_ = view;
  return true;
}

ui::Point HostInput::wheelDistance(const ui::ScrollView& scroll, double notchesX, double notchesY) {
  // The same way wherever the pointer is, whatever the list holds there.
  const double line = kWheelRows * ui::Font::systemFont(kBodyTextSize).lineHeight();
  // Never further a notch than the list shows at once: nothing passes by
  // unseen.
  const ui::Size size = scroll.bounds().size;
  const double across = std::max(1.0, size.width);
  const double along = std::max(1.0, size.height);
  return {notchesX * std::min(line, across), -notchesY * std::min(line, along)};
}

void HostInput::wheel(ui::Point at, double notchesX, double notchesY, bool zoom) {
  pointer_ = at;
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  const auto under = app.hitTest(at);
  // Sideways over a tab strip, a whole notch moves a tab along it.
  if (auto strip = stripOf(under); strip && !zoom && notchesX != 0 && notchesY == 0) {
    if (strip != strip_.lock()) stripWheel_ = 0;
    strip_ = strip;
    stripWheel_ += notchesX;
    const int tabs = static_cast<int>(stripWheel_);
    stripWheel_ -= tabs;
    moveAlongStrip(strip, tabs);
    return;
  }
  // Over a web page the wheel glides, whichever scroll view it turns.
  bool glides = false;
  for (auto view = under; view; view = view->superview()) {
    if (auto picker = std::dynamic_pointer_cast<ui::PickerView>(view); picker && !zoom) {
      const int component = picker->componentAtPoint(picker->convertPointFrom(at, nullptr));
      const int selected = component >= 0 ? picker->selectedRowInComponent(component) : -1;
      if (selected < 0 || notchesY == 0) return;
      // Away from the person shows the rows above.
      picker->turnWheel(component, selected - static_cast<int>(std::lround(notchesY)));
      return;
    }
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
    if (scroll && scroll->wheelGlides()) glides = true;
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
    const ui::Point by = wheelDistance(*scroll, horizontal ? notchesX : 0, vertical ? notchesY : 0);
    if (selectingByDrag()) {
      // The text moves under the held pointer at once, and the selection
      // with it.
      const ui::Point offset = scroll->contentOffset();
      scroll->setContentOffset(scroll->clampedOffset({offset.x + by.x, offset.y + by.y}));
      selectToPointer();
      followEdge();
      return;
    }
    scroll->scrollByWheel(by, true, glides);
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
  if (auto under = ui::Application::shared().hitTest(at); under && selectableTextAt(under, at))
    return PointerShape::IBeam;
  for (auto view = ui::Application::shared().hitTest(at); view; view = view->superview()) {
    if (dynamic_cast<ui::TextInput*>(view.get()) && view->canBecomeFirstResponder())
      return PointerShape::IBeam;
    if (auto control = std::dynamic_pointer_cast<ui::Control>(view))
      return shape(controlActs(*control));
    if (view->accessibilityTraits() & (ui::kAccessibilityTraitLink | ui::kAccessibilityTraitButton))
      return PointerShape::Hand;
    for (const auto& recognizer : view->gestureRecognizers())
      if (recognizer->isEnabled() && recognizer->offersTap() &&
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

bool HostInput::moveAlongStrip(const std::shared_ptr<ui::View>& view, int by) {
  // An alert or a panel in front takes the keys and the wheel: the strip
  // behind it stays where it is (and the key goes nowhere else).
  auto& app = ui::Application::shared();
  if (app.hasAlertWindow() && app.alertWindow().frontPanel()) return true;
  auto* strip = dynamic_cast<ui::TabStrip*>(view.get());
  if (!strip || !view->isVisibleOnScreen() || strip->tabCount() <= 0 || by == 0) return false;
  const int current = strip->currentTab();
  const int next = current < 0 ? (by > 0 ? 0 : strip->tabCount() - 1)
                               : std::clamp(current + by, 0, strip->tabCount() - 1);
  if (next != current) strip->chooseTab(next);
  return true;
}

void HostInput::contextClick(ui::Point at) {
  pointer_ = at;
  auto& app = ui::Application::shared();
  const bool panelUp = app.hasAlertWindow() && app.alertWindow().frontPanel();
  if (app.isIgnoringInteractionEvents() || panelUp) return;
  app.layoutIfNeeded();
  auto view = app.hitTest(at);
  auto* input = dynamic_cast<ui::TextInput*>(view.get());
  if (!input || !view->canBecomeFirstResponder()) return;
  if (!view->isFirstResponder()) {
    // Taken as a tap first, as a left click is.
    app.touchDown(at, kPointer);
    app.touchUp(at, kPointer);
    RunLoop::main().runPending();
  }
  if (!view->isFirstResponder()) return;
  ui::Keyboard::shared().setHardwareKeyboard(true);
  const ui::TextRange selection = input->selectedTextRange();
  std::vector<std::string> choices;
  if (selection.length > 0 && input->copiesText()) choices = {kCut, kCopy};
  if (!ui::Pasteboard::general().string().empty()) choices.push_back(kPaste);
  auto menu = std::make_shared<TextMenu>(view, selection);
  TextMenu::shown() = menu;
  auto sheet = std::make_shared<ui::ActionSheet>(choices.empty() ? kNothingToEdit : "", menu,
                                                 std::string(kMenuCancel), std::nullopt, choices);
  sheet->showInView(view);
}

void HostInput::key(HostKey key, HostModifiers modifiers) {
  auto& keyboard = ui::Keyboard::shared();
  if (key == HostKey::Escape) {
    performEscape();
    return;
  }
  if (key == HostKey::Return && pressDefaultButton()) return;
  // A list pop-up in front takes its keys before a field behind it.
  if (!modifiers.control && !modifiers.alt && pressListKey(key, pointer_)) return;
  if (key == HostKey::Return && pressPopUpDefault()) return;
  if (key == HostKey::Left && modifiers.alt) {
    pressBackItem();
    return;
  }
  if (key == HostKey::Tab) {
    moveFocus(modifiers.shift);
    return;
  }
  if (key == HostKey::F5) {
    refreshListByKey(pointer_);
    return;
  }
  if (key == HostKey::F && modifiers.control) {
    focusSearchField();
    return;
  }
  auto responder = ui::Responder::currentFirstResponder();  // kept while it edits
  auto* input = dynamic_cast<ui::TextInput*>(responder.get());
  if (!input) {
    if (modifiers.control && (key == HostKey::A || key == HostKey::C)) {
      copyOrSelectText(key);
      return;
    }
    const bool sideways = key == HostKey::Left || key == HostKey::Right;
    if (sideways && !modifiers.control && !modifiers.shift &&
        moveAlongStrip(strip_.lock(), key == HostKey::Right ? 1 : -1))
      return;
    scrollUnderPointer(key);
    return;
  }
  keyboard.setHardwareKeyboard(true);
  const bool extend = modifiers.shift;
  const bool word = modifiers.control;
  switch (key) {
    case HostKey::Backspace:
      word ? input->deleteWord(true) : input->deleteBackward();
      break;
    case HostKey::Delete:
      word ? input->deleteWord(false) : input->deleteForward();
      break;
    case HostKey::Return:
      input->insertText("\n");
      break;
    case HostKey::Left:
      input->moveCaret(word ? ui::CaretMove::WordLeft : ui::CaretMove::Left, extend);
      break;
    case HostKey::Right:
      input->moveCaret(word ? ui::CaretMove::WordRight : ui::CaretMove::Right, extend);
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

void HostInput::copyOrSelectText(HostKey key) {
  auto view = selectedText();
  if (!view) return;
  auto& text = dynamic_cast<ui::SelectableText&>(*view);
  if (key == HostKey::A) {
    text.selectAllText();
    return;
  }
  if (const std::string selected = text.selectedText(); !selected.empty())
    ui::Pasteboard::general().setString(selected);
}

}  // namespace platform::render
