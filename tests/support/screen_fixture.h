#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/app_host.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"
#include "service/session/shared_instance.h"
#include "support/failed_answers.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

class NetActivity;

namespace screentest {

// A row of a leaving table: a registered screen, the request it sends as it
// opens, and what it is opened with.
struct LeavingRow {
  const char* className;
  const char* firstCode;
  nlohmann::json setup = nlohmann::json::object();
};

// Rows print, and their tests are named, by the screen's class name.
void PrintTo(const LeavingRow& row, std::ostream* os);
std::string leavingRowName(const ::testing::TestParamInfo<LeavingRow>& info);

// The application as screens see it in a screen test: a window whose root
// is one navigation stack (a plain root screen at its bottom), the shared
// toast, and counters of what screens asked of the application.
class TestAppHost : public platform::ui::ApplicationDelegate, public kit::AppHost {
 public:
  TestAppHost();

  std::shared_ptr<platform::ui::Window> window() const override { return window_; }
  std::shared_ptr<TipView> toast() const override { return toast_; }
  void laySignInScreen(std::shared_ptr<platform::ui::ViewController> signIn) override;
  void newTabController() override { ++newTabControllers; }
  void refreshUserHeader() override { ++headerRefreshes; }
  std::shared_ptr<platform::ui::NavigationController> currentNavigationStack() const override {
    return stack;
  }
  void setTabbarHidden(bool hidden) override { tabbarHidden = hidden; }
  std::shared_ptr<platform::ui::View> tabbarView() const override { return nullptr; }
  void setRequestAppToken(bool value) override { requestAppToken = value; }
  void setAgentObj(std::shared_ptr<AgentVO> agent) override { agentObj = std::move(agent); }
  void removeSignInView() override;

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<TipView> toast_;
  std::shared_ptr<platform::ui::NavigationController> stack;
  std::shared_ptr<platform::ui::ViewController> signIn;
  std::shared_ptr<AgentVO> agentObj;
  int newTabControllers = 0;
  int headerRefreshes = 0;
  bool tabbarHidden = false;
  bool requestAppToken = false;
};

// A screen's tests: agentsim is started and the agent signed in once per
// test suite; each test gets a fresh window and navigation stack, the
// suite's signed-in session back (agentsim's data carry over from test to
// test) and opens the screen under test by its class name. A suite registers its area's screens
// in its own SetUpTestSuite, after calling ScreenTest::SetUpTestSuite():
//
//   class MoreScreen : public screentest::ScreenTest {
//    protected:
//     static void SetUpTestSuite() {
//       ScreenTest::SetUpTestSuite();
//       registerAccountScreens();
//     }
//   };
class ScreenTest : public platform::ui::UiTest {
 public:
  // The agent the suite signs in as (before SetUpTestSuite runs).
  static inline std::string userName = "agent01";
  static inline std::string password = "123456";
  // agentsim's arguments for the suite (before SetUpTestSuite runs), such as
  // the clock it stands at ("--clock", "2028-02-29T12:00:00").
  static inline std::vector<std::string> simArguments;

  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A new screen of the registered class pushed on the stack (the setup as
  // its opener would set it), laid out; null (and a test failure) otherwise.
  template <class T = platform::ui::ViewController>
  std::shared_ptr<T> openScreen(const std::string& className,
                                const nlohmann::json& setup = nlohmann::json::object()) {
    auto screen = std::dynamic_pointer_cast<T>(openScreenNamed(className, setup));
    EXPECT_TRUE(screen) << className << " is not of the expected class";
    return screen;
  }

  SharedInstance& session() { return SharedInstance::sharedInstance(); }
  static testenv::AgentSim& sim() { return *sim_; }
  bool waitFor(const std::function<bool()>& pred, double seconds = testsupport::kWaitSeconds);
  // Lets every request of the layer answer.
  void settleRequests();
  // What agentsim received in this test.
  std::vector<std::string> receivedCodes();
  std::vector<nlohmann::json> receivedBodies(const std::string& serviceCode);
  std::vector<std::string> alertMessages() const;
  void dismissAlerts();
  // A text a person reads: shown, and nothing laid over its middle (a tap
  // there reaches it or what holds it).
  bool isReadable(std::string_view text) const;
  // A person's pull of a list past its end by `distance` points, the
  // list's load-more delay waited out (`seconds`) and its answers let in.
  void pullPastEnd(const std::shared_ptr<platform::ui::ScrollView>& list, double distance,
                   double seconds);
  std::shared_ptr<platform::ui::NavigationController> stack() const { return host->stack; }
  std::shared_ptr<platform::ui::ViewController> topOfStack() const;
  // The screen is `points` high from now on in this test, and its window
  // with it (a 480-point phone); the height comes back after the test.
  void useScreenHeight(double points);

  // Goes back from the top screen, animated, while `overlay` (its page's or
  // request's, held up) is shown: the overlay is gone mid-slide, not drawn
  // over the screen sliding in, and nothing lies over that screen.
  void expectOverlayGoesWithScreenGoingBack(const std::shared_ptr<NetActivity>& overlay);

  // Opens the registered screen over a plain one, holds the request it sends
  // as it opens (serviceCode) at the gate and pops it: its request goes
  // with it (the layer no longer holds it, no overlay stays up), and the
  // answer, a refusal when it comes after all, changes nothing on the
  // screen (still held here) and shows no alert; let go, the screen is freed.
  void expectLeavingDropsFirstRequest(const std::string& className, const nlohmann::json& setup,
                                      const std::string& serviceCode);
  void expectLeavingDropsFirstRequest(const LeavingRow& row) {
    expectLeavingDropsFirstRequest(row.className, row.setup, row.firstCode);
  }

  // The screen's defining answer failed and it says so: the alerts due
  // (checked when given, dismissed here), then the reason in sight and the screen marked as
  // owing it, its failure state over no control that stays in use; a tap on "点击重试" asks
  // again, and once the answers are in the mark is gone (the retry was answered). Given the
  // failed request's serviceCode, the retry asks the same of the server: that code again,
  // with the body the failed request had.
  void expectSaysWhyAndAsksAgain(
      const platform::ui::ViewController& screen, const std::string& reason,
      const std::optional<std::vector<std::string>>& alerts = std::nullopt,
      const std::string& serviceCode = {});

  // A failure table in one step: serviceCode's next answer fails each way of rows in turn
  // (faultOnce); fail(row) brings the screen to it (opens the screen, taps, pulls) and
  // returns the screen; the step sees it say why and ask the same again
  // (expectSaysWhyAndAsksAgain with the row's alerts and serviceCode), then then(screen, row)
  // looks at the screen once the retry was answered (and leaves it as the next row needs).
  template <class Fail, class Then = std::nullptr_t>
  void expectEachFailureSaysWhyAndAsksAgain(const std::vector<testsupport::FailedAnswer>& rows,
                                            const std::string& serviceCode, Fail fail,
                                            Then then = nullptr) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, serviceCode)));
      auto screen = fail(row);
      ASSERT_TRUE(screen);
      ASSERT_NO_FATAL_FAILURE(
          expectSaysWhyAndAsksAgain(*screen, row.reason, row.alerts, serviceCode));
      if constexpr (!std::is_null_pointer_v<Then>) then(screen, row);
    }
  }

  std::shared_ptr<TestAppHost> host;

 private:
  std::shared_ptr<platform::ui::ViewController> openScreenNamed(const std::string& className,
                                                                const nlohmann::json& setup);
  static void pointAtServer();
  // "5001" as the suite's agent with the session's token and key, through
  // the request layer; the answer (no value when refused).
  static std::optional<nlohmann::json> signInWithTheSessionsToken();

  static inline std::unique_ptr<testenv::AgentSim> sim_;
  static inline std::string appToken_;
  static inline std::string signedInToken_;  // the token the agent signed in with last
  static inline std::string key_;
  static inline nlohmann::json signInAnswer_;
  // Whether a test ended the suite's agent's session (注销, or another
  // agent signing in): the next test signs the suite's agent in again.
  static inline bool signInEnded_ = false;
  static inline std::optional<std::string> agentId_;  // the suite's agent's
  std::optional<std::string> heightBefore_;           // the height setting before useScreenHeight
};

}  // namespace screentest
