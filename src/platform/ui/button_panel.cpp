/*
 * Runs the showing of a titled set of buttons: presentPanel builds one button per title and hands
 * the panel to the shared alert window, and a tap reports the click and then dismisses. The
 * visible flag guards both ends, so a second present or dismiss does nothing.
 */
#include "platform/ui/button_panel.h"

#include "platform/ui/application.h"

namespace platform::ui {

void ButtonPanel::setTitle(std::string title) {
  title_ = std::move(title);
  setNeedsLayout();
  if (auto window = superview()) window->setNeedsLayout();  // it sizes the panel
}

// Only the title is stored; its button is built at the next presentPanel.
int ButtonPanel::addButtonWithTitle(std::string title) {
  titles_.push_back(std::move(title));
  return static_cast<int>(titles_.size()) - 1;
}

std::string ButtonPanel::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return titles_[static_cast<size_t>(index)];
}

std::shared_ptr<Button> ButtonPanel::buttonAtIndex(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons_.size()) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

bool ButtonPanel::presentPanel(AlertWindow::Placement placement) {
  if (visible_) return false;
  // The panel must be owned by a shared_ptr, or it cannot be presented.
  auto self = std::static_pointer_cast<View>(weak_from_this().lock());
  if (!self) return false;
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  // The panel owns its buttons, so a strong reference in their actions would form a cycle and keep
  // it alive.
  std::weak_ptr<View> weak = self;
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = makeButton(i);
    button->addAction(kControlEventTouchUpInside, [weak, i](Control&) {
      if (auto panel = std::static_pointer_cast<ButtonPanel>(weak.lock())) panel->clicked(i);
    });
    buttons_.push_back(button);
    addSubview(button);
  }
  visible_ = true;
  Application::shared().alertWindow().present(self, placement);
  setNeedsLayout();
  return true;
}

void ButtonPanel::clicked(int index) {
  if (!visible_) return;
  // The callbacks may drop the last outside reference, so this one keeps the panel alive until the
  // end. If tellClicked dismisses the panel itself, the call below returns at once.
  auto keep = weak_from_this().lock();
  tellClicked(index);
  dismissWithClickedButtonIndex(index, true);
}

// With two buttons and cancel at 0 the answer is 1; two without a cancel button, or three, give
// -1.
int ButtonPanel::defaultButtonIndex() const {
  const int count = numberOfButtons();
  if (count == 1) return 0;
  if (count == 2 && cancelIndex_ >= 0 && cancelIndex_ < count) return 1 - cancelIndex_;
  return -1;
}

bool ButtonPanel::pressButton(int index) {
  auto button = buttonAtIndex(index);
  if (!button) return false;
  button->sendActionsForControlEvents(kControlEventTouchUpInside);
  return true;
}

bool ButtonPanel::accessibilityPerformEscape() {
  return cancelIndex_ >= 0 && pressButton(cancelIndex_);
}

void ButtonPanel::dismissWithClickedButtonIndex(int index, bool) {
  if (!visible_) return;
  auto keep = weak_from_this().lock();
  tellWillDismiss(index);
  // Cleared before the did-dismiss callback, so that callback can present the panel again.
  visible_ = false;
  // Asking first avoids creating an alert window merely to dismiss from it.
  if (Application::shared().hasAlertWindow()) Application::shared().alertWindow().dismiss(this);
  tellDidDismiss(index);
}

}  // namespace platform::ui
