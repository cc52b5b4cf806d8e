// The demo world's calendar as its answers use it: a day some years later
// (an anniversary, a due date), day numbers across months, leap years and
// centuries, which texts are days, ages on the server's clock and the
// latest day of a yearly stretch; and its people's ID numbers, which hold
// their birth date and sex whatever their sequence number.
#include <gtest/gtest.h>

#include <string>

#include "demo_world.h"
#include "sim_clock.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace demo_dates_test {

std::string text(const CivilDay& day) {
  return dayText(day);
}

CivilDay day(const std::string& text) {
  CivilDay out;
  EXPECT_TRUE(parseCivilDay(text, out)) << text;
  return out;
}

// Noon UTC of a day: the same calendar day in every time zone the tests
// may run in.
void standClockAt(const std::string& when) {
  ASSERT_TRUE(setSimClock(static_cast<double>(daysSinceEpoch(day(when))) * 86400 + 12 * 3600));
}

TEST(DemoDates, AnniversariesKeepTheirDayAndFallBackOnlyWhereTheYearLacksIt) {
  struct Case {
    const char* from;
    int years;
    const char* expected;
  };
  const Case cases[] = {
      {"2024-02-29", 4, "2028-02-29"},  {"2024-02-29", 1, "2025-02-28"},
      {"2024-02-29", -1, "2023-02-28"}, {"2000-02-29", 100, "2100-02-28"},
      {"1996-02-29", 4, "2000-02-29"},  {"2024-02-29", 100, "2124-02-29"},
      {"2023-02-28", 1, "2024-02-28"},  {"2023-03-01", 1, "2024-03-01"},
      {"2025-12-31", -1, "2024-12-31"}, {"2024-01-31", 0, "2024-01-31"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(yearsLater(day(c.from), c.years)), c.expected)
        << c.from << " " << c.years << " years on";
}

TEST(DemoDates, DayNumbersRunWithoutGapAcrossMonthsLeapYearsAndCenturies) {
  EXPECT_EQ(daysSinceEpoch(day("1970-01-01")), 0);
  EXPECT_EQ(daysSinceEpoch(day("2000-03-01")), 11017);
  EXPECT_EQ(daysSinceEpoch(day("1969-12-31")), -1);
  // Each day number the day after the one before, counted by the calendar's
  // own rules, from before 1900 to past 2100.
  auto lengthOf = [](int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
  };
  CivilDay expected = day("1899-12-25");
  const long first = daysSinceEpoch(expected);
  for (long n = first; n < first + 75000; ++n) {
    const CivilDay got = civilDayFrom(n);
    ASSERT_EQ(text(got), text(expected)) << "day number " << n;
    ASSERT_EQ(daysSinceEpoch(got), n) << text(got);
    if (++expected.day > lengthOf(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  EXPECT_GT(expected.year, 2100);
}

TEST(DemoDates, OnlyTextsOfRealDaysAreDays) {
  // The last day of every month, and the day after it in turn.
  const char* days[] = {"2023-01-31", "2023-02-28", "2024-02-29", "2000-02-29", "2023-03-31",
                        "2023-04-30", "2023-05-31", "2023-06-30", "2023-07-31", "2023-08-31",
                        "2023-09-30", "2023-10-31", "2023-11-30", "2023-12-31", "2023-01-01"};
  for (const char* t : days) {
    CivilDay out;
    ASSERT_TRUE(parseCivilDay(t, out)) << t;
    EXPECT_EQ(dayText(out), t);
  }
  const char* notDays[] = {"2024-01-32", "2023-02-29", "2100-02-29", "2024-02-30", "2023-03-32",
                           "2024-04-31", "2023-05-32", "2024-06-31", "2023-07-32", "2023-08-32",
                           "2023-09-31", "2023-10-32", "2024-11-31", "2023-12-32", "2024-13-01",
                           "2024-00-10", "2024-01-00", "2024-1-015", "2024-01-1x", "2024-01-011",
                           "",           "yyyy-MM-dd"};
  for (const char* t : notDays) {
    CivilDay out{1999, 9, 9};
    EXPECT_FALSE(parseCivilDay(t, out)) << t;
    EXPECT_EQ(dayText(out), "1999-09-09") << t << " changed what it was handed";
  }
}

TEST(DemoDates, AnAgeTurnsOnTheBirthdayItself) {
  struct Case {
    const char* today;
    const char* birthday;
    int age;
  };
  const Case cases[] = {
      {"2025-03-15", "1985-03-15", 40}, {"2025-03-15", "1985-03-16", 39},
      {"2025-03-15", "1985-03-14", 40}, {"2025-03-15", "1985-04-01", 39},
      {"2025-03-15", "1985-02-28", 40}, {"2025-02-28", "1988-02-29", 36},
      {"2025-03-01", "1988-02-29", 37}, {"2024-02-29", "1988-02-29", 36},
      {"2025-01-01", "2024-12-31", 0},  {"2025-03-15", "not a day", -1},
  };
  for (const auto& c : cases) {
    standClockAt(c.today);
    EXPECT_EQ(ageToday(c.birthday), c.age) << "born " << c.birthday << ", today " << c.today;
  }
}

TEST(DemoDates, TheLatestDayOfAYearlyStretchAtLeastSomeDaysBack) {
  const YearlyDays spring{3, 1, 5, 31};   // 1 March to 31 May
  const YearlyDays summer{6, 10, 8, 15};  // 10 June to 15 August
  const YearlyDays newYear{1, 1, 1, 1};   // one day, as the newest news has it
  struct Case {
    const YearlyDays& stretch;
    const char* today;
    int atLeast;
    int daysBack;
  };
  const Case cases[] = {
      {spring, "2025-04-10", 5, 5},     // within the stretch: that many days back
      {spring, "2025-03-01", 0, 0},     // its first day
      {spring, "2025-05-31", 0, 0},     // its last day
      {spring, "2025-06-01", 1, 1},     // a day back is its last day
      {spring, "2025-06-01", 0, 1},     // today is past it: its last day this year
      {spring, "2025-07-01", 0, 31},    //
      {spring, "2025-03-05", 5, 278},   // 28 February is before it: last year's last day
      {spring, "2025-01-15", 0, 229},   //
      {summer, "2025-06-09", 0, 298},   // the day before its first: last year's last day
      {summer, "2025-06-10", 0, 0},     // its first day
      {summer, "2025-08-15", 0, 0},     // its last day
      {summer, "2025-08-16", 0, 1},     // the day after its last
      {summer, "2025-08-20", 0, 5},     //
      {newYear, "2025-01-01", 0, 0},    //
      {newYear, "2025-01-02", 0, 1},    //
      {newYear, "2025-12-31", 0, 364},  //
  };
  for (const auto& c : cases) {
    standClockAt(c.today);
    const int back = daysBackInto(c.stretch, c.atLeast);
    EXPECT_EQ(back, c.daysBack) << "today " << c.today << ", at least " << c.atLeast;
    const CivilDay landed = civilDayFrom(daysSinceEpoch(simToday()) - back);
    const int at = landed.month * 100 + landed.day;
    EXPECT_TRUE(at >= c.stretch.firstMonth * 100 + c.stretch.firstDay &&
                at <= c.stretch.lastMonth * 100 + c.stretch.lastDay)
        << text(landed) << " lies outside the stretch";
  }
}

TEST(DemoPeople, AnIdNumberHoldsItsBirthDateAndSexWhateverItsSequence) {
  const DemoCity& city = demoCity(2);
  for (int sequence : {0, 1, 232, 998, 999, 1000, 1999, 123456}) {
    for (bool male : {false, true}) {
      const std::string id = residentIdNumber(city, "1988-02-29", sequence, male);
      SCOPED_TRACE(id + " for sequence " + std::to_string(sequence) +
                   (male ? ", a man" : ", a woman"));
      ASSERT_EQ(id.size(), 18u);
      EXPECT_EQ(id.substr(0, 6), city.regionCode);
      EXPECT_EQ(id.substr(6, 8), "19880229");
      const int order = std::stoi(id.substr(14, 3));
      EXPECT_EQ(order % 2 == 1, male);
      // The check digit of the mainland's ID numbers (ISO 7064, MOD 11-2).
      static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
      int sum = 0;
      for (int i = 0; i < 17; ++i) sum += (id[i] - '0') * weights[i];
      EXPECT_EQ(id[17], "10X98765432"[sum % 11]);
    }
  }
}

}  // namespace demo_dates_test
}  // namespace agentsim
