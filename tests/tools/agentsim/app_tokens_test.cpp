// App tokens on the server's own database and clock: how long a token lives
// unused, idle and at most, to the second; how often its last use is
// written; and what an ended token leaves behind.
#include "app_tokens.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim_clock.h"
#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace app_tokens_test {

constexpr double kStart = 1804708800;  // 2027-03-10 12:00 UTC

class AppTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setSimClock(kStart));
    static int made = 0;
    db_ = SimDatabase::open(testenv::freshDir("app_tokens_" + std::to_string(++made)) / "sim.db");
    ASSERT_TRUE(db_);
  }
  std::string issue(const std::string& device = "D-TOKENS") {
    auto issued = issueAppToken(*db_, device);
    EXPECT_TRUE(issued);
    return issued ? issued->appToken : "";
  }
  bool live(const std::string& token) { return sessionOf(*db_, token).has_value(); }
  int64_t rowsOf(const char* table, const std::string& token) {
    auto row = db_->queryRow(std::string("SELECT COUNT(*) FROM ") + table + " WHERE app_token = ?",
                             {token});
    return row ? integerOf((*row)[0]) : -1;
  }

  std::unique_ptr<SimDatabase> db_;
};

// Each use, the clock moved on by `after` seconds first, and whether the
// token is live then. A use is what makes it live: the token's first use,
// and its last use written at most every 30 seconds, start its idle time.
TEST_F(AppTokens, ATokenLivesItsTimesToTheSecond) {
  struct Use {
    int64_t after;
    bool live;
  };
  struct Case {
    const char* name;
    std::vector<Use> uses;
  };
  const Case cases[] = {
      {"idle two hours", {{0, true}, {7200, true}, {7200, true}, {7201, false}}},
      {"a first use starts the idle time", {{3000, true}, {7200, true}, {7201, false}}},
      {"a use 30 s after the last is written", {{0, true}, {30, true}, {7200, true}}},
      {"a use 29 s after the last is not", {{0, true}, {29, true}, {7172, false}}},
      {"eight hours at most",
       {{0, true},
        {7000, true},
        {7000, true},
        {7000, true},
        {7000, true},
        {800, true},
        {1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(setSimClock(kStart));
    const std::string token = issue();
    int n = 0;
    for (const Use& use : c.uses) {
      advanceSimClock(static_cast<double>(use.after));
      EXPECT_EQ(live(token), use.live) << "use " << ++n;
    }
  }
}

// A token never used goes when a token is issued more than an hour after it;
// a token used once stays for its idle time.
TEST_F(AppTokens, AnUnusedTokenGoesAnHourAfterItWasIssued) {
  const std::string unused = issue("D-UNUSED");
  const std::string used = issue("D-USED");
  ASSERT_TRUE(live(used));
  advanceSimClock(3600);
  issue();
  EXPECT_TRUE(live(unused)) << "an hour to the second";
  EXPECT_TRUE(live(used));
  const std::string unusedToo = issue("D-UNUSED-2");
  advanceSimClock(3601);
  issue();
  EXPECT_FALSE(live(unusedToo)) << "an hour and a second";
  EXPECT_TRUE(live(used)) << "used: it lives on while not idle two hours";
}

// A token that ended (idle too long) leaves no row of itself or of its
// sign-in.
TEST_F(AppTokens, AnEndedTokenLeavesNothingBehind) {
  const std::string token = issue();
  ASSERT_TRUE(recordSignIn(*db_, token, 1024));
  ASSERT_TRUE(live(token));
  ASSERT_EQ(rowsOf("sign_ins", token), 1);
  advanceSimClock(7201);
  EXPECT_FALSE(live(token));
  EXPECT_EQ(rowsOf("app_tokens", token), 0);
  EXPECT_EQ(rowsOf("sign_ins", token), 0);
}

// The session key is the 32 characters the answer to "0000" gives.
TEST_F(AppTokens, TheSessionKeyIsThirtyTwoCharacters) {
  auto issued = issueAppToken(*db_, "D-KEY");
  ASSERT_TRUE(issued);
  EXPECT_EQ(issued->key.size(), 32u);
  auto session = sessionOf(*db_, issued->appToken);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->key, issued->key);
  EXPECT_EQ(session->deviceNo, "D-KEY");
}

// The push token an application gives is kept per app token, the last one
// given in place of the one before; an app token that gave none has none.
TEST_F(AppTokens, APushTokenIsKeptPerAppToken) {
  const std::string one = issue("D-ONE"), other = issue("D-OTHER");
  ASSERT_TRUE(recordDeviceToken(*db_, one, "push-1"));
  ASSERT_TRUE(recordDeviceToken(*db_, one, "push-2"));
  EXPECT_EQ(deviceTokenOf(*db_, one), std::optional<std::string>("push-2"));
  EXPECT_EQ(deviceTokenOf(*db_, other), std::nullopt);
}

// A token an older agentsim issued, before first uses were kept, counts as
// used from its issuing once the database is opened again: it lives its idle
// time, and is not taken for one never used.
TEST(AppTokensOfAnOlderServer, CountAsUsedFromTheirIssuing) {
  ASSERT_TRUE(setSimClock(kStart));
  const auto file = testenv::freshDir("app_tokens_older") / "sim.db";
  {
    auto older = SimDatabase::open(file);
    ASSERT_TRUE(older);
    // The tables as they were before those steps.
    for (const char* statement :
         {"ALTER TABLE app_tokens DROP COLUMN last_used_at",
          "ALTER TABLE app_tokens DROP COLUMN used_at",
          "ALTER TABLE sign_ins DROP COLUMN signed_out",
          "DELETE FROM seed_steps WHERE name IN ('app_token_use', 'token_sessions')"})
      ASSERT_TRUE(older->execute(statement)) << statement;
    ASSERT_TRUE(older->execute(
        "INSERT INTO app_tokens (app_token, session_key, device_no, issued_at) VALUES (?,?,?,?)",
        {std::string("old-token"), std::string(32, 'k'), std::string("D-OLD"),
         static_cast<int64_t>(kStart)}));
  }
  auto db = SimDatabase::open(file);
  ASSERT_TRUE(db);
  advanceSimClock(3601);
  ASSERT_TRUE(issueAppToken(*db, "D-NEW"));
  EXPECT_TRUE(sessionOf(*db, "old-token")) << "not dropped as never used";
}

}  // namespace app_tokens_test
}  // namespace agentsim
