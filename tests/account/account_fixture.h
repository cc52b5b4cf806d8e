#pragma once

// The account area's screens on the screen fixture: registered once per
// suite, after the suite's agent has signed in.
#include "account/account_screens.h"
#include "support/screen_fixture.h"

namespace accounttest {

class AccountScreenTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
  }
};

}  // namespace accounttest
