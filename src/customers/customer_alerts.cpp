/*
 * Builds and shows one-button alerts; the empty delegate pointer means no one is told when the
 * button is tapped.
 */
#include "customers/customer_alerts.h"

#include <memory>

#include "platform/ui/alert_view.h"

void showCustomerAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void showCustomerAlertOr(const std::string& message, const std::string& fallback) {
  showCustomerAlert(message.empty() ? fallback : message);
}
