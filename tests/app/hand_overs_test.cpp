// Hand-overs between feature areas with every screen registered, as the
// application registers them: the service tab to the policy screens, and the
// benefit tool to the pre-collection form (each area's own tests check the
// hand-over against a probe; here the real screens answer).
#include <gtest/gtest.h>

#include "account/my_tool_view_controller.h"
#include "account/personals_home_view_controller.h"
#include "app/app_screens.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "policy/bao_dan_jiao_fei_view_controller.h"
#include "policy/bao_dan_search_view_controller.h"
#include "policy/cheng_bao_status_view_controller.h"
#include "policy/hui_fang_fan_kui_view_controller.h"
#include "policy/hui_fang_result_view_controller.h"
#include "premium/deposit_premium_detail_view_controller.h"
#include "support/screen_fixture.h"

namespace {

class HandOvers : public screentest::ScreenTest {
 public:
  // Hides the base's static function of the same name, so it has to call that itself. Registering
  // the screens here does it once for the suite, before any test opens one by name.
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAllScreens();
  }

 protected:
  // The first settle lets the screen get as far as sending its requests, the second shows what
  // their answers changed. Checks made without this could look at a screen still waiting for data.
  void answer() {
    driver.settle();
    settleRequests();
    driver.settle();
  }
  // Taps the visible label with the text (the last one drawn, for texts a
  // closed section also holds).
  bool tapLabel(const std::string& text) {
    // The text has to match in full. 按条件查询 is a row of both 承保进度 and 缴费查询, so several labels may
    // match.
    auto labels = driver.findAll([&](const platform::ui::View& v) {
      auto* label = dynamic_cast<const platform::ui::Label*>(&v);
      return label && label->text() == text && !label->isHidden();
    });
    // With no match the result is false and back() is not reached, which would be undefined on an
    // empty list.
    return !labels.empty() && driver.tap(labels.back());
  }
};

TEST_F(HandOvers, TheServiceTabsRowsOpenThePolicyScreens) {
  auto tab = openScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
  ASSERT_TRUE(tab);
  answer();
  using Check = bool (*)(const std::shared_ptr<platform::ui::ViewController>&);
  struct Case {
    const char* section;
    const char* row;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    Check opened;
  };
  const Case cases[] = {
      {"承保进度", "按条件查询",
       [](const auto& s) {
         // The cast yields a shared pointer, whose conversion to bool is explicit, so it is
         // spelled out for the return.
         return bool(std::dynamic_pointer_cast<ChengBaoStatusViewController>(s));
       }},
      {"缴费查询", "按条件查询",
       [](const auto& s) {
         return bool(std::dynamic_pointer_cast<BaoDanSearchViewController>(s));
       }},
      {"回访管理", "回访结果查询",
       [](const auto& s) {
         return bool(std::dynamic_pointer_cast<HuiFangResultViewController>(s));
       }},
      {"回访管理", "预约回访反馈",
       [](const auto& s) {
         return bool(std::dynamic_pointer_cast<HuiFangFanKuiViewController>(s));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The section starts closed, and this tap opens it to bring its rows up.
    ASSERT_TRUE(driver.tapText(c.section)) << driver.dump();
    driver.settle();
    ASSERT_TRUE(tapLabel(c.row)) << driver.dump();
    answer();
    EXPECT_TRUE(c.opened(topOfStack()));
    dismissAlerts();
    // Goes back to the same tab object each time, without animation, so all cases run on one
    // screen.
    stack()->popToViewController(tab, false);
    driver.settle();
    // The title toggles its section. The last two cases share 回访管理: left open by the first of
    // them, it would be closed by the opening tap of the second.
    ASSERT_TRUE(driver.tapText(c.section));  // closed again
    driver.settle();
  }
}

TEST_F(HandOvers, AQuickPolicySearchOpensThePaymentDetail) {
  auto tab = openScreen<PersonalSHomeViewController>("PersonalSHomeViewController");
  ASSERT_TRUE(tab);
  answer();
  ASSERT_TRUE(driver.tapText("缴费查询"));
  driver.settle();
  auto field =
      std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet("policyField"));
  ASSERT_TRUE(driver.typeInto(field, "88610020260000"));
  ASSERT_TRUE(driver.tap(driver.findByOutlet("policySearch")));
  answer();
  // The message after << is evaluated only when the check fails, and then the list has a front
  // element.
  EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
  EXPECT_TRUE(std::dynamic_pointer_cast<BaoDanJiaoFeiViewController>(topOfStack()))
      << driver.dump();
}

TEST_F(HandOvers, TheBenefitToolsBuyButtonOpensThePreCollectionForm) {
  auto tool = openScreen<MyToolViewController>("MyToolViewController");
  ASSERT_TRUE(tool);
  answer();
  dismissAlerts();
  // Done after the alerts are gone and before the tap, which has to reach the button itself.
  tool->fenHongTF()->resignFirstResponder();  // the keyboard covers the button
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByOutlet("buyBtn"))) << driver.dump();
  answer();
  EXPECT_TRUE(std::dynamic_pointer_cast<DepositPremiumDetailViewController>(topOfStack()))
      << driver.dump();
}

}  // namespace
