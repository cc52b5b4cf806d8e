#pragma once

#include <string>
#include <vector>

#include "platform/ui/testing/test_driver.h"

namespace testsupport {

// The messages of the alerts on screen, front last.
std::vector<std::string> alertMessages(const platform::ui::TestDriver& driver);
// Taps "确定" on the alerts on screen (a few at most).
void dismissAlerts(platform::ui::TestDriver& driver);

}  // namespace testsupport
