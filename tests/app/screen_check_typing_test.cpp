// Forms while a field is edited on the small screens (568 and 480 points
// high): the field being typed into and the control that ends the form
// stay in sight, above the keys and whatever stands on them, and nothing
// else the keyboard lies over is left out of reach.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/app_user_settings.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "screen_check_table.h"

namespace {

class Typing : public apptest::ScreenCheckTable {
 protected:
  void tapAndSettle(std::string_view text) {
    EXPECT_TRUE(driver.tapText(text)) << text;
    driver.settle();
    settleRequests();
    driver.settle();
  }
  // Types into the view of the outlet; the view is what the keys type into.
  void typeInto(const char* outlet, const char* text) {
    auto field = driver.findByOutlet(outlet);
    ASSERT_TRUE(field) << outlet;
    ASSERT_TRUE(driver.typeInto(field, text)) << outlet;
    driver.settle();
    const auto& keyboard = platform::ui::Keyboard::shared();
    EXPECT_TRUE(keyboard.isVisible()) << outlet << ": no keys came up";
    EXPECT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()), field.get())
        << outlet << " is not the field being edited";
  }
  // A field of a form further down the stack.
  std::shared_ptr<platform::ui::TextField> earlierForm =
      std::make_shared<platform::ui::TextField>(platform::ui::Rect{0, 0, 100, 30});
};

struct TypingRow {
  const char* state;
  const char* className;
  std::function<void()> edit;
};

TEST_F(Typing, TheEditedFieldAndTheFormsEndStayInSight) {
  const std::vector<TypingRow> rows = {
      {"application number typed", "PersonalSHomeViewController",
       [this] {
         tapAndSettle("承保进度");
         typeInto("applicationField", "1020260010");
       }},
      {"policy number typed", "PersonalSHomeViewController",
       [this] {
         tapAndSettle("缴费查询");
         typeInto("policyField", "8861002026");
       }},
      {"feedback typed", "FeedbackViewController",
       [this] { typeInto("feedContentView", "保全变更的进度能否在列表里显示"); }},
      {"SMS code typed", "ConfirmPaymentController",
       [this] {
         // The pre-collection form the payment follows recorded its field for
         // the keys' extras, and stays on the stack under the payment.
         AppUserSettings::REGISTERKEYBOARDEVENT();
         AppUserSettings::SetCurrentActivityField(earlierForm, 0);
         typeInto("verificationField", "123456");
       }},
      {"month typed", "CommissionPollView",
       [this] {
         typeInto("dateField", "2026-0");
         // The pop-up's field has the keys' hide button on their top edge.
         bool hideButton = false;
         for (const auto& added : platform::ui::Keyboard::shared().view()->subviews())
           hideButton = hideButton || added->tag() == AppUserSettings::kTopButtonTag;
         EXPECT_TRUE(hideButton) << "no hide button over the keys";
       }},
  };
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    for (const TypingRow& row : rows) {
      SCOPED_TRACE(std::string(row.state) + " at " + std::to_string(static_cast<int>(height)));
      freshStack();
      useScreenHeight(height);
      ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className))) << row.className;
      row.edit();
      const std::string state =
          std::string(row.state) + ", " + std::to_string(static_cast<int>(height)) + " pt";
      for (auto& line : checkShown(row.className, state)) findings.push_back(std::move(line));
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      dismissAlerts();
      settleRequests();
      AppUserSettings::resetForTesting();
    }
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

}  // namespace
