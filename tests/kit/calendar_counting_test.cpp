#include "kit/calendar_counting.h"

#include <gtest/gtest.h>

namespace {

using namespace CalendarCounting;

struct Case {
  int tag;
  const char *year, *month, *day;
  std::optional<std::string> expected;  // the changed field's new text; none: nothing happens
};

TEST(CalendarCountingTest, CountingStepsThroughMonthLengthsAndLeapYears) {
  const Case cases[] = {
      // month wraps both ways, keeps two digits
      {kMonthAdd, "2015", "12", "31", "01"},
      {kMonthSub, "2015", "01", "31", "12"},
      {kMonthAdd, "2015", "09", "1", "10"},
      {kMonthSub, "2015", "10", "1", "09"},
      {kMonthAdd, "2015", "", "1", "01"},
      {kMonthSub, "2015", "", "1", "12"},
      {kMonthAdd, "2015", "13", "1", "01"},
      // day up from 28 in February: leap years by the Gregorian rule
      {kDayAdd, "2016", "02", "28", "29"},
      {kDayAdd, "2000", "02", "28", "29"},
      {kDayAdd, "2015", "02", "28", "01"},
      {kDayAdd, "1900", "02", "28", "01"},
      {kDayAdd, "2016", "02", "29", "01"},
      {kDayAdd, "2015", "04", "30", "01"},
      {kDayAdd, "2015", "05", "30", "31"},
      {kDayAdd, "2015", "05", "31", "01"},
      // day down from 1 goes to the month's last day
      {kDaySub, "2015", "04", "01", "30"},
      {kDaySub, "2016", "02", "1", "29"},
      {kDaySub, "2015", "02", "1", "28"},
      {kDaySub, "2015", "12", "", "31"},
      {kDaySub, "2015", "03", "10", "09"},
      // with a month outside 1 to 12 the month has no days
      {kDayAdd, "2015", "13", "5", "01"},
      {kDaySub, "2015", "13", "1", "0"},
      {kDaySub, "2015", "0", "1", "0"},
      // the year in plain decimal, never below 0
      {kYearAdd, "2015", "01", "01", "2016"},
      {kYearAdd, "", "01", "01", "1"},
      {kYearSub, "2015", "01", "01", "2014"},
      {kYearSub, "0", "01", "01", std::nullopt},
      {kYearSub, "", "01", "01", std::nullopt},
      {kYearSub, "1", "01", "01", "0"},
      {99, "2015", "01", "01", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto counted = count(c.tag, c.year, c.month, c.day);
    const auto where = ::testing::Message()
                       << c.tag << " on " << c.year << "/" << c.month << "/" << c.day;
    ASSERT_EQ(counted.has_value(), c.expected.has_value()) << where;
    if (!counted) continue;
    EXPECT_EQ(counted->text, *c.expected) << where;
    const Field field = c.tag <= kYearSub    ? Field::Year
                        : c.tag <= kMonthSub ? Field::Month
                                             : Field::Day;
    EXPECT_EQ(counted->field, field) << where;
  }
}

TEST(CalendarCountingTest, ValidityChecksPresenceAndUpperBoundsOnly) {
  EXPECT_TRUE(isValid("2015", "03", "08"));
  EXPECT_TRUE(isValid("2015", "2", "31"));  // no check against the month's length
  EXPECT_TRUE(isValid("2015", "0", "0"));   // no lower bound
  EXPECT_FALSE(isValid("2015", "13", "01"));
  EXPECT_FALSE(isValid("2015", "12", "32"));
  EXPECT_FALSE(isValid("", "12", "01"));
  EXPECT_FALSE(isValid("2015", "", "01"));
  EXPECT_FALSE(isValid("2015", "12", std::nullopt));
  EXPECT_EQ(resultText("2015", "2", "31"), "2015-2-31 00时");
  EXPECT_EQ(resultText("2015", "03", "08"), "2015-03-08 00时");
}

TEST(CalendarCountingTest, TypingStopsAtFourYearDigitsAndTwoForMonthAndDay) {
  EXPECT_TRUE(acceptsChange(Field::Year, 3, "1"));
  EXPECT_FALSE(acceptsChange(Field::Year, 4, "1"));
  EXPECT_TRUE(acceptsChange(Field::Year, 5, ""));  // deleting is always possible
  EXPECT_TRUE(acceptsChange(Field::Month, 1, "2"));
  EXPECT_FALSE(acceptsChange(Field::Month, 2, "2"));
  EXPECT_TRUE(acceptsChange(Field::Day, 1, "123"));  // a paste counts one
  EXPECT_FALSE(acceptsChange(Field::Day, 2, "1"));
  EXPECT_EQ(textLength("2015"), 4u);
  EXPECT_EQ(textLength("二〇"), 2u);
}

}  // namespace
