// Switching agents while a request of the first is out: the server may take
// the sign-out ("5023") before that request, and refuse it as signed out.
// Such an answer is never handed to the sign-in that is ending, nor to the
// next agent's: once the sign-out goes out, the sign-in's other requests
// are dropped and no new one is sent until it is handled. Held at a front
// that keeps a request back before the server, and an answer after it.
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "support/holding_front.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

class SignOut : public RequestTest {
 protected:
  void expectAFailedSignOutToLetTheSignInGoOn(const std::string& fault);
};

TEST_F(SignOut, NoAnswerOfASignInIsHandedOverOnceItsSignOutIsOut) {
  testsupport::HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  signIn("agent01", "1024", "123456");
  const uint64_t first = session().currentSignIn();
  // The unread count goes out and is held before the server; the sign-out
  // passes it, and its answer is held after the server took it.
  front.holdRequest("5065");
  front.holdAnswer("5023");
  std::vector<std::string> handedToFirst;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json& result, bool ok) {
        handedToFirst.push_back(ok ? "answer" : service::textValue(result));
      },
      [&](const std::string& message, bool) { handedToFirst.push_back(message); });
  ASSERT_TRUE(waitFor([&] { return front.requestHeld("5065"); }));
  bool signedOut = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) {
        signedOut = ok;
        if (ok) session().setAlreadyLanded(false);
      },
      [&](const std::string&, bool) {}, [] {});
  ASSERT_TRUE(waitFor([&] { return front.answerHeld("5023"); }));
  // While the sign-out is out, the sign-in sends nothing more.
  const size_t before = receivedCodes().size();
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool) { handedToFirst.push_back("later"); },
      [&](const std::string& message, bool) { handedToFirst.push_back(message); });
  // The held request reaches the server after the sign-out: refused there.
  front.openRequest("5065");
  ASSERT_TRUE(waitFor([&] { return receivedCodes().size() == before + 1; }));
  platform::RunLoop::main().runFor(0.5);
  front.openAnswer("5023");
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

// A second sign-out sent while the first is out (a second tap) drops the
// first as any other request of the sign-in, and keeps the sign-in quiet in
// its turn: nothing more of it goes out until the second is handled, and
// only the second's answer is handed over.
TEST_F(SignOut, ASecondSignOutKeepsItsSignInQuietUntilItIsHandled) {
  testsupport::HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  signIn("agent01", "1024", "123456");
  std::vector<std::string> handed;
  for (const std::string which : {"first", "second"}) {
    SCOPED_TRACE(which);
    // Each answer is held after the server took its sign-out.
    front.holdAnswer("5023");
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5023", true, true, nullptr,
        [&handed, which](const nlohmann::json&, bool) { handed.push_back(which); },
        [&handed, which](const std::string&, bool) { handed.push_back(which + " failed"); }, [] {});
    ASSERT_TRUE(waitFor([&] { return front.answerHeld("5023"); }));
  }
  const size_t before = receivedCodes().size();
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool) { handed.push_back("later"); },
      [&](const std::string&, bool) { handed.push_back("later failed"); });
  EXPECT_EQ(layer().pendingRequestCount(), 1u) << "the request went out while signing out";
  front.openAnswer("5023");
  ASSERT_TRUE(waitFor([&] { return !handed.empty(); }));
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(handed, std::vector<std::string>{"second"});
  EXPECT_EQ(receivedCodes().size(), before) << receivedCodes().back();
  EXPECT_EQ(layer().pendingRequestCount(), 0u);
}

// A sign-out that fails (its answer lost) or is refused ends nothing: the
// sign-in's next request goes out and is answered.
void SignOut::expectAFailedSignOutToLetTheSignInGoOn(const std::string& fault) {
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5023"}, {"fault", fault}, {"times", 1}}));
  bool ended = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) { ended = !ok; },
      [&](const std::string&, bool) { ended = true; }, [] {});
  ASSERT_TRUE(waitFor([&] { return ended; }, 8));
  bool answered = false;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) { answered = ok; }, [](const std::string&, bool) {});
  EXPECT_TRUE(waitFor([&] { return answered; }, 8)) << "the sign-in sent nothing more";
}

TEST_F(SignOut, ASignOutThatFailsLetsItsSignInGoOn) {
  authenticate();
  signIn("agent01", "1024", "123456");
  for (const char* fault : {"drop", "refuse"}) {
    SCOPED_TRACE(fault);
    expectAFailedSignOutToLetTheSignInGoOn(fault);
  }
}

// A sign-out still out from before the sign-in (sent with nobody signed
// in) is none of the sign-in's: the sign-in's own sign-out that fails lets
// it go on all the same.
TEST_F(SignOut, ASignOutFromBeforeTheSignInIsNoneOfIts) {
  testsupport::HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  front.holdAnswer("5023");
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", false, false, nullptr, [](const nlohmann::json&, bool) {},
      [](const std::string&, bool) {}, [] {});
  ASSERT_TRUE(waitFor([&] { return front.answerHeld("5023"); }));
  signIn("agent01", "1024", "123456");
  expectAFailedSignOutToLetTheSignInGoOn("refuse");
  front.openAnswer("5023");
  ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
}

// So does the launch's first sign-in. Its suite runs in a process of its
// own (as CTest runs each suite), where that sign-in is the first.
class FirstSignIn : public SignOut {};

TEST_F(FirstSignIn, WhoseSignOutFailsGoesOn) {
  authenticate();
  signIn("agent01", "1024", "123456");
  if (session().currentSignIn() != 1) GTEST_SKIP() << "not the process's first sign-in";
  expectAFailedSignOutToLetTheSignInGoOn("drop");
}

// A sign-in ended here, without a word to the server (its password changed,
// a new agent takes the device), drops what it has out at once: an answer
// that comes afterwards is handed to nobody.
TEST_F(SignOut, ASignInEndedHereDropsWhatItHasOut) {
  testsupport::HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  signIn("agent01", "1024", "123456");
  front.holdAnswer("5065");
  std::vector<std::string> handed;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5065", true, true, nullptr,
      [&](const nlohmann::json&, bool) { handed.push_back("answer"); },
      [&](const std::string& message, bool) { handed.push_back(message); });
  ASSERT_TRUE(waitFor([&] { return front.answerHeld("5065"); }));
  session().setAlreadyLanded(false);
  EXPECT_EQ(layer().pendingRequestCount(), 0u) << "the ended sign-in's request is still out";
  front.openAnswer("5065");
  platform::RunLoop::main().runFor(0.5);
  EXPECT_TRUE(handed.empty()) << handed.front();
}

// A sign-out whose answer ends its sign-in, as the application's does in
// its success callback, completes as any request: once, after its answer,
// with nothing of it left out.
TEST_F(SignOut, ASignOutWhoseAnswerEndsItsSignInCompletesAsAnyRequest) {
  authenticate();
  signIn("agent01", "1024", "123456");
  std::vector<std::string> told;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5023", true, true, nullptr,
      [&](const nlohmann::json&, bool ok) {
        told.push_back(ok ? "answer" : "refusal");
        if (ok) session().setAlreadyLanded(false);
      },
      [&](const std::string&, bool) { told.push_back("failed"); },
      [&] { told.push_back("completion"); });
  ASSERT_TRUE(waitFor([&] { return !told.empty(); }));
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(told, (std::vector<std::string>{"answer", "completion"}));
  EXPECT_FALSE(session().alreadyLanded());
  EXPECT_EQ(layer().pendingRequestCount(), 0u);
}

}  // namespace
}  // namespace requesttest
