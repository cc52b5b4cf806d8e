// Passwords tried under the guessing bounds, on the server's own database and
// clock: what each try answers (right, whether a lock holds it, the words),
// when a count starts afresh, what one source's names count toward, and what
// the database keeps of names guessed a day ago.
#include "sign_in_tries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_clock.h"
#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace sign_in_tries_test {

constexpr double kStart = 1804708800;  // 2027-03-10 12:00 UTC
constexpr int64_t kDay = 24 * 3600;
constexpr const char* kWrong = "密码错误,请重新输入";
constexpr const char* kWarned = "密码错误,请重新输入,再错1次将锁定5分钟";

// One try and what it must answer.
struct Step {
  int64_t advance;  // seconds the clock moves on first
  PasswordTry tried;
  bool rightPassword;
  // The answer.
  bool right;
  bool locked;
  const char* refusal;
  bool compared;  // whether the password was compared at all
};

class SignInTries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setSimClock(kStart));
    static int made = 0;
    db_ =
        SimDatabase::open(testenv::freshDir("sign_in_tries_" + std::to_string(++made)) / "sim.db");
    ASSERT_TRUE(db_);
  }

  void walk(const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE("step " + std::to_string(++n) + ": " + step.tried.name + " from \"" +
                   step.tried.source + "\"");
      if (step.advance > 0) advanceSimClock(static_cast<double>(step.advance));
      bool compared = false;
      const TriedPassword answer = tryPassword(*db_, step.tried, [&] {
        compared = true;
        return step.rightPassword;
      });
      EXPECT_EQ(answer.right, step.right);
      EXPECT_EQ(answer.locked, step.locked);
      EXPECT_EQ(answer.refusal, step.refusal);
      EXPECT_EQ(compared, step.compared);
    }
  }

  int64_t rows(const char* table) {
    auto row = db_->queryRow(std::string("SELECT COUNT(*) FROM ") + table);
    return row ? integerOf((*row)[0]) : -1;
  }

  std::unique_ptr<SimDatabase> db_;
};

const PasswordTry kStranger{"agent 1", "10.0.0.9", ""};

// The wrong passwords a count lets through: the last one warned.
std::vector<Step> freeWrongs(const PasswordTry& tried) {
  std::vector<Step> steps(4, {0, tried, false, false, false, kWrong, true});
  steps.back().refusal = kWarned;
  return steps;
}

// One wrong password for each of `names` names ("user 0", "user 1", ...)
// from the source, each let through.
std::vector<Step> oneWrongEach(int names, const std::string& source) {
  std::vector<Step> steps;
  for (int i = 0; i < names; ++i)
    steps.push_back(
        {0, {"user " + std::to_string(i), source, ""}, false, false, false, kWrong, true});
  return steps;
}

// A wrong password is no lock until the free tries are used up; while a lock
// holds, to its last second, the password is not compared and the answer
// says so, the right one too; a right password once the wait is over is let
// in without a lock, and it does not start the count afresh (only a sign-in
// does).
TEST_F(SignInTries, EachTryTellsWhetherALockHoldsIt) {
  walk(freeWrongs(kStranger));
  walk({
      {0, kStranger, false, false, true, "密码错误次数过多,请5分钟后再试", true},
      {0, kStranger, true, false, true, "密码错误次数过多,请5分钟后再试", false},
      {299, kStranger, true, false, true, "密码错误次数过多,请1分钟后再试", false},
      {1, kStranger, true, true, false, "", true},
      {0, kStranger, false, false, true, "密码错误次数过多,请10分钟后再试", true},
  });
}

// A count is kept for a day after its last wrong password: a day to the
// second later the next wrong one still locks for twice as long; a second
// more and the count starts afresh.
TEST_F(SignInTries, ACountIsForgottenADayAfterItsLastWrongPassword) {
  std::vector<Step> steps = freeWrongs(kStranger);
  steps.push_back({0, kStranger, false, false, true, "密码错误次数过多,请5分钟后再试", true});
  steps.push_back({kDay, kStranger, false, false, true, "密码错误次数过多,请10分钟后再试", true});
  steps.push_back({kDay + 1, kStranger, false, false, false, kWrong, true});
  steps.push_back({0, kStranger, false, false, false, kWrong, true});
  walk(steps);
}

// One source's wrong passwords for ten names are let through, the eleventh
// name locks the source for every name (the answer says so, and the right
// password is not compared); another source goes on. Names tried a day ago
// no longer count toward the bound.
TEST_F(SignInTries, ASourcesNamesCountForADay) {
  std::vector<Step> steps = oneWrongEach(10, "10.0.0.7");
  const char* lockedHour = "密码错误次数过多,请1小时后再试";
  steps.push_back({0, {"user 10", "10.0.0.7", ""}, false, false, true, lockedHour, true});
  steps.push_back({0, {"agent 1", "10.0.0.7", ""}, true, false, true, lockedHour, false});
  steps.push_back({0, {"agent 1", "10.0.0.8", ""}, true, true, false, "", true});
  steps.push_back({kDay + 1, {"user 11", "10.0.0.7", ""}, false, false, false, kWrong, true});
  walk(steps);
}

// A try whose source is not known (an empty address) is bounded by its name
// only: wrong passwords for many names lock none but their own, and the
// right password of another name goes in.
TEST_F(SignInTries, ATryWithoutASourceIsBoundedByItsNameOnly) {
  std::vector<Step> steps = oneWrongEach(12, "");
  steps.push_back({0, {"agent 1", "", ""}, true, true, false, "", true});
  walk(steps);
}

// A right sign-in starts afresh the count it was tried under: the name's,
// from a device never signed in before; a device that signed in as the
// agent counts its own wrong passwords, and its next sign-in starts that
// count afresh.
TEST_F(SignInTries, ASignInStartsItsCountAfresh) {
  const PasswordTry own{"agent 1", "10.0.0.5", "D-OWN"};
  const PasswordTry unknown{"agent 1", "10.0.0.5", ""};
  for (const PasswordTry& tried : {unknown, own}) {
    SCOPED_TRACE(tried.device.empty() ? "the name's count" : "the device's count");
    if (!tried.device.empty()) rememberSignIn(*db_, tried);
    walk(freeWrongs(tried));
    rememberSignIn(*db_, tried);
    walk(freeWrongs(tried));
  }
}

// Counts of names guessed a day ago do not pile up in the database: the next
// wrong password takes them away, and the source's names with them.
TEST_F(SignInTries, NamesGuessedADayAgoLeaveTheDatabase) {
  walk(oneWrongEach(3, "10.0.0.7"));
  ASSERT_EQ(rows("sign_in_tries"), 3);
  ASSERT_EQ(rows("source_names"), 3);
  walk({{kDay + 1, {"user 3", "10.0.0.7", ""}, false, false, false, kWrong, true}});
  EXPECT_EQ(rows("sign_in_tries"), 1);
  EXPECT_EQ(rows("source_names"), 1);
}

}  // namespace sign_in_tries_test
}  // namespace agentsim
