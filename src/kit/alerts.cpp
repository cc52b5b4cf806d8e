/*
 * Turns messages into alerts and toasts. Alerts with an action become an ActionAlert, which keeps
 * its callbacks by button index and runs the pressed one; plain messages are posted as notes
 * without a delegate. Both kinds go through queueAlert, while a toast uses the view owned by the
 * app host.
 */
#include "kit/alerts.h"

#include <memory>
#include <utility>
#include <vector>

#include "kit/alert_queue.h"
#include "kit/app_host.h"
#include "kit/tip_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"

namespace kit {

namespace {

// An alert that is its own delegate: it runs the action of the button
// pressed. The line holds it while it waits, the alert window while it is up.
class ActionAlert : public platform::ui::AlertView, public platform::ui::AlertViewDelegate {
 public:
  ActionAlert(const std::string& message, std::string first, std::vector<std::string> others,
              std::vector<std::function<void()>> actions)
      : AlertView("", message, {}, std::move(first), std::move(others)),
        actions_(std::move(actions)) {}

  static std::shared_ptr<platform::ui::AlertView> show(std::shared_ptr<ActionAlert> alert) {
    // The delegate must be set before queueing, because the line wraps the one it finds and learns
    // through that wrapper when the alert has gone. It is passed weakly, as the alert is its own
    // delegate.
    alert->setDelegate(std::weak_ptr<platform::ui::AlertViewDelegate>(alert));
    queueAlert(alert);
    return alert;
  }

  void clickedButtonAtIndex(platform::ui::AlertView&, int index) override {
    // The list is empty after the first accepted press, so a second one ends here too.
    if (index < 0 || static_cast<size_t>(index) >= actions_.size()) return;
    // Each action runs once; the alert lets go of what it holds.
    auto actions = std::exchange(actions_, {});
    if (actions[static_cast<size_t>(index)]) actions[static_cast<size_t>(index)]();
  }

 private:
  std::vector<std::function<void()>> actions_;  // by button index
};

}  // namespace

std::shared_ptr<platform::ui::AlertView> showAlertThen(const std::string& message,
                                                       std::function<void()> then) {
  return ActionAlert::show(std::make_shared<ActionAlert>(
      message, "确定", std::vector<std::string>{}, std::vector{std::move(then)}));
}

std::shared_ptr<platform::ui::AlertView> showConfirm(const std::string& message,
                                                     std::function<void()> onConfirm,
                                                     ConfirmButtons buttons) {
  // The actions must follow the button order: confirm first puts onConfirm at index 0 and null at
  // 1, the other branch the reverse.
  if (buttons.confirmFirst)
    return ActionAlert::show(std::make_shared<ActionAlert>(
        message, std::move(buttons.confirm), std::vector{std::move(buttons.cancel)},
        std::vector<std::function<void()>>{std::move(onConfirm), nullptr}));
  return ActionAlert::show(std::make_shared<ActionAlert>(
      message, std::move(buttons.cancel), std::vector{std::move(buttons.confirm)},
      std::vector<std::function<void()>>{nullptr, std::move(onConfirm)}));
}

void showAlert(const std::string& message) {
  // The true flag lets the line drop a repeated message; ActionAlert leaves it false, so its
  // action isn't lost that way.
  queueAlert(std::make_shared<platform::ui::AlertView>(
                 "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定"),
             true);
}

void showAlertOr(const std::string& message, const std::string& fallback) {
  showAlert(message.empty() ? fallback : message);
}

void showToast(const std::string& text) {
  auto host = appHost();
  auto toast = host ? host->toast() : nullptr;
  if (!toast) return;
  // Views added to the window since would otherwise cover the toast.
  if (auto window = host->window()) window->bringSubviewToFront(toast);
  toast->showWithTitle(text);
}

}  // namespace kit
