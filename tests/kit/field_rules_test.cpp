// The kit's one rule for each kind of person field: what each kind takes,
// what it says of what it does not, and the value a form sends.
#include "kit/field_rules.h"

#include <gtest/gtest.h>

#include "kit/coupon_gift.h"
#include "platform/ui/text_field.h"

namespace {

using kit::FieldKind;

TEST(FieldRules, EachKindSaysWhatIsWrongWithWhatItDoesNotTake) {
  const std::string sixtyCharacters(60, 'a');
  const struct {
    FieldKind kind;
    std::string text;
    const char* said;  // "" for taken
  } cases[] = {
      {FieldKind::kName, "林晓雨", ""},
      {FieldKind::kName, "  Anna Maria  ", ""},
      {FieldKind::kName, "阿依古丽·买买提", ""},
      {FieldKind::kName, "   ", ""},  // blank: the form's to ask for
      {FieldKind::kName, "😀", "姓名只能由文字组成"},
      {FieldKind::kName, "林😀", "姓名只能由文字组成"},
      {FieldKind::kName, "drop;--", "姓名只能由文字组成"},
      {FieldKind::kName, sixtyCharacters, "姓名不能超过30个字"},
      {FieldKind::kName, std::string(30, 'a'), ""},
      {FieldKind::kMobile, "13677778888", ""},
      {FieldKind::kMobile, "136-7777 8888", ""},
      {FieldKind::kMobile, "abc😀", "手机号码格式不正确"},
      {FieldKind::kMobile, "1367777888", "手机号码格式不正确"},
      {FieldKind::kMobile, "010-12345678", "手机号码格式不正确"},
      {FieldKind::kIdNumber, "310101199003151249", ""},
      {FieldKind::kIdNumber, "310101199003151246", "证件号码有误"},  // check digit
      {FieldKind::kIdNumber, "310101900315124", ""},                 // the older 15 digits
      {FieldKind::kIdNumber, "3101019003151245", "证件号码有误"},    // 16
      {FieldKind::kIdNumber, "3101011990031512493101011990031512", "证件号码有误"},
      {FieldKind::kEmail, "lin.xiaoyu@example.cn", ""},
      {FieldKind::kEmail, "not-an-email", "邮箱格式不正确"},
      {FieldKind::kEmail, "a@b", "邮箱格式不正确"},
      {FieldKind::kEmail, "@example.cn", "邮箱格式不正确"},
      {FieldKind::kEmail, "a@@example.cn", "邮箱格式不正确"},
      {FieldKind::kEmail, "林@example.cn", "邮箱格式不正确"},
      {FieldKind::kEmail, "a@example..cn", "邮箱格式不正确"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kit::fieldProblem(c.kind, c.text), c.said)
        << static_cast<int>(c.kind) << " " << c.text;
}

TEST(FieldRules, AFormSendsTheValueTheRuleReads) {
  EXPECT_EQ(kit::fieldValue(FieldKind::kName, " 林晓雨\u3000"), "林晓雨");
  EXPECT_EQ(kit::fieldValue(FieldKind::kMobile, "+86 136-7777-8888"), "13677778888");
  EXPECT_EQ(kit::fieldValue(FieldKind::kIdNumber, "11010519491231002x"), "11010519491231002X");
  EXPECT_TRUE(kit::blank(" \u3000\t"));
  EXPECT_FALSE(kit::blank(" 林 "));
}

// A field keeps to its kind's length as text comes in, cut at a whole
// character: an ID number stops at 18, a name at 30 characters of any width.
TEST(FieldRules, AFieldKeepsToItsKindsLength) {
  platform::ui::TextField field(platform::ui::Rect(0, 0, 200, 40));
  field.setText("3101011990031512493101011990031512");
  EXPECT_TRUE(kit::keepToLength(field, FieldKind::kIdNumber));
  EXPECT_EQ(field.text(), "310101199003151249");
  EXPECT_FALSE(kit::keepToLength(field, FieldKind::kIdNumber));
  std::string names;
  for (int i = 0; i < 31; ++i) names += "林";
  field.setText(names);
  EXPECT_TRUE(kit::keepToLength(field, FieldKind::kName));
  EXPECT_EQ(field.text(), names.substr(0, 30 * std::string("林").size()));
}

// A coupon goes to a name the rule takes, on every road to a gift.
TEST(FieldRules, AGiftTakesNoNameTheRuleRefuses) {
  std::string error;
  EXPECT_FALSE(kit::giftRecipientOf("😀", "13677778888", error));
  EXPECT_EQ(error, "姓名只能由文字组成");
  EXPECT_FALSE(kit::giftRecipientOf(std::string(60, 'a'), "13677778888", error));
  EXPECT_EQ(error, "姓名不能超过30个字");
  EXPECT_FALSE(kit::giftRecipientOf("   ", "13677778888", error));
  EXPECT_EQ(error, "请填写客户名称");
  const auto taken = kit::giftRecipientOf(" 林晓雨 ", "136 7777 8888", error);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->name, "林晓雨");
  EXPECT_EQ(taken->mobile, "13677778888");
}

}  // namespace
