/*
 * Keeps a list of modal panels over a dimmed backdrop and shows the last of them. present, dismiss
 * and dismissAll change the list and the subviews, then call update, which sets what is hidden,
 * registers the window with the application and lays it out at once. The list owns the panels, so
 * one stays alive while it is up.
 */
#include "platform/ui/alert_window.h"

#include <algorithm>

#include "platform/ui/application.h"

namespace platform::ui {

AlertWindow::AlertWindow() {
  setWindowLevel(kWindowLevelAlert);
  backdrop_ = std::make_shared<View>(bounds());
  backdrop_->setBackgroundColor(Color::blackColor().withAlpha(0.4));
  backdrop_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  addSubview(backdrop_);
}

void AlertWindow::present(const ViewPtr& panel, Placement placement) {
  if (!panel) return;
  // A panel presented again moves to the front and is not listed twice.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.panel == panel; }),
                 entries_.end());
  entries_.push_back({panel, placement});
  addSubview(panel);
  update();
}

void AlertWindow::dismiss(const View* panel) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.panel.get() == panel; });
  if (it == entries_.end()) return;
  // The entry may hold the last reference, so this one keeps the panel alive until it has left the
  // window.
  ViewPtr keep = it->panel;
  entries_.erase(it);
  keep->removeFromSuperview();
  update();
}

void AlertWindow::dismissAll() {
  // The list is emptied first, so code that runs during the removals finds no panels up.
  auto entries = std::move(entries_);
  entries_.clear();
  for (auto& e : entries) e.panel->removeFromSuperview();
  update();
}

std::vector<ViewPtr> AlertWindow::panels() const {
  std::vector<ViewPtr> out;
  for (auto& e : entries_) out.push_back(e.panel);
  return out;
}

ViewPtr AlertWindow::frontPanel() const {
  return entries_.empty() ? nullptr : entries_.back().panel;
}

bool AlertWindow::accessibilityPerformEscape() {
  auto front = frontPanel();
  if (!front) return false;
  front->accessibilityPerformEscape();
  return true;
}

void AlertWindow::update() {
  for (size_t i = 0; i < entries_.size(); ++i)
    entries_[i].panel->setHidden(i + 1 != entries_.size());
  setHidden(entries_.empty());
  if (!entries_.empty()) {
    // Registering again moves this window behind its equals in the list, which puts it in front of
    // others at the same level.
    if (auto self = std::static_pointer_cast<Window>(weak_from_this().lock()))
      Application::shared().registerWindow(self);
  }
  setNeedsLayout();
  layoutIfNeeded();
}

void AlertWindow::layoutSubviews() {
  const Rect b = bounds();
  backdrop_->setFrame(b);
  for (auto& e : entries_) {
    const Size s = e.panel->sizeThatFits({b.width(), b.height()});
    // A panel 270 wide in a window 320 wide starts at x 25; at the bottom it takes the full width,
    // whatever width it asked for.
    if (e.placement == Placement::Center)
      e.panel->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
    else
      e.panel->setFrame({b.x(), b.maxY() - s.height, b.width(), s.height});
  }
}

}  // namespace platform::ui
