/*
 * Shows a one-button alert with no delegate attached, so the caller isn't told when it is closed.
 */
#include "products/products_alert.h"

#include <memory>

#include "platform/ui/alert_view.h"

void showProductsAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void showProductsAlertOr(const std::string& message, const std::string& fallback) {
  showProductsAlert(message.empty() ? fallback : message);
}
