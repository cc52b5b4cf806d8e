// The kit's road from a screen to the server, the screen registry and the
// application host, against agentsim with one signed-in session.
#include <gtest/gtest.h>

#include "kit/alerts.h"
#include "kit/net_activity.h"
#include "kit/screen_registry.h"
#include "kit/screen_request.h"
#include "kit/tip_view.h"
#include "platform/net/reachability.h"
#include "service/request/service_codes.h"
#include "support/screen_fixture.h"

namespace {

// A screen that records the answers it is handed.
class ProbeScreen : public platform::ui::ViewController {
 public:
  void answered(const nlohmann::json& result) { answers.push_back(result); }
  void failed() { ++failures; }
  void ended() { ++endings; }
  std::vector<nlohmann::json> answers;
  int failures = 0;
  int endings = 0;
};

// Gives the tests a registered ProbeScreen, a way to send one request for it and a cleanup of the
// shared state they change.
class ScreenKit : public screentest::ScreenTest {
 public:
  // Runs once for each suite built on the fixture, so ProbeScreen is registered again when
  // ScreenKit and RequestEndings share a process.
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    kit::registerScreen<ProbeScreen>("ProbeScreen");
  }

 protected:
  // Simulated offline mode and the landed flag outlive a single test. Both are put back here,
  // before the base teardown, or the next test's request would be stopped before it is sent.
  void TearDown() override {
    platform::Reachability::shared().setSimulatedOffline(false);
    session().setAlreadyLanded(true);
    ScreenTest::TearDown();
  }
  // Sends the unread count for the screen with an overlay of its own.
  void send(const std::shared_ptr<ProbeScreen>& screen, kit::RequestOptions options = {}) {
    // Kept in a member so that a test can still look at the overlay after the request has ended. A
    // second send replaces it.
    overlay = NetActivity::initWithText("处理中");
    options.overlay = overlay;
    // No refusal handler is passed, so a refusal shows up as an alert and an ending, with neither
    // an answer nor a failure counted.
    kit::sendRequest(service::codes::kUnreadCount, nlohmann::json::object(), options,
                     {.success = kit::whileAlive(screen, &ProbeScreen::answered),
                      .failure = kit::whileAlive(screen, &ProbeScreen::failed),
                      .ending = kit::whileAlive(screen, &ProbeScreen::ended)});
  }
  // Requests are waited for first, then the driver. Tests whose request is stopped before sending
  // call driver.settle() alone.
  void settle() {
    settleRequests();
    driver.settle();
  }
  std::shared_ptr<NetActivity> overlay;
};

// One row: the fault to inject, the request's text options, and what the screen and the user
// should see. A refusal leaves both answered and failed false.
struct Ending {
  const char* name;
  nlohmann::json fault;  // null: none
  std::string fallbackText;
  // Picks the alert for a refusal: with true the server's 余额不足 is shown, with false the row's
  // fallbackText 反馈失败,请重新发送!
  bool serverTextOnRefusal;
  std::vector<std::string> alerts;
  bool answered;
  bool failed = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const Ending& row, std::ostream* os) {
  *os << row.name;
}

class RequestEndings : public ScreenKit, public ::testing::WithParamInterface<Ending> {};

TEST_P(RequestEndings, EveryEndingHidesTheOverlayAndSaysWhatHappened) {
  const Ending& row = GetParam();
  if (!row.fault.is_null()) {
    // The row is const, so the service code and count go into a copy. {"fault":"code","code":500}
    // becomes a fault for kUnreadCount alone, used for one request.
    nlohmann::json fault = row.fault;
    fault["serviceCode"] = service::codes::kUnreadCount;
    fault["times"] = 1;
    ASSERT_TRUE(sim().setFault(fault));
  }
  auto screen = std::make_shared<ProbeScreen>();
  send(screen, {.fallbackText = row.fallbackText, .serverTextOnRefusal = row.serverTextOnRefusal});
  // Checked before settling, while the request is still under way; afterwards the overlay must be
  // gone whatever the ending.
  EXPECT_TRUE(overlay->isShowing());
  settle();
  EXPECT_FALSE(overlay->isShowing());
  // Comparing the whole list also catches a second alert or, in the Accepted row, an unwanted one.
  EXPECT_EQ(alertMessages(), row.alerts);
  EXPECT_EQ(screen->answers.size(), row.answered ? 1u : 0u);
  EXPECT_EQ(screen->failures, row.failed ? 1 : 0);
  EXPECT_EQ(screen->endings, 1) << "every ending is reported once";
  // The simulator sees the code exactly once even when it drops the request, so a silent retry
  // would fail here.
  EXPECT_EQ(receivedCodes(), std::vector<std::string>{service::codes::kUnreadCount});
}

// A nullptr fault becomes JSON null, which makes the test skip setFault. The row names become test
// name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kit, RequestEndings,
    ::testing::Values(Ending{"Accepted", nullptr, "获取失败!", true, {}, true},
                      Ending{"RefusedWithText",
                             {{"fault", "refuse"}, {"message", "余额不足"}},
                             "获取失败!",
                             true,
                             {"余额不足"},
                             false},
                      // An answer without a body: the refusal's text is the header's message.
                      Ending{"AnswerWithoutBody",
                             {{"fault", "nobody"}},
                             "获取失败!",
                             true,
                             {"系统繁忙,请稍候再试"},
                             false},
                      Ending{"RefusedWithTheScreensOwnText",
                             {{"fault", "refuse"}, {"message", "余额不足"}},
                             "反馈失败,请重新发送!",
                             false,
                             {"反馈失败,请重新发送!"},
                             false},
                      Ending{"Failed", {{"fault", "drop"}}, "", true, {"网络异常"}, false, true},
                      // An answer whose code is neither success nor refusal fails, in the
                      // layer's words.
                      Ending{"AnswerWithAnErrorCode",
                             {{"fault", "code"}, {"code", 500}},
                             "",
                             true,
                             {"未能获取到相关数据"},
                             false,
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenKit, ARequestTheLayerStopsAtAGateHidesTheOverlayAtOnce) {
  session().setAlreadyLanded(false);
  auto screen = std::make_shared<ProbeScreen>();
  send(screen);
  // Nothing has been settled yet, so the overlay must have been hidden within the send call
  // itself.
  EXPECT_FALSE(overlay->isShowing());
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"需要登录"});
  EXPECT_EQ(screen->endings, 1);
  EXPECT_TRUE(receivedCodes().empty());
}

TEST_F(ScreenKit, WithoutNetworkNothingIsSentAndNoOverlayShows) {
  platform::Reachability::shared().setSimulatedOffline(true);
  auto screen = std::make_shared<ProbeScreen>();
  kit::sendRequest(service::codes::kUnreadCount, nlohmann::json::object(),
                   {.overlayText = "处理中"},
                   {.success = kit::whileAlive(screen, &ProbeScreen::answered),
                    .ending = kit::whileAlive(screen, &ProbeScreen::ended)});
  // The request names only a text, so the place to look is the session's own tip. It may not exist
  // at all, which passes as well.
  EXPECT_FALSE(session().netTip() && session().netTip()->isShowing());
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  EXPECT_EQ(screen->endings, 1);
  EXPECT_TRUE(receivedCodes().empty());
}

// The road with a success and a refusal handler: each gets its own
// answer, and a refusal handed to its handler raises no alert.
TEST_F(ScreenKit, ASuccessAndARefusalHandlerEachGetTheirOwnAnswer) {
  // The plain answer comes first; the fault is set only in the second pass and covers just that
  // request.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    if (refused)
      ASSERT_TRUE(sim().setFault({{"fault", "refuse"},
                                  {"message", "余额不足"},
                                  {"serviceCode", service::codes::kUnreadCount},
                                  {"times", 1}}));
    // The handlers capture these by reference, so the request has to settle before the pass ends.
    std::vector<nlohmann::json> answers;
    std::vector<nlohmann::json> refusals;
    kit::sendRequest(
        service::codes::kUnreadCount, nlohmann::json::object(), {},
        [&](const nlohmann::json& answer) { answers.push_back(answer); },
        [&](const nlohmann::json& refusal) { refusals.push_back(refusal); });
    settle();
    EXPECT_EQ(answers.size(), refused ? 0u : 1u);
    EXPECT_EQ(refusals.size(), refused ? 1u : 0u);
    EXPECT_TRUE(alertMessages().empty());
  }
}

TEST_F(ScreenKit, TheScreenIsHeldWeakly) {
  auto screen = std::make_shared<ProbeScreen>();
  std::weak_ptr<ProbeScreen> weak = screen;
  send(screen);
  // This drops the only strong reference while the request is under way; an expired weak pointer
  // then proves that no handler owns the screen.
  screen.reset();
  EXPECT_TRUE(weak.expired()) << "the request keeps the screen alive";
  settle();
  // Hiding the overlay must not depend on the screen's handlers, as the screen is already gone.
  EXPECT_FALSE(overlay->isShowing());
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(ScreenKit, OpensARegisteredScreenOnTheShownStackWithWhatItsOpenerSets) {
  auto screen = openScreen<ProbeScreen>("ProbeScreen", {{"title", "探针"}});
  ASSERT_TRUE(screen);
  EXPECT_EQ(topOfStack(), screen);
  EXPECT_EQ(screen->title(), "探针");
}

TEST_F(ScreenKit, AnUnknownClassOrABadSetupIsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(kit::openScreen("NoSuchViewController", nlohmann::json::object(), error));
  // The name asked for was a different one, so ProbeScreen can appear in the error only if it
  // lists what is registered.
  EXPECT_NE(error.find("ProbeScreen"), std::string::npos) << error;
  EXPECT_FALSE(kit::openScreen("ProbeScreen", nlohmann::json::array(), error));
  EXPECT_NE(error.find("JSON object"), std::string::npos) << error;
  // Neither refused call may push anything, so the stack still holds its one starting screen.
  EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

TEST_F(ScreenKit, TheToastShowsOnTheHostsWindow) {
  kit::showToast("上传成功");
  ASSERT_FALSE(host->toast()->isHidden());
  EXPECT_EQ(host->toast()->tipContentLabel()->text(), "上传成功");
  // The toast must be the last subview, after whatever else the window holds.
  EXPECT_EQ(host->window()->subviews().back(), host->toast());
}

}  // namespace
