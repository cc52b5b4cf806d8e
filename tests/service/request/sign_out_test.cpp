// Switching agents while a request of the first is out: the server may take
// the sign-out ("5023") before that request, and refuse it as signed out.
// Such an answer is never handed to the sign-in that is ending, nor to the
// next agent's: once the sign-out goes out, the sign-in's other requests
// are dropped and no new one is sent until it is handled. Held at a front
// that keeps a request back before the server, and an answer after it.
#include <httplib.h>

#include <condition_variable>
#include <mutex>

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/net/local_server.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

// Passes each request on to agentsim. A request of `holdRequest` waits
// before it is passed on, and the answer to one of `holdAnswer` before it
// is given back, each until opened.
class HoldingFront {
 public:
  explicit HoldingFront(std::string upstream) : upstream_(std::move(upstream)) {
    server_.routes().Post("/vek/main", [this](const httplib::Request& req, httplib::Response& res) {
      const auto envelope = service::parseJson(req.body);
      const std::string code = envelope ? service::textValue(service::member(
                                              service::member(*envelope, "header"), "serviceCode"))
                                        : "";
      if (code == holdRequest) hold(requestHeld_, requestOpen_);
      httplib::Client client(upstream_);
      auto answer = client.Post(req.target, req.body, req.get_header_value("Content-Type"));
      if (code == holdAnswer) hold(answerHeld_, answerOpen_);
      if (!answer) {
        res.status = 502;
        return;
      }
      res.status = answer->status;
      res.set_content(answer->body, answer->get_header_value("Content-Type"));
    });
    server_.start();
  }
  ~HoldingFront() {
    openRequest();
    openAnswer();
    server_.stop();
  }
  std::string baseUrl() const { return server_.url(""); }
  bool requestHeld() {
    std::lock_guard lock(mutex_);
    return requestHeld_;
  }
  bool answerHeld() {
    std::lock_guard lock(mutex_);
    return answerHeld_;
  }
  void openRequest() { open(requestOpen_); }
  void openAnswer() { open(answerOpen_); }

  std::string holdRequest, holdAnswer;

 private:
  void hold(bool& held, bool& opened) {
    std::unique_lock lock(mutex_);
    held = true;
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return opened; });
  }
  void open(bool& opened) {
    std::lock_guard lock(mutex_);
    opened = true;
    changed_.notify_all();
  }

  std::string upstream_;
  nettest::LocalServer server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool requestHeld_ = false, requestOpen_ = false;
  bool answerHeld_ = false, answerOpen_ = false;
};

class SignOut : public RequestTest {};

TEST_F(SignOut, NoAnswerOfASignInIsHandedOverOnceItsSignOutIsOut) {
  HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  signIn("agent01", "1024", "123456");
  const uint64_t first = session().currentSignIn();
  // The unread count goes out and is held before the server; the sign-out
  // passes it, and its answer is held after the server took it.
  front.holdRequest = "5065";
  front.holdAnswer = "5023";
  std::vector<std::string> handedToFirst;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json& result, bool ok) {
        handedToFirst.push_back(ok ? "answer" : service::textValue(result));
      },
      [&](const std::string& message, bool) { handedToFirst.push_back(message); });
  ASSERT_TRUE(waitFor([&] { return front.requestHeld(); }));
  bool signedOut = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) {
        signedOut = ok;
        if (ok) session().setAlreadyLanded(false);
      },
      [&](const std::string&, bool) {}, [] {});
  ASSERT_TRUE(waitFor([&] { return front.answerHeld(); }));
  // While the sign-out is out, the sign-in sends nothing more.
  const size_t before = receivedCodes().size();
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool) { handedToFirst.push_back("later"); },
      [&](const std::string& message, bool) { handedToFirst.push_back(message); });
  // The held request reaches the server after the sign-out: refused there.
  front.openRequest();
  ASSERT_TRUE(waitFor([&] { return receivedCodes().size() == before + 1; }));
  platform::RunLoop::main().runFor(0.5);
  front.openAnswer();
  ASSERT_TRUE(waitFor([&] { return signedOut; }));
  EXPECT_TRUE(session().signInHasEnded(first));
  EXPECT_EQ(receivedCodes().back(), "5065");
  EXPECT_EQ(receivedCodes().size(), before + 1) << "nothing more of the sign-in went out";
  // The next agent signs in: nothing of the first is handed to anyone.
  signIn("agent02", "4300000000123", "654321");
  platform::RunLoop::main().runFor(0.5);
  EXPECT_TRUE(handedToFirst.empty()) << handedToFirst.front();
  EXPECT_EQ(layer().pendingRequestCount(), 0u);
  EXPECT_TRUE(alertMessages().empty());
}

// A sign-out that fails (its answer lost) ends nothing: the sign-in's
// next request goes out and is answered.
TEST_F(SignOut, ASignOutThatFailsLetsItsSignInGoOn) {
  authenticate();
  signIn("agent01", "1024", "123456");
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5023"}, {"fault", "drop"}, {"times", 1}}));
  bool failed = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nullptr, [](const nlohmann::json&, bool) {},
      [&](const std::string&, bool) { failed = true; }, [] {});
  ASSERT_TRUE(waitFor([&] { return failed; }, 8));
  bool answered = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) { answered = ok; }, [](const std::string&, bool) {});
  EXPECT_TRUE(waitFor([&] { return answered; }, 8)) << "the sign-in sent nothing more";
}

}  // namespace
}  // namespace requesttest
