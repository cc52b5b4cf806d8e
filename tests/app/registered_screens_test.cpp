// Every class of the screen registry, as the application registers them,
// opens by its class name: made with the setup its opener hands it, pushed on
// the shown stack, its view loaded and its first requests answered, without a
// crash or a sanitizer report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_screens.h"
#include "kit/screen_registry.h"
#include "platform/ui/navigation_controller.h"
#include "registered_screen_test.h"

namespace {

std::vector<std::string> everyRegisteredScreen() {
  registerAllScreens();
  return kit::registeredScreens();
}

class RegisteredScreens : public apptest::RegisteredScreenTest,
                          public testing::WithParamInterface<std::string> {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }
};

TEST_P(RegisteredScreens, OpensByItsClassName) {
  const std::string& className = GetParam();
  auto screen = openAnswered(className, openerSetupOf(className));
  ASSERT_TRUE(screen) << className;
  EXPECT_TRUE(screen->isViewLoaded()) << className;
}

INSTANTIATE_TEST_SUITE_P(Registry, RegisteredScreens, testing::ValuesIn(everyRegisteredScreen()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// The screens that once could be reached only from their opener's code are
// in the registry too.
TEST(ScreenRegistry, HoldsTheScreensOnceOpenedOnlyByTheirOpeners) {
  registerAllScreens();
  for (const char* name :
       {"CommissionDetailController", "KnowledgeListViewController",
        "KnowledgeDetailViewController", "KXVideoDetailViewController",
        "CityAndCountyViewController", "BankCityAndCountyViewController", "ImageCropViewController",
        "CalendarDatePickerViewController", "HomeViewController", "ManageViewController"})
    EXPECT_TRUE(kit::isRegisteredScreen(name)) << name;
}

}  // namespace
