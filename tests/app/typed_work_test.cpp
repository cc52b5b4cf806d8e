// Typed work not sent yet, on the screens that hold it (a half-filled
// 新增客户, an edited greeting card, a typed SMS code): Escape and the
// application's end ask once, "放弃已填写的内容？" with 确定 and 取消,
// before the work goes; 取消 keeps the screen and what was typed. The
// on-screen back button goes back without asking, and with nothing typed
// Escape leaves at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/ui_navigation_extends.h"
#include "messages/my_greeting_card_detail_view_controller.h"
#include "platform/render/discard_question.h"
#include "platform/render/host_navigation.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "registered_screen_test.h"

namespace apptest {
namespace {

using platform::ui::ViewPtr;

// Where a screen's typed work lies: the input typed into, opened first
// where it is a pop-up of the screen.
struct WorkRow {
  const char* className;
  std::function<ViewPtr(platform::ui::TestDriver&, platform::ui::ViewController&)> input;
  const char* typed;
  bool popUp = false;  // the work is a pop-up's: Escape closes it, not the screen
};

void PrintTo(const WorkRow& row, std::ostream* os) {
  *os << row.className;
}

ViewPtr byOutlet(platform::ui::TestDriver& driver, platform::ui::ViewController&,
                 const char* outlet) {
  return driver.findByOutlet(outlet);
}

ViewPtr cardEditor(platform::ui::TestDriver& driver, platform::ui::ViewController& screen) {
  auto* card = dynamic_cast<MyGreetingCardDetailViewController*>(&screen);
  if (!card || !driver.tap(card->modifiBtn())) return nullptr;
  driver.settle();
  return card->editor() ? card->editor()->textView() : nullptr;
}

const WorkRow kRows[] = {
    {"Revision_AddCustomerController",
     [](auto& driver, auto& screen) { return byOutlet(driver, screen, "realName"); }, "张伟"},
    {"ConfirmPaymentController",
     [](auto& driver, auto& screen) { return byOutlet(driver, screen, "verificationField"); },
     "123456"},
    {"MyGreetingCardDetailViewController", cardEditor, "新年快乐", true},
    // No screen of its own says so: the typed field holds the work.
    {"DepositPremiumDetailViewController",
     [](auto& driver, auto& screen) { return byOutlet(driver, screen, "touBaoNameTF"); }, "李娜"},
    {"NewCustomerController",
     [](auto& driver, auto& screen) { return byOutlet(driver, screen, "nameF"); }, "王芳"},
};

class TypedWork : public RegisteredScreenTest, public testing::WithParamInterface<WorkRow> {
 protected:
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }
  // The row's screen over a plain one, its input found (and typed into).
  std::shared_ptr<platform::ui::ViewController> open(bool type) {
    stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
    driver.settle();
    below = topOfStack();
    auto screen = openAnswered(GetParam().className, openerSetupOf(GetParam().className));
    if (!screen) return nullptr;
    input = GetParam().input(driver, *screen);
    if (!input) return nullptr;
    if (type && !driver.typeInto(input, GetParam().typed)) return nullptr;
    endEditing();
    return screen;
  }
  void endEditing() {
    if (auto window = host->window()) window->endEditing(true);
    driver.settle();
  }
  std::string typedText() const {
    if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(input))
      return field->text();
    if (auto text = std::dynamic_pointer_cast<platform::ui::TextView>(input)) return text->text();
    return "";
  }
  // The work is still in front: its screen on top, its pop-up on show.
  bool workShown(const std::shared_ptr<platform::ui::ViewController>& screen) const {
    if (GetParam().popUp) return input->window() != nullptr;
    return topOfStack() == screen;
  }
  std::shared_ptr<platform::ui::ViewController> below;
  ViewPtr input;
};

TEST_P(TypedWork, EscapeAsksOnceAndOnlyAgreementThrowsTheWorkAway) {
  auto screen = open(true);
  ASSERT_TRUE(screen) << driver.dump();
  const std::string typed = typedText();
  ASSERT_NE(typed.find(GetParam().typed), std::string::npos);

  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"放弃已填写的内容？"});
  EXPECT_TRUE(platform::render::performEscape()) << "取消 by Escape";
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(workShown(screen)) << "取消 threw the work away";
  EXPECT_EQ(typedText(), typed);

  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  ASSERT_EQ(alertMessages(), std::vector<std::string>{"放弃已填写的内容？"}) << "asked only once";
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_FALSE(workShown(screen)) << "确定 kept the work";
  if (!GetParam().popUp) EXPECT_EQ(topOfStack(), below);
}

TEST_P(TypedWork, TheApplicationsEndAsksFirst) {
  auto screen = open(true);
  ASSERT_TRUE(screen) << driver.dump();
  int ends = 0;
  platform::render::discardAfterAsking(nullptr, [&ends] { ++ends; });
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"放弃已填写的内容？"});
  ASSERT_TRUE(driver.tapAlertButton("取消"));
  driver.settle();
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(workShown(screen));
  platform::render::discardAfterAsking(nullptr, [&ends] { ++ends; });
  driver.settle();
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_EQ(ends, 1);
}

TEST_P(TypedWork, NothingTypedOrTheOnScreenBackGoesWithoutAQuestion) {
  auto screen = open(false);
  ASSERT_TRUE(screen) << driver.dump();
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_FALSE(workShown(screen)) << "Escape did not leave";
  if (GetParam().popUp) return;  // the pop-up has no back button of its own

  screen = open(true);
  ASSERT_TRUE(screen);
  auto bar = stack()->navigationBar();
  ASSERT_TRUE(driver.tap(bar->leftView() ? bar->leftView() : bar->backButton()));
  driver.settle();
  EXPECT_TRUE(alertMessages().empty()) << "the on-screen back asked";
  EXPECT_EQ(topOfStack(), below);
}

INSTANTIATE_TEST_SUITE_P(Screens, TypedWork, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<WorkRow>& info) {
                           return std::string(info.param.className);
                         });

}  // namespace
}  // namespace apptest
