#include "platform/render/host_navigation.h"

#include <functional>
#include <memory>

#include "platform/ui/alert_window.h"
#include "platform/ui/application.h"
#include "platform/ui/button_panel.h"
#include "platform/ui/control.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/window.h"

namespace platform::render {

namespace {

bool shows(const ui::View& view) {
  return !view.isHidden() && view.alpha() >= 0.01;
}

// Visits the shown views of a tree front to back (a view before its
// subviews, the last subview first) until visit answers true.
bool visitFrontToBack(const ui::ViewPtr& view,
                      const std::function<bool(const ui::ViewPtr&)>& visit) {
  if (!shows(*view)) return false;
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
  if (auto left = bar.leftView(); left && shows(*left))
    return std::dynamic_pointer_cast<ui::Control>(left);
  if (auto back = bar.backButton(); back && shows(*back)) return back;
  return nullptr;
}

// A bar a person can see: what lies under its middle belongs to it.
bool uncovered(const ui::NavigationBar& bar) {
  const ui::Rect b = bar.bounds();
  const ui::Point middle = bar.convertPoint({b.midX(), b.midY()}, nullptr);
  auto window = bar.window();
  if (!window) return false;
  auto hit = ui::Application::shared().hitTest(window->transformToSuperview().apply(middle));
  return hit && hit->isDescendantOf(&bar);
}

}  // namespace

bool pressBackItem() {
  auto& app = ui::Application::shared();
  if (alertIsUp() || app.isIgnoringInteractionEvents()) return false;
  app.layoutIfNeeded();
  std::shared_ptr<ui::Control> item;
  for (const auto& window : windowsTopFirst()) {
    visitFrontToBack(window, [&](const ui::ViewPtr& view) {
      auto bar = std::dynamic_pointer_cast<ui::NavigationBar>(view);
      if (!bar || !uncovered(*bar)) return false;
      item = backItemOf(*bar);
      return true;  // the front bar decides, with a back item or without
    });
    if (item) break;
  }
  if (!item || !item->isEnabled()) return false;
  item->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  return true;
}

bool performEscape() {
  for (const auto& window : windowsTopFirst())
    if (visitFrontToBack(
            window, [](const ui::ViewPtr& view) { return view->accessibilityPerformEscape(); }))
      return true;
  if (ui::Keyboard::shared().currentInput()) {
    for (auto& window : ui::Application::shared().windows()) window->endEditing(true);
    return true;
  }
  return pressBackItem();
}

bool pressDefaultButton() {
  if (!alertIsUp()) return false;
  auto panel = std::dynamic_pointer_cast<ui::ButtonPanel>(
      ui::Application::shared().alertWindow().frontPanel());
  if (panel) panel->pressButton(panel->defaultButtonIndex());
  return true;
}

}  // namespace platform::render
