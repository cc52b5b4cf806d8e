#include "kit/alerts.h"

#include <memory>

#include "kit/app_host.h"
#include "kit/tip_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"

namespace kit {

void showAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void showAlertOr(const std::string& message, const std::string& fallback) {
  showAlert(message.empty() ? fallback : message);
}

void showToast(const std::string& text) {
  auto host = appHost();
  auto toast = host ? host->toast() : nullptr;
  if (!toast) return;
  if (auto window = host->window()) window->bringSubviewToFront(toast);
  toast->showWithTitle(text);
}

}  // namespace kit
