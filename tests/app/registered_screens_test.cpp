// Every class of the screen registry, as the application registers them,
// opens by its class name: made with an empty setup (or the item a page
// cannot do without), pushed on the shown stack, its view loaded and its first
// requests answered, without a crash or a sanitizer report.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app_screens.h"
#include "kit/screen_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "support/screen_fixture.h"

namespace {

std::vector<std::string> everyRegisteredScreen() {
  registerAllScreens();
  return kit::registeredScreens();
}

class RegisteredScreens : public screentest::ScreenTest,
                          public testing::WithParamInterface<std::string> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAllScreens();
  }

 protected:
  void TearDown() override {
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    ScreenTest::TearDown();
  }
};

// The setup a class's maker cannot do without (the item a page shows); {}
// for every other class.
nlohmann::json setupOf(const std::string& className) {
  static const std::map<std::string, nlohmann::json> needed = {
      {"MessAgeDetailViewController", {{"resouceDic", nlohmann::json::object()}}},
      {"MyInformationListDetailViewController", {{"resouceDic", nlohmann::json::object()}}},
      {"MyGreetingCardDetailViewController", {{"resouceDic", nlohmann::json::object()}}},
  };
  auto it = needed.find(className);
  return it != needed.end() ? it->second : nlohmann::json::object();
}

TEST_P(RegisteredScreens, OpensByItsClassName) {
  const std::string& className = GetParam();
  auto screen = openScreen(className, setupOf(className));
  ASSERT_TRUE(screen) << className;
  settleRequests();
  driver.settle();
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
