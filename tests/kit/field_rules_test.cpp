// The kit's one rule for each kind of person field: what each kind takes,
// what it says of what it does not, and the value a form sends.
#include "kit/field_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/coupon_gift.h"
#include "platform/ui/text_field.h"
#include "support/utf8_text.h"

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
      // Blank, of any kind: the form's to ask for.
      {FieldKind::kName, "   ", ""},
      {FieldKind::kMobile, " \t", ""},
      {FieldKind::kIdNumber, "\u3000", ""},
      {FieldKind::kEmail, "\u00a0 ", ""},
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

// A name takes the letters of its scripts to both ends of each range, and
// the marks that join its parts; the character just past either end of a
// range, or beside a mark, it does not. Each stands inside a name, between
// two ideographs, so that the characters around it are read as well.
TEST(FieldRules, ANameTakesItsScriptsLettersToTheEndsOfTheirRanges) {
  const struct {
    char32_t c;
    bool taken;
  } cases[] = {
      {'A', true},     {'Z', true},     {'a', true},      {'z', true},      {'@', false},
      {'[', false},    {'`', false},    {'{', false},     {' ', true},      {'-', true},
      {'.', true},     {'\'', true},    {',', false},     {'/', false},     {'&', false},
      {0x00A0, true},  {0x00A1, false}, {0x00B7, true},   {0x00B8, false},  {0x2022, true},
      {0x2023, false}, {0x3000, true},  {0x3001, false},  {0x30FB, true},   {0x00BF, false},
      {0x00C0, true},  {0x024F, true},  {0x0250, false},  {0x036F, false},  {0x0370, true},
      {0x03FF, true},  {0x0400, true},  {0x04FF, true},   {0x0500, false},  {0x303F, false},
      {0x3040, true},  {0x30FF, true},  {0x3100, false},  {0x33FF, false},  {0x3400, true},
      {0x4DBF, true},  {0x4DC0, false}, {0x4DFF, false},  {0x4E00, true},   {0x9FFF, true},
      {0xA000, false}, {0xABFF, false}, {0xAC00, true},   {0xD7AF, true},   {0xD7B0, false},
      {0xF8FF, false}, {0xF900, true},  {0xFAFF, true},   {0xFB00, false},  {0x1FFFF, false},
      {0x20000, true}, {0x3134F, true}, {0x31350, false}, {0x60000, false}, {0x10FFFF, false},
  };
  for (const auto& c : cases) {
    const std::string name = "林" + testenv::utf8(c.c) + "雨";
    EXPECT_EQ(kit::fieldProblem(FieldKind::kName, name), c.taken ? "" : "姓名只能由文字组成")
        << std::hex << static_cast<uint32_t>(c.c);
  }
  // A character of three bytes whose lead opens that range: read as one
  // of two bytes, its bytes would spell a blank and a Latin letter.
  EXPECT_EQ(kit::fieldProblem(FieldKind::kName, testenv::utf8(0x0801) + "A"), "姓名只能由文字组成");
}

// What is no UTF-8 is wrong for every kind, even bytes that would decode
// to letters: an ideograph cut after its second byte.
TEST(FieldRules, TextThatIsNoUtf8IsWrongForEveryKind) {
  const std::string cutIdeograph = std::string("林").substr(0, 2);
  const struct {
    FieldKind kind;
    const char* said;
  } cases[] = {
      {FieldKind::kName, "姓名只能由文字组成"},
      {FieldKind::kMobile, "手机号码格式不正确"},
      {FieldKind::kIdNumber, "证件号码有误"},
      {FieldKind::kEmail, "邮箱格式不正确"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::fieldProblem(c.kind, cutIdeograph), c.said) << static_cast<int>(c.kind);
    EXPECT_EQ(kit::fieldProblem(c.kind, "a" + cutIdeograph + "b"), c.said)
        << static_cast<int>(c.kind);
  }
}

// An e-mail address: one "@" after at least a character, a domain with a
// dot inside it (neither first nor last, never two in a row), and only
// the plain letters, digits and marks of an address, to both ends of
// their ranges.
TEST(FieldRules, AnEmailAddressIsReadToTheEdgesOfEachRule) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"a@example.cn", true},
      {"a@b.cn", true},
      {"a@b.c", true},
      {" a@b.cn ", true},
      {"azAZ09@example.cn", true},
      {"a_b%c+d-e.f@example.cn", true},
      {"a@.cn", false},
      {"a@example.", false},
      {"a@example", false},
      {"a@b@example.cn", false},
      {"a`b@example.cn", false},
      {"a{b@example.cn", false},
      {"a[b@example.cn", false},
      {"a/b@example.cn", false},
      {"a:b@example.cn", false},
      {"a b@example.cn", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kit::fieldProblem(FieldKind::kEmail, c.text), c.taken ? "" : "邮箱格式不正确")
        << c.text;
  EXPECT_EQ(kit::fieldValue(FieldKind::kEmail, " a@b.cn\t"), "a@b.cn");
}

TEST(FieldRules, AFormSendsTheValueTheRuleReads) {
  EXPECT_EQ(kit::fieldValue(FieldKind::kName, " 林晓雨\u3000"), "林晓雨");
  EXPECT_EQ(kit::fieldValue(FieldKind::kMobile, "+86 136-7777-8888"), "13677778888");
  EXPECT_EQ(kit::fieldValue(FieldKind::kIdNumber, "11010519491231002x"), "11010519491231002X");
  EXPECT_EQ(kit::fieldValue(FieldKind::kIdNumber, " 310101199003151249 "), "310101199003151249");
  EXPECT_EQ(kit::fieldValue(FieldKind::kIdNumber, "  "), "");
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

// Each kind's length, met and passed by one character; a field limited to
// its kind is cut as its text changes (a paste), not only when asked.
TEST(FieldRules, EachKindKeepsToItsOwnLengthAsItsTextChanges) {
  const struct {
    FieldKind kind;
    size_t most;
  } cases[] = {
      {FieldKind::kName, 30},
      {FieldKind::kMobile, 20},
      {FieldKind::kIdNumber, 18},
      {FieldKind::kEmail, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(kit::maxCharacters(c.kind), c.most);
    auto field = std::make_shared<platform::ui::TextField>(platform::ui::Rect(0, 0, 200, 40));
    kit::limitToKind(*field, c.kind);
    field->setText(std::string(c.most, '1'));
    field->sendActionsForControlEvents(platform::ui::kControlEventEditingChanged);
    EXPECT_EQ(field->text(), std::string(c.most, '1'));
    field->setText(std::string(c.most + 1, '1'));
    field->sendActionsForControlEvents(platform::ui::kControlEventEditingChanged);
    EXPECT_EQ(field->text(), std::string(c.most, '1'));
  }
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
