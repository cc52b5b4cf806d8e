#pragma once

#include <algorithm>
#include <memory>

#include "manage/manage_screens.h"
#include "platform/ui/scroll_view.h"
#include "support/screen_fixture.h"

namespace managetest {

// A suite of manage screens: the signed-in session of the screen fixture
// with the manage screens registered.
class ManageScreenTest : public screentest::ScreenTest {
 protected:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerManageScreens();
  }
  // Every request answered and what it started settled.
  void waitForAnswers() {
    settleRequests();
    driver.settle();
  }
  // A person's pull past the end of a list, and what it brings.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& list) { pullPastEnd(list, 100, 2); }
};

}  // namespace managetest
