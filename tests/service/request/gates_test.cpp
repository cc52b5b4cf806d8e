// What stops a request before it is sent, and the layer's one alert.
#include "kit/net_activity.h"
#include "platform/net/answer_gate.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "service/request/server_address.h"
#include "service/session/request_presenter.h"
#include "support/log_sink_guard.h"
#include "support/request_fixture.h"
#include "support/sim_requests.h"

namespace requesttest {
namespace {

struct Calls {
  int success = 0, fail = 0, completion = 0;
  SuccessBlock onSuccess() {
    return [this](const nlohmann::json&, bool) { ++success; };
  }
  FailBlock onFail() {
    return [this](const std::string&, bool) { ++fail; };
  }
  CompletionBlock onComplete() {
    return [this] { ++completion; };
  }
  int total() const { return success + fail + completion; }
};

class Gates : public RequestTest {
 protected:
  // Makes a plain request of "5065" that the layer refuses with `alert`:
  // no ticket, the overlay put up for it taken down, the alert shown (and
  // dismissed).
  void expectRefusedWithAlert(Calls& calls, bool needSignIn, const std::string& alert) {
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    auto overlay = session().netTip();
    EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", needSignIn, needSignIn,
                                               nullptr, calls.onSuccess(), calls.onFail()),
              0u);
    platform::RunLoop::main().runFor(0.3);
    EXPECT_EQ(overlay->superview(), nullptr) << "the refused request left its overlay up";
    EXPECT_EQ(alertMessages(), std::vector<std::string>{alert});
    EXPECT_TRUE(driver.tapAlertButton("确定"));
  }
};

TEST_F(Gates, NoNetworkShowsOneAlertAndSilentRequestsStayQuiet) {
  authenticate();
  platform::Reachability::shared().setSimulatedOffline(true);
  Calls calls;
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  auto overlay = session().netTip();
  EXPECT_TRUE(overlay->superview() != nullptr);
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail()),
            0u);
  platform::RunLoop::main().runFor(0.3);
  EXPECT_EQ(overlay->superview(), nullptr) << "the first request left its overlay up";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  overlay = session().netTip();
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5091", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail(), calls.onComplete()),
            0u);
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5001", false, false,
                                             {{"Active", "Active"}}, calls.onSuccess(),
                                             calls.onFail(), calls.onComplete()),
            0u);
  platform::RunLoop::main().runFor(1.0);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  EXPECT_EQ(calls.total(), 0);
  EXPECT_EQ(overlay->superview(), nullptr);  // hidden and off the window
  EXPECT_TRUE(receivedCodes().empty());

  // Once its button is tapped, the layer may show its next message; a
  // silent request still says nothing.
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  EXPECT_TRUE(alertMessages().empty());
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5001", false, false, {{"Active", "Active"}},
                                   calls.onSuccess(), calls.onFail(), calls.onComplete());
  platform::RunLoop::main().runFor(0.3);
  EXPECT_TRUE(alertMessages().empty()) << "a silent request said there is no network";
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                   calls.onSuccess(), calls.onFail());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
}

// A request without an address or a service code is never made: no ticket
// (which a later cancel could take for another request's), nothing sent,
// no callback, and the overlay put up for it comes down.
TEST_F(Gates, ARequestWithoutAnAddressOrACodeGetsNoTicketAndLeavesNoOverlay) {
  authenticate();
  struct Row {
    const char* name;
    std::string url;
    std::string code;
    bool completion;
  };
  const Row rows[] = {
      {"NoAddress", "", "5065", false},
      {"NoCode", mainRequestUrl(), "", false},
      {"NoAddressWithCompletion", "", "5065", true},
      {"NoCodeWithCompletion", mainRequestUrl(), "", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Calls calls;
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay->superview() != nullptr);
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
    const RequestTicket ticket =
        row.completion ? layer().networkWithRequestUrlStr(row.url, row.code, false, false, nullptr,
                                                          calls.onSuccess(), calls.onFail(),
                                                          calls.onComplete())
                       : layer().networkWithRequestUrlStr(row.url, row.code, false, false, nullptr,
                                                          calls.onSuccess(), calls.onFail());
    EXPECT_EQ(ticket, 0u);
    sink.end();
    EXPECT_EQ(lines, std::vector<std::string>{"lack param,please check it out........."});
    platform::RunLoop::main().runFor(0.3);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(calls.total(), 0);
  }
  EXPECT_TRUE(receivedCodes().empty());
}

// Signed in, but without the user id or the password a request asks for
// (lost from the store): it is not made, nothing is sent, and the overlay
// put up for it comes down.
TEST_F(Gates, ARequestMissingTheCredentialsItAsksForIsNotMade) {
  authenticate();
  struct Row {
    const char* name;
    bool noUserId;
    bool completion;
  };
  const Row rows[] = {
      {"NoUserId", true, false},
      {"NoPassword", false, false},
      {"NoUserIdWithCompletion", true, true},
      {"NoPasswordWithCompletion", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    signIn("agent01", "1024", "123456");
    sim->clearRequests();
    if (row.noUserId)
      session().setUserId(std::nullopt);
    else
      session().setPassword("");
    Calls calls;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    auto overlay = session().netTip();
    const RequestTicket ticket =
        row.completion
            ? layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr,
                                               calls.onSuccess(), calls.onFail(),
                                               calls.onComplete())
            : layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr,
                                               calls.onSuccess(), calls.onFail());
    EXPECT_EQ(ticket, 0u);
    sink.end();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  row.noUserId ? "userId 为空。。。。。。。。" : "password 为空。。。。。。。。"),
        lines.end());
    platform::RunLoop::main().runFor(0.3);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(calls.total(), 0);
    EXPECT_TRUE(receivedCodes().empty());
  }
}

TEST_F(Gates, NoAppTokenStopsEverythingButTheAuthentication) {
  Calls calls;
  expectRefusedWithAlert(calls, false, "程序认证失败,无法进行网络请求!");
  // A silent request says nothing, and gets no ticket.
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false,
                                             {{"Active", "Active"}}, calls.onSuccess(),
                                             calls.onFail(), calls.onComplete()),
            0u);
  platform::RunLoop::main().runFor(0.3);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(calls.total(), 0);
  EXPECT_TRUE(receivedCodes().empty());
  // A request with completion that is not silent says so too: no ticket,
  // and the overlay put up for it comes down.
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  auto overlay = session().netTip();
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail(), calls.onComplete()),
            0u);
  platform::RunLoop::main().runFor(0.3);
  EXPECT_EQ(overlay->superview(), nullptr) << "the refused request left its overlay up";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"程序认证失败,无法进行网络请求!"});
  ASSERT_TRUE(driver.tapAlertButton("确定"));

  // "factoryOwner" lets the request through without any token.
  layer().networkWithRequestUrlStr(mainRequestUrl(), "0000", false, false,
                                   {{"factoryOwner", "apple"}, {"clientType", "03"}},
                                   calls.onSuccess(), calls.onFail());
  ASSERT_TRUE(waitFor([&] { return calls.success == 1; }));
  EXPECT_EQ(receivedCodes(), std::vector<std::string>{"0000"});
}

TEST_F(Gates, NeedSignInAlertsAndSendsNothing) {
  authenticate();
  // A previous agent's identity is still in the session after sign-out.
  session().setUserId("1024");
  session().setPassword("123456");
  session().setAlreadyLanded(false);
  Calls calls;
  // No ticket: nothing went out that a caller could wait for or cancel.
  expectRefusedWithAlert(calls, true, "需要登录");
  // A silent request asking for the agent says nothing.
  EXPECT_EQ(
      layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, {{"Active", "Active"}},
                                       calls.onSuccess(), calls.onFail(), calls.onComplete()),
      0u);
  platform::RunLoop::main().runFor(0.3);
  EXPECT_TRUE(alertMessages().empty()) << "a silent request asked for a sign-in";
  // One with completion says so, and takes its overlay down.
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  auto overlay = session().netTip();
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr,
                                             calls.onSuccess(), calls.onFail(), calls.onComplete()),
            0u);
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(overlay->superview(), nullptr) << "the refused request left its overlay up";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"需要登录"});
  EXPECT_EQ(calls.total(), 0);
  EXPECT_TRUE(receivedCodes().empty());
}

// The application's end drops the request still out (its answer, held at
// the gate, reaches nobody) and sends nothing more: no ticket, no request.
TEST_F(Gates, TheApplicationsEndDropsWhatIsOutAndSendsNothingMore) {
  authenticate();
  Calls calls;
  {
    auto held = platform::AnswerGate::forServiceCode("5065");
    EXPECT_NE(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                               calls.onSuccess(), calls.onFail()),
              0u);
    ASSERT_TRUE(waitFor([&] { return held.holding() == 1; }));
    NetWorkSharedInstance::endAll();
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
    held.open();
  }
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(calls.total(), 0);
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5091", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail()),
            0u);
  EXPECT_EQ(layer().networkWithRequestUrlStr(mainRequestUrl(), "5091", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail(), calls.onComplete()),
            0u);
  // Nor does the ended layer say anything.
  layer().showAlertInfo("无网络信号");
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(calls.total(), 0);
  EXPECT_TRUE(alertMessages().empty()) << "the ended layer put up an alert";
  EXPECT_EQ(receivedCodes(), std::vector<std::string>{"5065"});
  // A later run of the application in the same process sends again.
  NetWorkSharedInstance::startAll();
  EXPECT_NE(layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                             calls.onSuccess(), calls.onFail()),
            0u);
  ASSERT_TRUE(waitFor([&] { return calls.success == 1; }));
}

// A binary value of a body goes out as its Base64 text.
TEST_F(Gates, ABinaryValueGoesOutAsBase64) {
  authenticate();
  Calls calls;
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false,
                                   {{"photo", nlohmann::json::binary({0x01, 0x02, 0xff})}},
                                   calls.onSuccess(), calls.onFail());
  ASSERT_TRUE(waitFor([&] { return calls.success == 1; }));
  const auto bodies = testsupport::receivedBodies(sim.get(), "5065");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("photo", ""), "AQL/") << bodies[0].dump();
}

// A request that cannot be enciphered (a session key too short) is never
// sent, and fails, in either mode: its caller is not left waiting.
TEST_F(Gates, ARequestThatCannotBeEncipheredFails) {
  authenticate();
  session().setKey("short");
  for (const bool completion : {false, true}) {
    SCOPED_TRACE(completion ? "with completion" : "plain");
    Calls calls;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
    if (completion)
      layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                       calls.onSuccess(), calls.onFail(), calls.onComplete());
    else
      layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                       calls.onSuccess(), calls.onFail());
    sink.end();
    // What went wrong is in the log, for whoever reads it.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "envelope ===== could not encipher the request 5065"),
        lines.end());
    // The layer forgets the call once its callbacks have run, in the same
    // turn of the main loop, which this test's thread does not share.
    ASSERT_TRUE(
        waitFor([&] { return calls.total() > 0 && layer().pendingRequestCount() == 0; }, 10));
    EXPECT_EQ(calls.fail, 1);
    EXPECT_EQ(calls.completion, completion ? 1 : 0);
    EXPECT_EQ(calls.success, 0);
  }
  EXPECT_TRUE(receivedCodes().empty());
}

// A request made without a body goes out with an empty one, in either
// mode.
TEST_F(Gates, ARequestWithoutABodySendsAnEmptyObject) {
  authenticate();
  Calls calls;
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                   calls.onSuccess(), calls.onFail());
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, nullptr,
                                   calls.onSuccess(), calls.onFail(), calls.onComplete());
  ASSERT_TRUE(waitFor([&] { return calls.success == 2; }));
  const auto bodies = testsupport::receivedBodies(sim.get(), "5065");
  ASSERT_EQ(bodies.size(), 2u);
  for (const auto& body : bodies) EXPECT_EQ(body, nlohmann::json::object()) << body.dump();
}

// A request with completion goes out with the body it was given, and
// is answered: looking for the silent mark adds nothing to the body.
TEST_F(Gates, ARequestWithCompletionSendsItsBodyAsGiven) {
  authenticate();
  Calls calls;
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", false, false, {{"pageNo", "1"}},
                                   calls.onSuccess(), calls.onFail(), calls.onComplete());
  ASSERT_TRUE(waitFor([&] { return calls.completion == 1; }));
  const auto bodies = testsupport::receivedBodies(sim.get(), "5065");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_FALSE(bodies[0].contains("Active")) << bodies[0].dump();
  EXPECT_EQ(bodies[0].value("pageNo", ""), "1") << bodies[0].dump();
}

// The installed presenter, but the agent signs out as a request's overlay
// goes up: after the request has taken its sign-in and before the layer
// holds it, where the sign-out cannot drop it.
class SignOutAsTheOverlayShows : public RequestPresenter {
 public:
  explicit SignOutAsTheOverlayShows(std::shared_ptr<RequestPresenter> shown)
      : shown_(std::move(shown)) {}
  void showLayerAlert(const std::string& message) override { shown_->showLayerAlert(message); }
  void showAlert(const std::string& message) override { shown_->showAlert(message); }
  void showOverlay(NetActivity& overlay) override {
    SharedInstance::sharedInstance().setAlreadyLanded(false);
    shown_->showOverlay(overlay);
  }
  void hideOverlay(NetActivity& overlay) override { shown_->hideOverlay(overlay); }
  std::shared_ptr<SignInHost> signInHost() override { return shown_->signInHost(); }

 private:
  std::shared_ptr<RequestPresenter> shown_;
};

TEST_F(Gates, ARequestWhoseSignInEndsWhileItIsMadeIsNeitherSentNorAnswered) {
  authenticate();
  struct Row {
    const char* name;
    bool signOut;
  };
  for (const Row& row : {Row{"SignedIn", false}, Row{"SignedOutAsItIsMade", true}}) {
    SCOPED_TRACE(row.name);
    signIn("agent02", "4300000000123", "654321");
    sim->clearRequests();
    const auto installed = requestPresenter();
    if (row.signOut) installRequestPresenter(std::make_shared<SignOutAsTheOverlayShows>(installed));
    session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    Calls calls;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
    layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr,
                                     calls.onSuccess(), calls.onFail());
    sink.end();
    installRequestPresenter(installed);
    const bool saidSo =
        std::find(lines.begin(), lines.end(),
                  "request 5065 ===== not sent: its sign-in has ended") != lines.end();
    EXPECT_EQ(saidSo, row.signOut) << "the log tells why a request was not sent";
    if (row.signOut) {
      EXPECT_FALSE(session().alreadyLanded());
      platform::RunLoop::main().runFor(1.0);
      EXPECT_EQ(calls.total(), 0);
      EXPECT_TRUE(receivedCodes().empty())
          << "nothing goes out with the credentials of the agent who left";
    } else {
      ASSERT_TRUE(waitFor([&] { return calls.success == 1; }));
      EXPECT_EQ(receivedCodes(), std::vector<std::string>{"5065"});
    }
    EXPECT_EQ(layer().pendingRequestCount(), 0u);
  }
}

TEST_F(Gates, SignedInRequestsCarryUserIdAndPassword) {
  authenticate();
  signIn("agent02", "4300000000123", "654321");
  Calls calls;
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr, calls.onSuccess(),
                                   calls.onFail(), calls.onComplete());
  ASSERT_TRUE(waitFor([&] { return calls.completion == 1; }));
  auto requests = sim->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["body"]["userId"], "4300000000123");
  EXPECT_TRUE(requests[0]["body"].contains("password"));
  EXPECT_EQ(requests[0]["header"]["appType"], "02");
  EXPECT_TRUE(requests[0]["header"].contains("deviceNo"));

  // An empty password stops the request without a call.
  session().setPassword("");
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr, calls.onSuccess(),
                                   calls.onFail());
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(Gates, StoringTheShownOverlayAgainKeepsItShown) {
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  auto overlay = session().netTip();
  session().setNetTip(overlay);
  driver.settle();
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_NE(overlay->superview(), nullptr);
  EXPECT_TRUE(driver.isShowingText("正在获取,请稍候"));
}

TEST_F(Gates, OverlayIsHiddenAfterTheCallbacks) {
  authenticate();
  std::shared_ptr<NetActivity> second;
  bool done = false;
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  auto first = session().netTip();
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", false, false, nullptr,
      [&](const nlohmann::json&, bool) {
        // The callback stores the overlay of its next request ...
        second = NetActivity::initWithText("加载中,请稍候");
        session().setNetTip(second);
        done = true;
      },
      [](const std::string&, bool) {});
  EXPECT_TRUE(first->isShowing());
  ASSERT_TRUE(waitFor([&] { return done; }));
  // ... and sees it hidden right after it returns.
  EXPECT_FALSE(first->isShowing());
  EXPECT_FALSE(second->isShowing());
  platform::RunLoop::main().runFor(0.5);  // the fade
  EXPECT_EQ(second->superview(), nullptr);
}

}  // namespace
}  // namespace requesttest
