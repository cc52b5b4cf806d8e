#pragma once

// A suite of commission screens run under each of three standing clocks: a
// leap day, a new year's first minute and a year's last minute, in years
// other than the one the code was written in. agentsim stands at the
// suite's time from its start (its demo world dated from it), and the
// application's run-loop clock is set to the same time at each test's
// start; the tests read their dates against that time (local_date.h),
// never the wall clock. A month or year written into the date code fails
// under at least two of them, whatever the day of the run.
//
//   class CommissionScreens : public managetest::PinnedClockSuite {};
//   TEST_P(CommissionScreens, ...) { ... }
//   PINNED_CLOCK_SUITES(CommissionScreens);
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>

#include "manage/local_date.h"
#include "manage/manage_screen_test.h"
#include "support/test_env.h"

namespace managetest {

struct PinnedClock {
  const char* name;
  const char* at;  // local "yyyy-MM-ddTHH:mm:ss", as agentsim's --clock reads it
};

inline constexpr PinnedClock kLeapDay{"LeapDay", "2028-02-29T12:00:00"};
inline constexpr PinnedClock kNewYear{"NewYear", "2027-01-01T00:00:30"};
inline constexpr PinnedClock kYearsEnd{"YearsEnd", "2029-12-31T23:59:00"};

inline void PrintTo(const PinnedClock& clock, std::ostream* out) {
  *out << clock.name << " " << clock.at;
}

inline std::time_t localSeconds(const char* text) {
  std::tm parts{};
  parts.tm_isdst = -1;
  strptime(text, "%Y-%m-%dT%H:%M:%S", &parts);
  return std::mktime(&parts);
}

class PinnedClockSuite : public ManageScreenTest,
                         public ::testing::WithParamInterface<PinnedClock> {
 public:
  // The suite's clock is named by its instantiation ("LeapDay/Suite"): the
  // parameter is not known before the suite's first test.
  static void SetUpTestSuite() {
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
    const PinnedClock* clock = nullptr;
    for (const auto* candidate : {&kLeapDay, &kNewYear, &kYearsEnd})
      if (suite.starts_with(std::string(candidate->name) + "/")) clock = candidate;
    ASSERT_TRUE(clock) << suite << " names no pinned clock";
    gPinnedNow = localSeconds(clock->at);
    simArguments = {"--clock", clock->at};
    ManageScreenTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ManageScreenTest::TearDownTestSuite();
    simArguments.clear();
    gPinnedNow = 0;
  }

 protected:
  void SetUp() override {
    ManageScreenTest::SetUp();
    ASSERT_EQ(gPinnedNow, localSeconds(GetParam().at));
    testenv::clock().set(static_cast<double>(gPinnedNow));
  }
};

}  // namespace managetest

// The suite under each clock, its name the clock's ("LeapDay/Suite.Test/0").
#define PINNED_CLOCK_SUITES(Suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(LeapDay, Suite, ::testing::Values(managetest::kLeapDay)); \
  INSTANTIATE_TEST_SUITE_P(NewYear, Suite, ::testing::Values(managetest::kNewYear)); \
  INSTANTIATE_TEST_SUITE_P(YearsEnd, Suite, ::testing::Values(managetest::kYearsEnd))
