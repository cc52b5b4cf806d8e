// Forms while a field is edited on the small screens (568 and 480 points
// high): the field being typed into and the control that ends the form
// stay in sight, above the keys and whatever stands on them, and nothing
// else the keyboard lies over is left out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "kit/app_user_settings.h"
#include "kit/screen_registry.h"
#include "platform/render/screen_layers.h"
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
      {"new password typed", "ChangePasswordViewControoler",
       [this] { typeInto("newField", "abc12345"); }},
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

// The first field of the screen a person can type into (top to bottom),
// null when it has none.
platform::ui::ViewPtr firstTypingField(platform::ui::TestDriver& driver) {
  std::vector<platform::ui::ViewPtr> inputs;
  for (auto& field : driver.findAllOf<platform::ui::TextField>())
    if (field->isEnabled()) inputs.push_back(field);
  for (auto& text : driver.findAllOf<platform::ui::TextView>())
    if (text->isEditable()) inputs.push_back(text);
  platform::ui::ViewPtr first;
  double firstTop = 0;
  for (auto& input : inputs) {
    if (!input->isVisibleOnScreen() || !platform::render::takesTouchesUpTheTree(*input)) continue;
    const double top = platform::render::onScreen(*input, input->bounds()).minY();
    if (!first || top < firstTop) first = input, firstTop = top;
  }
  return first;
}

// A finding as the sweep compares it: dates the demo data takes from the
// day it runs on read "<date>", so the list holds on any day.
std::string dayFree(const std::string& line) {
  static const std::regex kDate(R"(\d{4}-\d{2}-\d{2})");
  return std::regex_replace(line, kDate, "<date>");
}

// What the sweep below still finds, each line as the check words it, with
// why it is still there. A line that no longer occurs fails the sweep too:
// mended findings leave the list.
const std::vector<std::string> kPendingWhileEdited = {
    // The policy list's search field sits above the results: the rows under the
    // keys are the list the person scrolls (by design).
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"承保日期\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"<date>\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"承保状态\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"已承保\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"自保件\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController selfpolL: the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController \"分配件\": the keyboard lies over it while searchTF is edited",
    "BaoDanDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanDetailViewController assignL: the keyboard lies over it while searchTF is edited",
    // The payment list's search field sits above the results: the rows under
    // the keys are the list the person scrolls (by design); the first row runs
    // under the keys' edge.
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): TextCovered "
    "BaoDanJiaoFeiViewController \"应缴日期\": only 69 % of its glyphs show: something lies over "
    "them",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): TextCovered "
    "BaoDanJiaoFeiViewController \"2026-01-01\": only 71 % of its glyphs show: something lies over "
    "them",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"应缴日期\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"2026-01-01\": the keyboard lies over it while searchTF is "
    "edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"开户银行\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"中国工商银行\": the keyboard lies over it while searchTF is "
    "edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"银行账号\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController numberL: the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController reminderL: the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"第2期\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"2024-01-01\": the keyboard lies over it while searchTF is "
    "edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"3560.00\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"第1期\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"2023-01-01\": the keyboard lies over it while searchTF is "
    "edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"期次\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"实缴日期\": the keyboard lies over it while searchTF is edited",
    "BaoDanJiaoFeiViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanJiaoFeiViewController \"实缴金额\": the keyboard lies over it while searchTF is edited",
    // The payment inquiry: its notes under the form lie under the keys (texts
    // only; the form and "查询" stay above).
    "BaoDanSearchViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanSearchViewController \"提示:\": the keyboard lies over it while daiMaTF is edited",
    "BaoDanSearchViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanSearchViewController \"查询结果为保单的应缴信息\": the keyboard lies over it while "
    "daiMaTF is edited",
    "BaoDanSearchViewController (a field edited at 480 pt): UnderKeyboard "
    "BaoDanSearchViewController \"本人业务为本人签单的保单\": the keyboard lies over it while "
    "daiMaTF is edited",
    // Not yet mended: the application inquiry's "查询" and its notes lie under
    // the keys while the agent code is typed (the form is taller than the room
    // the keys leave at 480 pt; it needs to scroll).
    "ChengBaoStatusViewController (a field edited at 480 pt): UnderKeyboard "
    "ChengBaoStatusViewController \"不选择日期即不限制\": the keyboard lies over it while daiMaTF "
    "is edited",
    "ChengBaoStatusViewController (a field edited at 480 pt): UnderKeyboard "
    "ChengBaoStatusViewController searchBtn: the keyboard lies over it while daiMaTF is edited",
    "ChengBaoStatusViewController (a field edited at 480 pt): UnderKeyboard "
    "ChengBaoStatusViewController \"可查询本人业务及关联业务的承保进度\": the keyboard lies over "
    "it while daiMaTF is edited",
    // Not yet mended: the trial's buy bar stands at the screen's foot, under
    // the keys (raising it means the form above it scrolls to the edited field).
    "DepositPremiumDetailViewController (a field edited at 480 pt): UnderKeyboard "
    "DepositPremiumDetailViewController buyBtn: the keyboard lies over it while touBaoNameTF is "
    "edited",
    // The return-visit results' search field sits above its notes and list: the
    // texts under the keys are read once the keys go (by design).
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"温馨提示\": the keyboard lies over it while searchTF is edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"回访成功:\": the keyboard lies over it while searchTF is edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"客户已确认\": the keyboard lies over it while searchTF is "
    "edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"回访不成功:\": the keyboard lies over it while searchTF is "
    "edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"可预约回访\": the keyboard lies over it while searchTF is "
    "edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"待回访:\": the keyboard lies over it while searchTF is edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"三个工作日内\": the keyboard lies over it while searchTF is "
    "edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"预约回访:\": the keyboard lies over it while searchTF is edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"09:00-20:30\": the keyboard lies over it while searchTF is "
    "edited",
    "HuiFangResultViewController (a field edited at 480 pt): UnderKeyboard "
    "HuiFangResultViewController \"以上结果以公司回访系统为准\": the keyboard lies over it while "
    "searchTF is edited",
    // Not yet mended: the calculator's rows below the age, "计算" under the keys,
    // and the keys' hide button drawn over "请选择缴费方式".
    "KXCalculationViewController (a field edited at 480 pt): PictureOverText (no screen) picture "
    "KeyboardNomarl: it is drawn over the text \"请选择缴费方式\"",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController calculateButton: the keyboard lies over it while \"18~65岁\" is "
    "edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"请选择保障期间\": the keyboard lies over it while \"18~65岁\" "
    "is edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"缴费方式\": the keyboard lies over it while \"18~65岁\" is "
    "edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"请选择缴费方式\": the keyboard lies over it while \"18~65岁\" "
    "is edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"保费\": the keyboard lies over it while \"18~65岁\" is edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"请输入保费\": the keyboard lies over it while \"18~65岁\" is "
    "edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"职业\": the keyboard lies over it while \"18~65岁\" is edited",
    "KXCalculationViewController (a field edited at 480 pt): UnderKeyboard "
    "KXCalculationViewController \"请选择职业\": the keyboard lies over it while \"18~65岁\" is "
    "edited",
    // Not yet mended: the new customer's "确 认" at the foot and the rows below
    // the edited one lie under the keys (the table must end above a raised
    // button and keep the rows the Tab key walks through).
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController confirmBut: the keyboard lies over it while realName is edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController \"生日(必填)\": the keyboard lies over it while realName is "
    "edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController \"证件号码\": the keyboard lies over it while realName is "
    "edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController certiCode: the keyboard lies over it while realName is edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController \"证件类型\": the keyboard lies over it while realName is "
    "edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController \"邮箱\": the keyboard lies over it while realName is edited",
    "Revision_AddCustomerController (a field edited at 480 pt): UnderKeyboard "
    "Revision_AddCustomerController email: the keyboard lies over it while realName is edited",
};

// Every registered screen with a field, on a 480-point screen while its
// first field is edited, in the suite's one signed-in session.
TEST_F(Typing, EveryScreenWithAFieldReadsAndWorksWhileItIsEditedAt480) {
  constexpr const char* kEdited = "a field edited at 480 pt";
  std::vector<std::string> findings;
  int edited = 0;
  for (const std::string& className : kit::registeredScreens()) {
    freshStack();
    sim().clearFaults();
    const nlohmann::json setup = openerSetupOf(className);
    useScreenHeight(480);
    if (!openAnswered(className, setup)) continue;
    auto field = firstTypingField(driver);
    if (field && driver.tap(field)) {
      driver.settle();
      // A field that opens a picker instead of keys is the pop-ups' table's.
      if (platform::ui::Keyboard::shared().isVisible()) {
        ++edited;
        for (auto& line : checkShown(className, kEdited)) findings.push_back(std::move(line));
      }
    }
    if (auto window = host->window()) window->endEditing(true);
    driver.settle();
    dismissAlerts();
    settleRequests();
    AppUserSettings::resetForTesting();
  }
  EXPECT_GE(edited, 15) << "too few screens had a field edited";
  for (auto& line : findings) line = dayFree(line);
  std::vector<std::string> pending;
  for (const auto& line : kPendingWhileEdited) pending.push_back(dayFree(line));
  std::vector<std::string> unexpected;
  for (const auto& line : findings)
    if (std::find(pending.begin(), pending.end(), line) == pending.end())
      unexpected.push_back(line);
  std::vector<std::string> gone;
  for (const auto& line : pending)
    if (std::find(findings.begin(), findings.end(), line) == findings.end()) gone.push_back(line);
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " new findings:\n" << joined(unexpected);
  EXPECT_TRUE(gone.empty()) << gone.size()
                            << " pending findings no longer occur (take them off the list):\n"
                            << joined(gone);
}

}  // namespace
