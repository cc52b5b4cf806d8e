/*
 * Checks which values SelectItemVO admits: isCanSelectCoverage against its min and max,
 * isCanSelectCharge against the rule text in coverageStr. The charge cases come from a table.
 */
#include <gtest/gtest.h>

#include "service/records/premium_records.h"

namespace {

// Charge cases leave min and max at 0; age 45 is still admitted there, so the rule text alone
// decides.
SelectItemVO option(Text rule, int64_t min = 0, int64_t max = 0) {
  SelectItemVO item;
  item.coverageStr = std::move(rule);
  item.min = min;
  item.max = max;
  return item;
}

// In a rule, "10-18#60" admits key 10 from age 18 to 60, both included; commas separate items.
struct ChargeCase {
  Text rule;
  Text key;
  int64_t age;
  bool admitted;
};

// Must stay in ChargeCase's namespace, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const ChargeCase& c, std::ostream* os) {
  *os << (c.rule ? *c.rule : "(none)") << " key " << (c.key ? *c.key : "(none)") << " age "
      << c.age;
}

class ChargeAdmission : public ::testing::TestWithParam<ChargeCase> {};

}  // namespace

TEST(CoverageAdmission, BothEndsIncluded) {
  auto item = option(std::nullopt, 0, 60);
  EXPECT_TRUE(item.isCanSelectCoverage(0));
  EXPECT_TRUE(item.isCanSelectCoverage(60));
  EXPECT_FALSE(item.isCanSelectCoverage(61));
  EXPECT_FALSE(item.isCanSelectCoverage(-1));
}

TEST_P(ChargeAdmission, Rule) {
  const ChargeCase& c = GetParam();
  EXPECT_EQ(option(c.rule).isCanSelectCharge(c.key, c.age), c.admitted);
}

// Without a key, 55 passes through "10-0#60" although "20-0#50" would refuse it. "10-x#y" admits
// age 0, as bounds without digits count as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ChargeAdmission,
    ::testing::Values(
        // The second item carries the key; 55 lies above its 50.
        ChargeCase{"10-0#60,20-0#50", "20", 55, false},
        ChargeCase{"10-0#60,20-0#50", "20", 45, true},
        ChargeCase{"10-0#60,20-0#50", std::nullopt, 55, true},
        // A key inside a longer code counts.
        ChargeCase{"10-0#60", "0", 30, true}, ChargeCase{"10-18#60", "10", 17, false},
        ChargeCase{"10-18#60", "10", 18, true}, ChargeCase{"10-18#60-extra", "10", 60, true},
        ChargeCase{std::nullopt, "10", 30, false}, ChargeCase{"10-0#60", "10", -1, false},
        // Items without "-" or without "#" admit nothing.
        ChargeCase{"10", std::nullopt, 0, false}, ChargeCase{"10-0", std::nullopt, 0, false},
        ChargeCase{"10-x#y", std::nullopt, 0, true}, ChargeCase{"", std::nullopt, 0, false}));
