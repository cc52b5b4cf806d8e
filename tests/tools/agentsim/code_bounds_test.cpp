// How many payment codes the stand-in bank sends within an hour, on its own
// database: the last code each bound allows goes out and the next is
// refused, whoever is counted (an application, a holder or a mobile to one
// agent, the strangers to a mobile); codes typed in
// and codes older than the hour do not count; wrong codes lock the
// application for the hour.
#include "code_bounds.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace code_bounds_test {

constexpr double kNow = 1.8e9;

class CodeBounds : public ::testing::Test {
 protected:
  void SetUp() override { freshBank(); }

  // A bank, with its demo world, that has sent no code within the hour.
  void freshBank() {
    static int made = 0;
    db_ = SimDatabase::open(testenv::freshDir("code_bounds_" + std::to_string(++made)) / "sim.db");
    ASSERT_TRUE(db_);
  }

  struct Ask {
    int64_t agent;
    bool confirmed;
    int64_t policy;
    std::string holder;
    std::string mobile;
  };

  // Asks for a code and sends it when allowed: what the bank refused with.
  std::string ask(const Ask& a, double at = kNow) {
    const CodeAsker asker{a.agent, a.confirmed};
    std::string refusal = codeRefusal(*db_, asker, a.policy, a.holder, a.mobile, at);
    if (refusal.empty())
      EXPECT_TRUE(recordSentCode(*db_, asker, a.policy, a.holder, a.mobile, std::to_string(++sent_),
                                 at, "12:00"));
    return refusal;
  }

  std::unique_ptr<SimDatabase> db_;
  int sent_ = 100000;
};

TEST_F(CodeBounds, EachBoundSendsItsLastCodeAndRefusesTheNext) {
  // How one run of asks varies: the k-th ask's application, holder, mobile
  // and agent.
  struct Case {
    const char* counted;
    int64_t allowed;
    Ask (*nth)(int k);
  };
  const Case cases[] = {
      {"one application", kCodesPerWindow,
       [](int k) {
         return Ask{10 + k, true, 1, "holder" + std::to_string(k), "139" + std::to_string(k)};
       }},
      {"one holder to one agent", kCodesPerWindow,
       [](int k) {
         return Ask{7, true, 0, "110105198503152321", "139" + std::to_string(k)};
       }},
      {"one mobile to one agent", kCodesPerWindow,
       [](int k) {
         return Ask{7, true, 0, "holder" + std::to_string(k), "13812345678"};
       }},
      {"one mobile, strangers", kStrangerCodesPerMobile,
       [](int k) {
         return Ask{10 + k, false, 0, "holder" + std::to_string(k), "13812345678"};
       }},
  };
  for (const auto& c : cases) {
    freshBank();
    for (int k = 0; k < c.allowed; ++k)
      ASSERT_EQ(ask(c.nth(k)), "") << c.counted << ": code " << k + 1 << " refused";
    EXPECT_EQ(ask(c.nth(static_cast<int>(c.allowed))), kTooManyCodes)
        << c.counted << ": code " << c.allowed + 1 << " sent";
  }
}

TEST_F(CodeBounds, StrangersShareTheirCodesAndLeaveAConfirmedAgentHisOwn) {
  const std::string mobile = "13812345678";
  auto stranger = [&](int k) { return Ask{20 + k, false, 0, "h" + std::to_string(k), mobile}; };
  const Ask confirmed{7, true, 0, "110105198503152321", mobile};
  // The agent she confirmed asks first: what he had leaves the strangers
  // theirs.
  for (int k = 1; k < kCodesPerWindow; ++k) ASSERT_EQ(ask(confirmed), "") << "his code " << k;
  for (int k = 0; k < kStrangerCodesPerMobile; ++k) ASSERT_EQ(ask(stranger(k)), "") << k;
  EXPECT_EQ(ask(stranger(99)), kTooManyCodes);
  // Their flood leaves him his last one, and another agent she confirmed
  // his own.
  EXPECT_EQ(ask(confirmed), "");
  EXPECT_EQ(ask({8, true, 0, "x", mobile}), "");
}

// One stranger who spends his codes for a holder leaves the other
// strangers theirs: each is counted on his own for her.
TEST_F(CodeBounds, OneStrangerSpendingHisCodesLeavesTheOthersTheirs) {
  const std::string mobile = "13812345678";
  const std::string holder = "110105198503152321";
  const Ask first{20, false, 0, holder, mobile};
  for (int k = 0; k < kCodesPerWindow; ++k) ASSERT_EQ(ask(first), "") << k;
  EXPECT_EQ(ask(first), kTooManyCodes) << "his own five are spent";
  for (int64_t agent : {21, 22})
    EXPECT_EQ(ask({agent, false, 0, holder, mobile}), "") << "agent " << agent << "'s first";
}

TEST_F(CodeBounds, OnlyUntypedCodesOfTheLastHourCount) {
  const Ask same{7, true, 1, "110105198503152321", "13812345678"};
  // Codes sent over an hour ago count no more.
  for (int k = 0; k < kCodesPerWindow; ++k) ASSERT_EQ(ask(same, kNow - 2 * kCodeWindowSeconds), "");
  EXPECT_EQ(ask(same), "");
  // A code typed in reached someone who wanted it: it counts no more.
  for (int k = 1; k < kCodesPerWindow; ++k) ASSERT_EQ(ask(same), "");
  EXPECT_EQ(ask(same), kTooManyCodes);
  EXPECT_EQ(checkTypedCode(*db_, 1, std::to_string(sent_), std::to_string(sent_), kNow),
            CodeCheck::kRight);
  EXPECT_EQ(ask(same), "");
  EXPECT_EQ(ask(same), kTooManyCodes);
  // An hour after, the application may have its codes again.
  EXPECT_EQ(ask(same, kNow + kCodeWindowSeconds + 1), "");
}

TEST_F(CodeBounds, WrongCodesLockTheApplicationForTheHour) {
  const Ask asking{7, true, 1, "110105198503152321", "13812345678"};
  ASSERT_EQ(ask(asking), "");
  const std::string right = std::to_string(sent_);
  for (int k = 0; k < kWrongCodesPerWindow; ++k)
    ASSERT_EQ(checkTypedCode(*db_, 1, k % 2 ? "" : "000000", right, kNow), CodeCheck::kWrong)
        << "wrong code " << k + 1;
  EXPECT_EQ(checkTypedCode(*db_, 1, right, right, kNow), CodeCheck::kLocked);
  EXPECT_EQ(ask(asking), kTooManyWrongCodes);
  // Another application is not locked by them.
  EXPECT_EQ(ask({7, true, 2, "440106199201071865", "13912345678"}), "");
  // The hour over, the right code passes.
  EXPECT_EQ(checkTypedCode(*db_, 1, right, right, kNow + kCodeWindowSeconds + 1),
            CodeCheck::kRight);
}

// A bank whose counts cannot be read sends no code and takes none, whatever
// bound the count would have met: no count is no room.
TEST_F(CodeBounds, CountsThatCannotBeReadSendNoCodeAndTakeNone) {
  const Ask asking{7, false, 1, "110105198503152321", "13812345678"};
  ASSERT_EQ(ask(asking), "");
  const std::string right = std::to_string(sent_);
  for (const char* table : {"wrong_code_tries", "sms_outbox"}) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(db_->execute(std::string("ALTER TABLE ") + table + " RENAME TO away"));
    EXPECT_EQ(codeRefusal(*db_, {7, false}, 1, asking.holder, asking.mobile, kNow),
              kCodesUnreadable);
    EXPECT_EQ(codeRefusal(*db_, {8, true}, 0, "440106199201071865", "13912345678", kNow),
              std::string(table) == "sms_outbox" ? kCodesUnreadable : "");
    if (std::string(table) == "wrong_code_tries")
      EXPECT_EQ(checkTypedCode(*db_, 1, right, right, kNow), CodeCheck::kUnreadable);
    ASSERT_TRUE(db_->execute(std::string("ALTER TABLE away RENAME TO ") + table));
  }
  EXPECT_EQ(checkTypedCode(*db_, 1, right, right, kNow), CodeCheck::kRight);
}

}  // namespace code_bounds_test
}  // namespace agentsim
