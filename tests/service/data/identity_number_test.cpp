/*
 * Runs a table of Chinese resident identity numbers through two validators and expects the same
 * verdict from both, then checks how a 15-digit number is widened and how age and sex are read.
 * The readers work apart from the validators: they take characters at fixed positions and do not
 * verify the check character, so several numbers used for them would fail validation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "service/data/identity_card.h"
#include "service/data/verification_code.h"
#include "support/test_env.h"

namespace {

struct IdCase {
  const char* number;
  bool valid;
  const char* why;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// IdCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const IdCase& c, std::ostream* os) {
  *os << c.why << " " << c.number;
}

class IdentityNumber : public ::testing::TestWithParam<IdCase> {};

}  // namespace

TEST_P(IdentityNumber, Check) {
  const IdCase& c = GetParam();
  EXPECT_EQ(VerificationCode().chk18PaperId(c.number), c.valid);
  EXPECT_EQ(identity_card::validateIDCardNumber(std::string(c.number)), c.valid);
}

// The 18-character rows with a bad date or province carry a correct check character, so only the
// rule named in the row can reject them; keep that when adding one. In the first row the weighted
// sum of the first 17 digits is 186, and 186 mod 11 is 10, which maps to the final 2.
INSTANTIATE_TEST_SUITE_P(
    Table, IdentityNumber,
    ::testing::Values(IdCase{"310104198510160072", true, "valid 18"},
                      IdCase{"11010519491231002X", true, "check character X"},
                      IdCase{"11010519491231002x", true, "lower-case x"},
                      IdCase{"110101200002290034", true, "29 February of a leap year"},
                      IdCase{"910104198510160074", true, "abroad code 91"},
                      IdCase{"110105491231002", true, "valid 15, widened"},
                      IdCase{"310104198510160073", false, "wrong check digit"},
                      IdCase{"31010419851016007X", false, "X where a digit is due"},
                      IdCase{"11010519900230001X", false, "30 February"},
                      IdCase{"11010119000229002X", false, "29 February 1900"},
                      IdCase{"110105199013010018", false, "month 13"},
                      IdCase{"110105199001000015", false, "day 0"},
                      IdCase{"110105490230002", false, "15 digits, 30 February 1949"},
                      IdCase{"100104198510160073", false, "province 10"},
                      IdCase{"990104198510160079", false, "province 99"},
                      IdCase{"31010419851016007", false, "17 characters"},
                      IdCase{"3101041985101600722", false, "19 characters"},
                      IdCase{"", false, "empty"},
                      IdCase{"11010549123100A", false, "15 with a letter"},
                      IdCase{"3101041985101600X2", false, "letter inside the first 17"},
                      IdCase{"31010419851016中72", false, "Chinese character"}));

// Widening inserts 19 before the two-digit year, giving 11010519491231002. The weighted sum is
// then 167, and 167 mod 11 is 2, which is written X.
TEST(IdentityNumberWidening, AppendsTheCheckCharacter) {
  EXPECT_EQ(VerificationCode::widen("110105491231002"), "11010519491231002X");
  EXPECT_FALSE(identity_card::validateIDCardNumber(std::nullopt));
}

// Only years are subtracted: 2026 - 1985 is 41, and a birth on 31 December 2026 already counts as
// 0. A later birth year or a malformed number gives the empty text.
TEST(IdentityReaders, AgeCountsCalendarYears) {
  using identity_card::ageStrFromIdentityCard;
  EXPECT_EQ(ageStrFromIdentityCard(std::string("310104198510160072"), 2026), "41");
  EXPECT_EQ(ageStrFromIdentityCard(std::string("310104202612310072"), 2026), "0");
  EXPECT_EQ(ageStrFromIdentityCard(std::string("310104202712310072"), 2026), "");
  EXPECT_EQ(ageStrFromIdentityCard(std::string("310104198510"), 2026), "");
  EXPECT_EQ(ageStrFromIdentityCard(std::string("3101041985101"), 2026), "");
  EXPECT_EQ(ageStrFromIdentityCard(std::string("3101A4198510160072"), 2026), "");
  EXPECT_EQ(ageStrFromIdentityCard(std::string(""), 2026), std::nullopt);
  EXPECT_EQ(ageStrFromIdentityCard(std::nullopt, 2026), std::nullopt);
  // The year of the application clock (mid-June, so in every time zone).
  testenv::clock().set(1781481600.0);  // 2026-06-15 00:00 UTC
  EXPECT_EQ(identity_card::currentYear(), 2026);
  EXPECT_EQ(ageStrFromIdentityCard(std::string("310104200001010072")), "26");
}

// An odd digit reads as 男 and an even one as 女. In the last case the 17th byte is 0, so counting
// bytes would wrongly give 女.
TEST(IdentityReaders, SexFromTheSeventeenthCharacter) {
  using identity_card::sexStrFromIdentityCard;
  EXPECT_EQ(sexStrFromIdentityCard(std::string("310104198510160032")), "男");
  EXPECT_EQ(sexStrFromIdentityCard(std::string("310104198510160082")), "女");
  EXPECT_EQ(sexStrFromIdentityCard(std::string("3101041985101600X2")), std::nullopt);
  EXPECT_EQ(sexStrFromIdentityCard(std::string("3101041985101600")), std::nullopt);
  EXPECT_EQ(sexStrFromIdentityCard(std::nullopt), std::nullopt);
  // Characters, not bytes, are counted: the 17th here is "3".
  EXPECT_EQ(sexStrFromIdentityCard(std::string("中101041985101600"
                                               "3")),
            "男");
}
