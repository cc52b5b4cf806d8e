/*
 * Builds each alert without a delegate, so a tap on its button reports nothing back to the screen
 * that showed it.
 */
#include "manage/manage_alert.h"

#include <memory>

#include "platform/ui/alert_view.h"

void showManageAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void showManageAlertOr(const std::string& message, const std::string& fallback) {
  showManageAlert(message.empty() ? fallback : message);
}
