#include "platform/render/host_navigation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/run_loop.h"
#include "platform/render/discard_question.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/application.h"
#include "platform/ui/button_panel.h"
#include "platform/ui/control.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/return_key.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_input.h"
#include "platform/ui/unsent_work.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {

// Visits the shown views of a tree front to back (a view before its
// subviews, the last subview first) until visit answers true.
bool visitFrontToBack(const ui::ViewPtr& view,
                      const std::function<bool(const ui::ViewPtr&)>& visit) {
  if (!view->showsItself()) return false;
  if (visit(view)) return true;
  const auto subviews = view->subviews();  // visit may change them
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    if (visitFrontToBack(*it, visit)) return true;
  return false;
}

// The application's own windows, top first (not the keyboard's).
std::vector<ui::WindowPtr> windowsTopFirst() {
  auto all = ui::Application::shared().windows();
  std::vector<ui::WindowPtr> out;
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->windowLevel() != ui::kWindowLevelKeyboard) out.push_back(*it);
  return out;
}

bool alertIsUp() {
  auto& app = ui::Application::shared();
  return app.hasAlertWindow() && !app.alertWindow().isHidden() && app.alertWindow().frontPanel();
}

// The bar's back item as the bar shows it: the screen's left item, else
// the bar's own back button.
std::shared_ptr<ui::Control> backItemOf(const ui::NavigationBar& bar) {
  if (auto left = bar.leftView(); left && left->showsItself())
    return std::dynamic_pointer_cast<ui::Control>(left);
  if (auto back = bar.backButton(); back && back->showsItself()) return back;
  return nullptr;
}

// A part a person can reach: what lies under its middle belongs to it.
bool uncovered(const ui::View& part) {
  const ui::Rect b = part.bounds();
  const ui::Point middle = part.convertPoint({b.midX(), b.midY()}, nullptr);
  auto window = part.window();
  if (!window) return false;
  auto hit = ui::Application::shared().hitTest(window->transformToSuperview().apply(middle));
  return hit && hit->isDescendantOf(&part);
}

// Whether a part of a window stands in front of everything behind it: a view
// that says it is modal, or one over the whole window that takes its touches
// (a pop-up's dimming layer, a screen laid over another).
bool closesOffWhatIsBehind(const ui::View& part) {
  return part.accessibilityViewIsModal() ||
         (part.isUserInteractionEnabled() && spansItsWindow(part));
}

bool opensAPopUp(const ui::View& view) {
  return (view.accessibilityTraits() & ui::kAccessibilityTraitPopUpButton) != 0;
}

// The pop-up row Tab reached last (its list may have come and gone since).
std::weak_ptr<ui::View>& tabbedPopUp() {
  static std::weak_ptr<ui::View> row;  // main thread
  return row;
}

// The text inputs (and pop-up rows) of the front screen: those of the window's frontmost part
// (the last of its subviews) that has any, in reading order. The search
// stops at the front layer: a pop-up without inputs keeps the keys from the
// form behind it.
std::vector<ui::ViewPtr> focusOrder() {
  std::vector<ui::ViewPtr> inputs;
  bool closedOff = false;
  for (const auto& window : windowsTopFirst()) {
    if (!window->showsItself()) continue;
    const auto parts = window->subviews();
    for (auto part = parts.rbegin(); part != parts.rend() && inputs.empty() && !closedOff; ++part) {
      visitFrontToBack(*part, [&](const ui::ViewPtr& view) {
        if (dynamic_cast<ui::TextInput*>(view.get()) && view->canBecomeFirstResponder() &&
            view->isUserInteractionEnabled())
          inputs.push_back(view);
        else if (opensAPopUp(*view) && view->isUserInteractionEnabled())
          inputs.push_back(view);
        return false;
      });
      closedOff = (*part)->showsItself() && closesOffWhatIsBehind(**part);
    }
    if (!inputs.empty() || closedOff) break;
  }
  auto origin = [](const ui::ViewPtr& view) { return view->convertPoint({0, 0}, nullptr); };
  std::stable_sort(inputs.begin(), inputs.end(), [&](const auto& a, const auto& b) {
    const ui::Point p = origin(a), q = origin(b);
    constexpr double kSameRow = 4;
    if (std::abs(p.y - q.y) > kSameRow) return p.y < q.y;
    return p.x < q.x;
  });
  return inputs;
}

// Scrolls the input into sight within the scroll view that holds it.
void bringIntoSight(const ui::ViewPtr& input) {
  for (auto view = input->superview(); view; view = view->superview()) {
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view)) {
      scroll->scrollRectToVisible(input->convertRect(input->bounds(), scroll.get()), false);
      return;
    }
  }
}

// The back item of the front bar a person can see and press; null without
// one, or while an alert or action sheet is up or a screen slides.
std::shared_ptr<ui::Control> frontBackItem() {
  auto& app = ui::Application::shared();
  if (alertIsUp() || app.isIgnoringInteractionEvents()) return nullptr;
  app.layoutIfNeeded();
  std::shared_ptr<ui::Control> item;
  for (const auto& window : windowsTopFirst()) {
    visitFrontToBack(window, [&](const ui::ViewPtr& view) {
      auto bar = std::dynamic_pointer_cast<ui::NavigationBar>(view);
      if (!bar) return false;
      // A back item a person can reach decides (a loading overlay lets
      // touches through to it), else a bar in sight without one.
      auto back = backItemOf(*bar);
      if (back ? !uncovered(*back) : !uncovered(*bar)) return false;
      item = back;
      return true;  // the front bar decides, with a back item or without
    });
    if (item) break;
  }
  return item && item->isEnabled() ? item : nullptr;
}

// The view of the screen a back item leaves: the top screen of the stack
// whose bar holds it (null when it is no stack's).
ui::ViewPtr screenBehind(const ui::View& item) {
  for (auto view = item.superview(); view; view = view->superview())
    if (auto* stack = dynamic_cast<ui::NavigationController*>(view->viewControllerPtr()))
      if (auto top = stack->topViewController()) return top->view();
  return nullptr;
}

void endEditing(bool force) {
  for (auto& window : ui::Application::shared().windows()) window->endEditing(force);
}

}  // namespace

bool moveFocus(bool backwards) {
  if (alertIsUp()) return false;
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  const auto inputs = focusOrder();
  if (inputs.empty()) return false;
  const auto current = ui::Responder::currentFirstResponder();
  const auto tabbed = tabbedPopUp().lock();
  auto at = std::find_if(inputs.begin(), inputs.end(),
                         [&](const ui::ViewPtr& v) { return v == current; });
  if (at == inputs.end() && !current) at = std::find(inputs.begin(), inputs.end(), tabbed);
  const size_t n = inputs.size();
  size_t next = backwards ? n - 1 : 0;
  if (at != inputs.end()) {
    const size_t here = static_cast<size_t>(at - inputs.begin());
    next = backwards ? (here + n - 1) % n : (here + 1) % n;
  }
  const auto& input = inputs[next];
  if (opensAPopUp(*input)) {
    // Its list opens as a click on it opens it; the list's keys choose.
    endEditing(false);
    bringIntoSight(input);
    tabbedPopUp() = input;
    const ui::Point middle = input->convertPoint(input->bounds().center(), nullptr);
    app.touchDown(middle, 0);
    app.touchUp(middle, 0);
    RunLoop::main().runPending();
    return true;
  }
  tabbedPopUp().reset();
  if (!input->becomeFirstResponder()) return false;
  bringIntoSight(input);
  return true;
}

bool focusSearchField() {
  if (alertIsUp()) return false;
  ui::Application::shared().layoutIfNeeded();
  for (const auto& input : focusOrder()) {
    auto field = std::dynamic_pointer_cast<ui::TextField>(input);
    if (!field || !field->isSearchField()) continue;
    tabbedPopUp().reset();
    if (!field->isFirstResponder() && !field->becomeFirstResponder()) return false;
    bringIntoSight(field);
    return true;
  }
  return false;
}

bool refreshListByKey(std::optional<ui::Point> pointer) {
  auto& app = ui::Application::shared();
  if (alertIsUp() || app.isIgnoringInteractionEvents()) return false;
  app.layoutIfNeeded();
  std::shared_ptr<ui::ScrollView> list;
  for (const auto& window : windowsTopFirst()) {
    visitFrontToBack(window, [&](const ui::ViewPtr& view) {
      auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(view);
      if (!scroll || !scroll->refreshByKey() || !uncovered(*scroll)) return false;
      const bool underPointer =
          pointer && scroll->pointInside(scroll->convertPointFrom(*pointer, nullptr));
      if (!list || underPointer) list = scroll;
      return underPointer;
    });
    if (list) break;
  }
  if (!list) return false;
  auto refresh = list->refreshByKey();  // kept while it runs
  refresh();
  return true;
}

bool pressBackItem() {
  auto item = frontBackItem();
  if (!item) return false;
  item->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  return true;
}

bool performEscape() {
  // A screen sliding in or out takes no keys, as it takes no touches.
  if (ui::Application::shared().isIgnoringInteractionEvents()) return false;
  const bool asking = !alertIsUp();
  for (const auto& window : windowsTopFirst())
    if (visitFrontToBack(window, [asking](const ui::ViewPtr& view) {
          // A pop-up that holds typed work asks before it is cancelled.
          auto* work = dynamic_cast<ui::UnsentWork*>(view.get());
          if (!asking || !work || !work->holdsUnsentWork())
            return view->accessibilityPerformEscape();
          std::weak_ptr<ui::View> weak = view;
          discardAfterAsking(view, [weak] {
            if (auto popUp = weak.lock()) popUp->accessibilityPerformEscape();
          });
          return true;
        }))
      return true;
  // A field being edited is no pop-up: the screen goes back with it (its
  // typing ended as a tap elsewhere ends it), once the person agrees to
  // lose what they typed there and did not send.
  if (auto item = frontBackItem()) {
    std::weak_ptr<ui::Control> weak = item;
    auto goBack = [weak] {
      auto back = weak.lock();
      if (!back) return;
      endEditing(false);
      back->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    };
    if (auto screen = screenBehind(*item))
      discardAfterAsking(screen, std::move(goBack));
    else
      goBack();
    return true;
  }
  if (ui::Keyboard::shared().currentInput()) {
    endEditing(true);
    return true;
  }
  return false;
}

bool pressDefaultButton() {
  if (!alertIsUp()) return false;
  auto panel = std::dynamic_pointer_cast<ui::ButtonPanel>(
      ui::Application::shared().alertWindow().frontPanel());
  if (panel) panel->pressButton(panel->defaultButtonIndex());
  return true;
}

namespace {

// The list of the pop-up in front: its front-most table or picker, shown
// and taking touches; null when the screen's front layer is no pop-up.
ui::ViewPtr frontList(const ShownViews& shown) {
  const ui::View* layer = shown.frontLayer();
  if (!layer) return nullptr;
  const bool dimming = spansItsWindow(*layer) && layer->backgroundColor().alpha < 1;
  if (!layer->accessibilityViewIsModal() && !dimming) return nullptr;
  const auto front = shown.front();
  for (auto it = front.rbegin(); it != front.rend(); ++it) {
    const bool list = std::dynamic_pointer_cast<ui::TableView>(*it) ||
                      std::dynamic_pointer_cast<ui::PickerView>(*it);
    if (list && takesTouchesUpTheTree(**it)) return *it;
  }
  return nullptr;
}

// Every row of the table, in order.
std::vector<ui::IndexPath> rowsOf(ui::TableView& table) {
  std::vector<ui::IndexPath> rows;
  for (int section = 0; section < table.numberOfSections(); ++section)
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
      rows.push_back({section, row});
  return rows;
}

bool pressTableKey(ui::TableView& table, HostKey key) {
  auto& app = ui::Application::shared();
  const auto marked = table.keyRow();
  if (key == HostKey::Return || key == HostKey::Space) {
    if (!marked) return false;
    // A click in the middle of the row's part in sight, through the
    // screen as a person's click goes.
    const ui::Rect row = table.rectForRowAtIndexPath(*marked).intersection(table.bounds());
    if (row.isEmpty()) return false;
    const ui::Point middle = table.convertPoint({row.midX(), row.midY()}, nullptr);
    app.touchDown(middle, 0);
    app.touchUp(middle, 0);
    RunLoop::main().runPending();
    return true;
  }
  const auto rows = rowsOf(table);
  if (rows.empty()) return false;
  const bool down = key == HostKey::Down;
  auto at = marked ? std::find(rows.begin(), rows.end(), *marked) : rows.end();
  if (at == rows.end())
    at = down ? rows.begin() : rows.end() - 1;
  else if (down && at + 1 != rows.end())
    ++at;
  else if (!down && at != rows.begin())
    --at;
  table.setKeyRow(*at);
  return true;
}

bool pressPickerKey(ui::PickerView& picker, HostKey key, std::optional<ui::Point> pointer) {
  if (key == HostKey::Return || key == HostKey::Space) return pressPopUpDefault();
  int component =
      pointer ? picker.componentAtPoint(picker.convertPointFrom(*pointer, nullptr)) : -1;
  if (component < 0 && picker.numberOfComponents() == 1) component = 0;
  const int selected = component >= 0 ? picker.selectedRowInComponent(component) : -1;
  if (selected < 0) return false;
  picker.turnWheel(component, selected + (key == HostKey::Up ? -1 : 1));
  return true;
}

}  // namespace

bool pressListKey(HostKey key, std::optional<ui::Point> pointer) {
  if (key != HostKey::Up && key != HostKey::Down && key != HostKey::Return && key != HostKey::Space)
    return false;
  auto& app = ui::Application::shared();
  if (alertIsUp() || app.isIgnoringInteractionEvents()) return false;
  app.layoutIfNeeded();
  const ShownViews shown = ShownViews::ofScreen();
  const auto list = frontList(shown);
  if (!list) return false;
  // A field of the pop-up's own being edited takes the keys.
  if (auto responder = ui::Responder::currentFirstResponder())
    if (auto* view = dynamic_cast<ui::View*>(responder.get()); view && shown.isInFront(*view))
      return false;
  if (auto table = std::dynamic_pointer_cast<ui::TableView>(list))
    return pressTableKey(*table, key);
  return pressPickerKey(*std::dynamic_pointer_cast<ui::PickerView>(list), key, pointer);
}

bool pressPopUpDefault() {
  if (ui::Application::shared().isIgnoringInteractionEvents()) return false;
  auto target = [](const ui::View& view) -> ui::ReturnKeyTarget* {
    if (auto* own = dynamic_cast<ui::ReturnKeyTarget*>(const_cast<ui::View*>(&view))) return own;
    return dynamic_cast<ui::ReturnKeyTarget*>(view.viewControllerPtr());
  };
  for (const auto& window : windowsTopFirst())
    if (visitFrontToBack(window, [&](const ui::ViewPtr& view) {
          auto* pop = target(*view);
          return pop && pop->performReturnKey();
        }))
      return true;
  return false;
}

}  // namespace platform::render
