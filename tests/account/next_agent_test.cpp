// One agent signs out and the next signs in while the header of the one
// before still waits for its figures: what comes for the agent before is
// never shown to the next.
#include <optional>

#include "account/account_screens.h"
#include "account/top_user_info_view.h"
#include "platform/net/answer_gate.h"
#include "platform/ui/label.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/request/sign_in_session.h"
#include "support/screen_fixture.h"

namespace {

// A suite of its own (its own agentsim): agent02 signs in on the token.
class NextAgent : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
  }

 protected:
  // Signs agent02 in as the sign-in screen does: "5001", the session
  // filled, then the hand-over that tells every view ("Login_Success").
  void signInAgent02() {
    std::optional<nlohmann::json> answer;
    NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
        mainRequestUrl(), service::codes::kSignIn, false, false,
        {{"userName", "agent02"}, {"password", "654321"}, {"deviceKey", session().key()}},
        [&](const nlohmann::json& result, bool ok) {
          if (ok) answer = result;
        },
        nullptr, [] {});
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); })) << "agent02 could not sign in";
    NetWorkSharedInstance::sharedInstance().mainThread(fillSessionFromSignIn(*answer, "654321"));
  }
  // The test starts signed in as the suite's agent, whose header the server
  // fills: none of its requests is refused.
  void expectServedAsTheSuitesAgent() {
    EXPECT_TRUE(session().alreadyLanded());
    auto header = TopUserInfoView::init();
    ASSERT_TRUE(waitFor([&] { return !header->monthPremL()->text().empty(); }))
        << ::testing::PrintToString(alertMessages());
    settleRequests();
    driver.settle();
    EXPECT_NE(header->nameL()->text(), "李秀英 您好");
    EXPECT_EQ(receivedBodies(service::codes::kHeaderFigures).size(), 1u);
    EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());
  }
};

TEST_F(NextAgent, ALateAnswerOfTheAgentBeforeNeverReachesTheHeader) {
  auto more = openScreen("MoreViewController");
  ASSERT_TRUE(more);
  // agent01's figures are held; the next agent's pass.
  auto late = platform::AnswerGate::forFirst(
      platform::AnswerGate::serviceCodeIs(service::codes::kHeaderFigures));
  auto header = TopUserInfoView::init();
  ASSERT_TRUE(waitFor([&] { return late.holding() == 1; }));

  ASSERT_TRUE(driver.tap(driver.findByOutlet("signOutButton"))) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return !session().alreadyLanded(); }));
  signInAgent02();
  ASSERT_TRUE(waitFor([&] { return header->monthPremL()->text() == "56000"; }));
  EXPECT_EQ(header->nameL()->text(), "李秀英 您好");

  late.open();
  settleRequests();
  driver.settle();
  EXPECT_EQ(header->nameL()->text(), "李秀英 您好");
  EXPECT_EQ(header->monthPremL()->text(), "56000");
  EXPECT_EQ(header->month_FYCL()->text(), "12500");
  EXPECT_EQ(header->month_TeamPremL()->text(), "285208") << "the rows of her own team";
  EXPECT_TRUE(alertMessages().empty());
}

// The suite's tests share one sign-in, and a test after one that ended it
// (the one above signed agent02 in; this one ends with 注销) starts signed
// in again as the suite's agent.
TEST_F(NextAgent, TheTestAfterAnotherAgentSignedInIsServedAsTheSuitesAgent) {
  expectServedAsTheSuitesAgent();
  auto more = openScreen("MoreViewController");
  ASSERT_TRUE(more);
  ASSERT_TRUE(driver.tap(driver.findByOutlet("signOutButton"))) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return !session().alreadyLanded(); }));
  settleRequests();
}

TEST_F(NextAgent, TheTestAfterASignOutIsServedAsTheSuitesAgent) {
  expectServedAsTheSuitesAgent();
}

}  // namespace
