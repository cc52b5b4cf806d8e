/*
 * Checks how one JSON member becomes a text, integer, double, float, boolean or Number field.
 * Sample declares a field of each kind under the same key, so one dictionary fills them together
 * and a table row states what each must hold. The last test calls the conversion functions
 * directly for signs, overflow and text that is no number.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/records/record_fields.h"

using nlohmann::json;

namespace {

// A record with one field of each kind, to see how a member converts.
class Sample : public Record<Sample> {
 public:
  Text text;
  // No member in the table converts to -7, so a field still at -7 was not written, while 0 is what
  // text without a number gives. The flag starts false and cannot show that difference.
  int64_t integer = -7;
  double real = -7;
  float single = -7;
  bool flag = false;
  std::optional<Number> number;

  // Built on the first call and shared by all samples afterwards.
  static const FieldList<Sample>& fields() {
    static const auto list = FieldList<Sample>()
                                 .text("v", &Sample::text)
                                 .integer("v", &Sample::integer)
                                 .real("v", &Sample::real)
                                 .real("v", &Sample::single)
                                 .boolean("v", &Sample::flag)
                                 .number("v", &Sample::number);
    return list;
  }
};

// The expected fields for one member. For " -12.75kg" the integer stops at the point (-12), the
// double reads on to the letters (-12.75), the flag is true, and there is no Number, since the
// text as a whole is not one.
struct Conversion {
  json member;
  Text text;
  int64_t integer;
  double real;
  bool flag;
  Text number;  // the number's decimal text, no value for none
};

void PrintTo(const Conversion& c, std::ostream* os) {
  *os << c.member.dump();
}

class ValueConversion : public ::testing::TestWithParam<Conversion> {};

}  // namespace

TEST_P(ValueConversion, MemberFillsEachKindOfField) {
  const Conversion& c = GetParam();
  auto sample = Sample::initWithDictionary({{"v", c.member}});
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->text, c.text);
  EXPECT_EQ(sample->integer, c.integer);
  EXPECT_DOUBLE_EQ(sample->real, c.real);
  // The float has no column of its own: it is held to the expected double, rounded to float.
  EXPECT_FLOAT_EQ(sample->single, static_cast<float>(c.real));
  EXPECT_EQ(sample->flag, c.flag);
  // Compared as decimal text, so that 9007199254740993 must keep the last digit that the double
  // column loses.
  EXPECT_EQ(sample->number ? Text(sample->number->decimalText()) : Text(), c.number);
}

// An integer, double or boolean field keeps its old value (-7, false) when
// the member gives none.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversion,
    ::testing::Values(
        Conversion{"abc", "abc", 0, 0, false, std::nullopt},
        Conversion{"", "", 0, 0, false, std::nullopt}, Conversion{"42", "42", 42, 42, true, "42"},
        Conversion{" -12.75kg", " -12.75kg", -12, -12.75, true, std::nullopt},
        Conversion{"12.5", "12.5", 12, 12.5, true, "12.5"},
        Conversion{"YES", "YES", 0, 0, true, std::nullopt}, Conversion{"0", "0", 0, 0, false, "0"},
        Conversion{"99999999999999999999", "99999999999999999999", INT64_MAX, 1e20, true, "1e+20"},
        Conversion{12, "12", 12, 12, true, "12"}, Conversion{0, "0", 0, 0, false, "0"},
        Conversion{-3, "-3", -3, -3, true, "-3"}, Conversion{12.5, "12.5", 12, 12.5, true, "12.5"},
        Conversion{-2.9, "-2.9", -2, -2.9, true, "-2.9"}, Conversion{3.0, "3", 3, 3, true, "3"},
        Conversion{9007199254740993LL, "9007199254740993", 9007199254740993LL, 9007199254740992.0,
                   true, "9007199254740993"},
        Conversion{true, "1", 1, 1, true, "1"}, Conversion{false, "0", 0, 0, false, "0"},
        Conversion{nullptr, std::nullopt, -7, -7, false, std::nullopt},
        Conversion{json::object(), std::nullopt, -7, -7, false, std::nullopt},
        Conversion{json::array({1}), std::nullopt, -7, -7, false, std::nullopt}));

TEST(ValueConversionEdges, LeadingIntegerAndTruth) {
  EXPECT_EQ(record_values::leadingInteger("  +17abc"), 17);
  // Without its sign this is one more than INT64_MAX, so the lowest value must be read without
  // overflowing on the way.
  EXPECT_EQ(record_values::leadingInteger("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(record_values::leadingInteger("-99999999999999999999"), INT64_MIN);
  EXPECT_EQ(record_values::leadingInteger("#60"), 0);
  // Too small for a double, so it underflows to zero.
  EXPECT_DOUBLE_EQ(record_values::leadingReal("1e-400"), 0.0);
  // The C library's strtod reads "nan" as not-a-number; here it counts as text without a number.
  EXPECT_DOUBLE_EQ(record_values::leadingReal("nan"), 0.0);
  // Blanks and leading zeros are passed over until the 7 decides; "000" below has no such digit.
  EXPECT_TRUE(record_values::textTruth(" 007"));
  EXPECT_TRUE(record_values::textTruth("true"));
  EXPECT_FALSE(record_values::textTruth("000"));
  EXPECT_FALSE(record_values::textTruth("no"));
  EXPECT_EQ(Number::fromText(" +5 ")->int64Value(), 5);
  EXPECT_FALSE(Number::fromText("+-5"));
  // Number wants the whole text to be a number, apart from blanks around it, where leadingInteger
  // would take the 5.
  EXPECT_FALSE(Number::fromText("5 apples"));
  // 2^64 - 1 is past INT64_MAX yet keeps its digits, unlike the twenty nines in the table, which
  // become 1e+20.
  EXPECT_EQ(Number::fromText("18446744073709551615")->decimalText(), "18446744073709551615");
  // Converting a double outside the range to int64_t is undefined in C++, so it has to be clamped
  // first.
  EXPECT_EQ(record_values::clampToInt64(1e300), INT64_MAX);
  EXPECT_EQ(record_values::clampToInt64(-1e300), INT64_MIN);
}
