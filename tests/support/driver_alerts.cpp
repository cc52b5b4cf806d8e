#include "support/driver_alerts.h"

namespace testsupport {

std::vector<std::string> alertMessages(const platform::ui::TestDriver& driver) {
  std::vector<std::string> messages;
  for (const auto& alert : driver.alerts()) messages.push_back(alert->message());
  return messages;
}

void dismissAlerts(platform::ui::TestDriver& driver) {
  for (int i = 0; i < 5 && !driver.alerts().empty(); ++i) driver.tapAlertButton("确定");
}

}  // namespace testsupport
