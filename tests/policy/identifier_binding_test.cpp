// The identifier binding and the flag and code rules of the inquiry screens.
#include "policy/identifier_binding.h"

#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/text_view.h"

namespace {

using nlohmann::json;
using namespace policy_binding;

// Each JSON value goes through boundText and is compared with the exact text it must show. Null,
// arrays and objects come out as empty text.
TEST(IdentifierBinding, ShowsEveryKindOfValue) {
  struct Case {
    json value;
    std::string shown;
  };
  // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so integers have to be
  // printed from their own type. Fractions and large doubles print without an exponent: 1.5e-7
  // becomes 0.00000015.
  const std::vector<Case> cases = {
      {"3560.00", "3560.00"},
      {"", ""},
      {12, "12"},
      {-7, "-7"},
      {json(9007199254740993LL), "9007199254740993"},  // beyond a double's digits
      {json(18446744073709551615ULL), "18446744073709551615"},
      {3560.5, "3560.5"},
      {0.1, "0.1"},  // not 0.100000001 as a float would give
      {2680.55, "2680.55"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {true, "是"},
      {false, "否"},
      {nullptr, ""},
      {json::array({1, 2}), ""},
      {json::object({{"a", 1}}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(boundText(c.value), c.shown) << c.value.dump();
}

TEST(IdentifierBinding, FillsOnlyLabelsDirectlyInTheContainerWithAnIdentifier) {
  platform::ui::View panel;
  auto named = std::make_shared<platform::ui::Label>();
  named->setRestorationIdentifier("holderName");
  auto missing = std::make_shared<platform::ui::Label>();
  missing->setRestorationIdentifier("insuredName");
  missing->setText("界面文字");
  auto caption = std::make_shared<platform::ui::Label>();
  caption->setText("投保人");
  auto nested = std::make_shared<platform::ui::Label>();
  nested->setRestorationIdentifier("holderName");
  nested->setText("里层");
  auto box = std::make_shared<platform::ui::View>();
  box->addSubview(nested);
  auto text = std::make_shared<platform::ui::TextView>();
  text->setRestorationIdentifier("itemContent");
  auto unnamedText = std::make_shared<platform::ui::TextView>();
  unnamedText->setText("界面文字");
  for (const auto& v :
       std::vector<platform::ui::ViewPtr>{named, missing, caption, box, text, unnamedText})
    panel.addSubview(v);

  // The answer has no insuredName, so the old text of the label with that identifier must be
  // cleared, not left standing.
  const json answer = {{"holderName", "王芳"}, {"itemContent", "请补充告知"}};
  bindLabels(panel, answer);
  EXPECT_EQ(named->text(), "王芳");
  EXPECT_EQ(missing->text(), "");
  EXPECT_EQ(caption->text(), "投保人");
  EXPECT_EQ(nested->text(), "里层");
  EXPECT_EQ(text->text(), "") << "text views only when asked for";
  EXPECT_EQ(unnamedText->text(), "界面文字");

  // With the third argument true, text views take part too. The one with no identifier is emptied,
  // while the label with no identifier kept its text above.
  bindLabels(panel, answer, true);
  EXPECT_EQ(text->text(), "请补充告知");
  EXPECT_EQ(unnamedText->text(), "");
  // A text answer has no members to look up, so the named label loses its earlier value.
  bindLabels(panel, json("not an object"));
  EXPECT_EQ(named->text(), "");
}

TEST(IdentifierBinding, FlagsReadTrueByTheirFirstCharacter) {
  struct Case {
    json value;
    bool isTrue;
  };
  // Text counts by its first character after leading blanks: "  T" is true through T, "9x" through
  // 9. Numbers are true when not zero, so 0.5 must not be cut to 0 first.
  const std::vector<Case> cases = {
      {true, true},
      {false, false},
      {1, true},
      {0, false},
      {-2, true},
      {0.0, false},
      {0.5, true},
      {"Y", true},
      {"yes", true},
      {"  T", true},
      {"true", true},
      {"1", true},
      {"9x", true},
      {"0", false},
      {"N", false},
      {"n", false},
      {"", false},
      {"   ", false},
      {"否", false},
      {nullptr, false},
      {json::array({1}), false},
      {json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(readsTrue(c.value), c.isTrue) << c.value.dump();
  EXPECT_FALSE(readsTrue(memberOf(json::object(), "selfpolFlag")));
}

TEST(IdentifierBinding, AnswerCodeTwoHundredAsNumberOrText) {
  struct Case {
    json answer;
    bool ok;
  };
  // The text must be exactly 200, with no blanks trimmed, while 200.0 equals 200 as a number. A
  // bare "200" outside an object fails.
  const std::vector<Case> cases = {
      {{{"code", 200}}, true},     {{{"code", "200"}}, true},  {{{"code", 200.0}}, true},
      {{{"code", " 200"}}, false}, {{{"code", "201"}}, false}, {{{"code", 201}}, false},
      {json::object(), false},     {json("200"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(codeIs200(c.answer), c.ok) << c.answer.dump();
}

}  // namespace
