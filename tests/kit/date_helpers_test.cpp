/*
 * Tests helpers that turn times into date texts, years and ages. The same instant can fall on
 * different days, so the tests fix the zone, and the clock where "now" matters, before they call.
 * The server-time texts, today's date and the current year follow the local zone, while
 * dateFrom1970() gives the UTC day in every zone tested.
 */
#include <gtest/gtest.h>

#include "kit/date_calculate.h"
#include "kit/date_util.h"
#include "kit_test_support.h"
#include "support/test_env.h"

namespace {

using kittest::TimeZoneScope;
using kittest::utcSeconds;

// 31 March 2015 16:00 UTC: already 1 April in UTC+8.
const double kMarch31 = utcSeconds(2015, 3, 31, 16);

TEST(DateHelpersTest, ServerMillisecondsGiveTheLocalDateWithATrailingBlank) {
  // Made a whole number before multiplying, since std::to_string on a double would add decimals.
  // The text is 1427817600000.
  const std::string millis = std::to_string(static_cast<long long>(kMarch31) * 1000);
  struct Case {
    const char* tz;
    const char* expected;
  };
  for (const Case& c :
       {Case{"CST-8", "2015-04-01 "}, Case{"UTC0", "2015-03-31 "}, Case{"EST5", "2015-03-31 "}}) {
    TimeZoneScope zone(c.tz);
    // 16:00 UTC is midnight of 1 April in UTC+8, but 11:00 on 31 March five hours west of UTC.
    EXPECT_EQ(DateUtil::GetYYYYMMDDFromString(millis), c.expected) << c.tz;
    EXPECT_EQ(DateUtil::GetYYYYMMDDFromString(millis + ".0"), c.expected) << c.tz;
    EXPECT_EQ(DateUtil::GetYYYYMMDD(kMarch31), c.expected) << c.tz;
  }
  TimeZoneScope zone("CST-8");
  // What reads as no number counts as 0: 1 January 1970, 08:00 in UTC+8.
  for (auto text : {std::optional<std::string_view>(""), std::optional<std::string_view>("abc"),
                    std::optional<std::string_view>(std::nullopt)})
    EXPECT_EQ(DateUtil::GetYYYYMMDDFromString(text), "1970-01-01 ");
  // The same instant in exponent form: the blank in front is skipped and the letters behind are
  // ignored.
  EXPECT_EQ(DateUtil::GetYYYYMMDDFromString(" 1.4278176e12xyz"), "2015-04-01 ");
  // One second before 1970 in UTC is 07:59:59 on 1 January in UTC+8. The next value is too large
  // for a date and gives an empty text.
  EXPECT_EQ(DateUtil::GetYYYYMMDDFromString("-1000"), "1970-01-01 ");
  EXPECT_EQ(DateUtil::GetYYYYMMDDFromString("1e300"), "");
}

TEST(DateHelpersTest, DateFrom1970IsTheUtcDayWhateverTheZone) {
  for (const char* tz : {"CST-8", "UTC0", "EST5"}) {
    TimeZoneScope zone(tz);
    EXPECT_EQ(DateCalculate::dateFrom1970(kMarch31), "2015-03-31") << tz;
    EXPECT_EQ(DateCalculate::dateFrom1970(0), "1970-01-01") << tz;
    // Negative seconds give no value here, whereas GetYYYYMMDDFromString() accepts negative
    // milliseconds.
    EXPECT_EQ(DateCalculate::dateFrom1970(-1), std::nullopt) << tz;
  }
}

TEST(DateHelpersTest, TodayAndTheYearsFollowTheLocalClock) {
  // Ten past midnight on 1 January 2016 in UTC+8 is still 2015 in UTC.
  testenv::clock().set(utcSeconds(2015, 12, 31, 16, 10));
  {
    TimeZoneScope zone("CST-8");
    EXPECT_EQ(DateCalculate::currentDateString(), "2016-01-01");
    EXPECT_EQ(DateCalculate::currentYear(), "2016");
    EXPECT_EQ(DateCalculate::yearDescValueFor(2),
              (std::vector<std::string>{"2016", "2015", "2014"}));
  }
  TimeZoneScope zone("UTC0");
  EXPECT_EQ(DateCalculate::currentDateString(), "2015-12-31");
  EXPECT_EQ(DateCalculate::currentYear(), "2015");
  EXPECT_EQ(DateCalculate::yearDescValueFor(0), (std::vector<std::string>{"2015"}));
  EXPECT_EQ(DateCalculate::yearDescValueFor(2), (std::vector<std::string>{"2015", "2014", "2013"}));
  // The argument counts the years before the current one, so n gives n + 1 entries: 0 gives one,
  // 20 gives 21 down to 2015 - 20 = 1995, and -1 none.
  EXPECT_TRUE(DateCalculate::yearDescValueFor(-1).empty());
  EXPECT_EQ(DateCalculate::yearDescValueFor(20).size(), 21u);
  EXPECT_EQ(DateCalculate::yearDescValueFor(20).back(), "1995");
}

TEST(DateHelpersTest, AgeCountsTheWholeBirthday) {
  // Noon in UTC is 20:00 in UTC+8, so today is 20 May in both zones and the ages must agree.
  testenv::clock().set(utcSeconds(2015, 5, 20, 12));
  struct Case {
    int year, month, day;
    const char* age;
  };
  const Case cases[] = {
      {1980, 6, 10, "34"},  // birthday month still ahead
      {1980, 5, 31, "34"},  // same month, the day not yet reached
      {1980, 5, 20, "35"},  // the birthday itself
      {1980, 5, 19, "35"}, {1980, 4, 1, "35"}, {2015, 5, 20, "0"}, {2000, 2, 29, "15"},
  };
  for (const char* tz : {"CST-8", "UTC0"}) {
    TimeZoneScope zone(tz);
    for (const auto& c : cases)
      EXPECT_EQ(DateCalculate::ageByBirthday(utcSeconds(c.year, c.month, c.day)), c.age)
          << tz << " " << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
