// A way out of every wait on a tab's root too: a root has no back item, so
// the main tab bar stays live over its stalled answer, and the tab left
// takes the root's wait with it, with no word then or when the answer
// comes late. The application as it starts, under its real tab bar, at the
// small screens' heights.
#include <gtest/gtest.h>

#include <string>

#include "account/personals_home_view_controller.h"
#include "kit/net_activity.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/application.h"
#include "platform/ui/text_field.h"
#include "service/request/net_work_shared_instance.h"
#include "shell/tabbar_view.h"
#include "support/shell_fixture.h"

namespace {

constexpr int kHomeTab = 1;
constexpr int kServiceTab = 2;

// A quick search of the 服务 tab: its section, field, button and code.
struct QuickSearch {
  const char* section;
  const char* field;
  const char* button;
  const char* code;
  const char* number;  // agent01's, from the demo data
};

constexpr QuickSearch kQuickSearches[] = {
    {"承保进度", "applicationField", "applicationSearch", "5059", "10202600100231"},
    {"缴费查询", "policyField", "policySearch", "5064", "88610020260000"},
};

class TabRootWaits : public shelltest::ShellTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::Settings::shared().set(platform::setting::kScreenHeight, std::to_string(GetParam()));
  }
  std::shared_ptr<platform::ui::TextField> field(const char* outlet) {
    return std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(outlet));
  }
  // The overlays on the window a person sees.
  int overlaysDrawn() const {
    int drawn = 0;
    for (const auto& view : platform::ui::Application::shared().keyWindow()->subviews())
      if (dynamic_cast<NetActivity*>(view.get()) && view->presentationAlpha() > 0.01) ++drawn;
    return drawn;
  }
  static size_t pending() { return NetWorkSharedInstance::sharedInstance().pendingRequestCount(); }
};

// Each quick search stalls behind its overlay; the home tab is tapped
// through it, the search ends with the tab left, and back on 服务 the number
// typed is still there and searches again.
TEST_P(TabRootWaits, TheTabBarLeavesAStalledQuickSearchWithoutAWord) {
  startServer();
  launchSignedIn();
  driver.settle();
  auto bar = tabs()->tabbar();
  ASSERT_TRUE(driver.tap(bar->button(kServiceTab)));
  driver.settle();
  auto root = std::dynamic_pointer_cast<PersonalSHomeViewController>(topOfStack());
  ASSERT_TRUE(root);
  for (const auto& search : kQuickSearches) {
    SCOPED_TRACE(search.section);
    ASSERT_TRUE(driver.tapText(search.section)) << driver.dump();
    driver.settle();
    ASSERT_TRUE(driver.typeInto(field(search.field), search.number));
    const size_t before = pending();
    {
      auto held = platform::AnswerGate::forServiceCode(search.code);
      ASSERT_TRUE(driver.tap(driver.findByOutlet(search.button)));
      ASSERT_TRUE(waitFor([&] { return held.holding() > 0; }));
      driver.settle();
      ASSERT_EQ(overlaysDrawn(), 1) << "no overlay over the stalled search";

      EXPECT_TRUE(driver.tap(bar->button(kHomeTab))) << "the overlay covers the tab bar";
      driver.wait(0.5);
      EXPECT_EQ(tabs()->selection(), 0) << "still on the 服务 tab";
      EXPECT_EQ(overlaysDrawn(), 0) << "the overlay outlived the tab";
      EXPECT_TRUE(waitFor([&] { return pending() == before; })) << "the search outlived the tab";
      held.open();
    }
    settleRequests();
    driver.settle();
    EXPECT_TRUE(alertMessages().empty()) << "the late answer said something";
    EXPECT_EQ(tabs()->arrayViewcontrollers()[1].viewController->viewControllers().size(), 1u)
        << "the late answer opened its detail";

    ASSERT_TRUE(driver.tap(bar->button(kServiceTab)));
    driver.settle();
    ASSERT_EQ(topOfStack(), root);
    ASSERT_TRUE(field(search.field));
    EXPECT_EQ(field(search.field)->text(), search.number);
    const size_t asked = receivedBodies(search.code).size();
    ASSERT_TRUE(driver.tap(driver.findByOutlet(search.button)));
    settleRequests();
    driver.settle();
    EXPECT_EQ(receivedBodies(search.code).size(), asked + 1) << "the search does not go again";
    EXPECT_TRUE(alertMessages().empty());
    dismissAlerts();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
    ASSERT_TRUE(driver.tapText(search.section));  // closed again
    driver.settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TabRootWaits, testing::Values(568, 480),
                         [](const testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param);
                         });

}  // namespace
