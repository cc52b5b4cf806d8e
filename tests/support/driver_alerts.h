#pragma once

#include <string>
#include <vector>

#include "platform/ui/testing/test_driver.h"

namespace testsupport {

// The messages of the alerts in the order a person meets them: those on
// screen, then those waiting their turn in the application's line.
std::vector<std::string> alertMessages(const platform::ui::TestDriver& driver);
// Taps "确定" on the alerts as they come to the front (a few at most),
// letting a toast in front of them end first.
void dismissAlerts(platform::ui::TestDriver& driver);

}  // namespace testsupport
