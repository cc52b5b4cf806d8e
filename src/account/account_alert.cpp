/*
 * Shows short messages to the user, either in a one-button alert that is given no delegate or in
 * the toast view reached through the application delegate.
 */
#include "account/account_alert.h"

#include <memory>

#include "kit/tip_view.h"
#include "platform/ui/alert_view.h"
#include "shell/app_delegate.h"

void showAccountAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void showAccountAlertOr(const std::string& message, const std::string& fallback) {
  showAccountAlert(message.empty() ? fallback : message);
}

void showAccountToast(const std::string& text) {
  auto app = AppDelegate::shared();
  // Without an application or its toast view the text is dropped silently.
  if (!app || !app->alertTip()) return;
  if (auto window = app->window()) window->bringSubviewToFront(app->alertTip());
  app->alertTip()->showWithTitle(text);
}
