#include "support/driver_alerts.h"

#include "kit/alert_queue.h"
#include "platform/ui/alert_view.h"

namespace testsupport {

std::vector<std::string> alertMessages(const platform::ui::TestDriver& driver) {
  std::vector<std::string> messages;
  for (const auto& alert : driver.alerts()) messages.push_back(alert->message());
  for (const auto& alert : kit::waitingAlerts()) messages.push_back(alert->message());
  return messages;
}

void dismissAlerts(platform::ui::TestDriver& driver) {
  for (int i = 0; i < 5 && !(driver.alerts().empty() && kit::waitingAlerts().empty()); ++i) {
    // A waiting alert comes once the toast in front of it has had its time.
    for (int step = 0; step < 10 && driver.alerts().empty() && kit::toastShowing(); ++step)
      driver.wait(0.5);
    if (!driver.tapAlertButton("确定")) break;
  }
}

}  // namespace testsupport
