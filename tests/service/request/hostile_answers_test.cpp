// A hostile or broken server: endless and trickling answers, huge messages
// and an unusable session key end in the layer's usual failure, never in a
// crash, a hang or a key that breaks every later request.
#include "platform/foundation/background.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "support/log_sink_guard.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

class HostileAnswers : public RequestTest {
 protected:
  void TearDown() override {
    platform::setLogSink(nullptr);
    platform::Settings::shared().clearOverrides();
    RequestTest::TearDown();
  }
  struct Outcome {
    int success = 0, fail = 0;
    std::string text;
  };
  // A megabyte answer takes agentsim a while to make, longer than the
  // fixture's one-second silence on a loaded machine: what these cases
  // test is what comes, not the silence before it.
  void waitOutLargeAnswers() {
    platform::Settings::shared().set(platform::setting::kRequestTimeout, "60");
  }
  // Sends "5065" and waits for one of its callbacks.
  Outcome send() {
    Outcome out;
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", false, false, nullptr,
        [&](const nlohmann::json& r, bool) {
          ++out.success;
          out.text = service::textValue(r);
        },
        [&](const std::string& m, bool) {
          ++out.fail;
          out.text = m;
        });
    EXPECT_TRUE(waitFor([&] { return out.success + out.fail > 0; }, 90));
    return out;
  }
};

TEST_F(HostileAnswers, EndlessAndTricklingAnswersFail) {
  authenticate();
  auto& settings = platform::Settings::shared();
  settings.set(platform::setting::kMaxAnswerBytes, "1048576");
  settings.set(platform::setting::kRequestDeadline, "2");
  struct Row {
    const char* name;
    nlohmann::json fault;
    const char* message;
  };
  const Row rows[] = {
      // An answer that never ends passes what the device takes.
      {"Endless",
       {{"serviceCode", "5065"}, {"fault", "endless"}, {"times", 1}},
       "数据过多，无法显示"},
      {"Trickle",
       {{"serviceCode", "5065"}, {"fault", "trickle"}, {"seconds", 0.05}, {"times", 1}},
       "网络异常请稍候重试"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(sim->setFault(row.fault));
    const auto started = std::chrono::steady_clock::now();
    const auto out = send();
    EXPECT_EQ(out.fail, 1);
    EXPECT_EQ(out.text, row.message);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
  }
  // The server and the layer go on.
  EXPECT_EQ(send().success, 1);
}

TEST_F(HostileAnswers, AMegabyteMessageReachesTheScreenAndTheLogMasked) {
  authenticate();
  waitOutLargeAnswers();
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  const std::string message(1 << 20, 'm');
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"},
                             {"fault", "answer"},
                             {"answer", {{"code", 201}, {"message", message}, {"password", "pw9"}}},
                             {"times", 1}}));
  const auto out = send();
  EXPECT_EQ(out.success, 1);
  EXPECT_EQ(out.text, message);
  for (const auto& line : lines) EXPECT_EQ(line.find("pw9"), std::string::npos);
}

// An answer past what the device takes on the wire came whole: it is too
// large to show, not a network failure.
TEST_F(HostileAnswers, AnAnswerPastTheWireBoundIsTooLargeToShow) {
  authenticate();
  waitOutLargeAnswers();
  platform::Settings::shared().set(platform::setting::kMaxAnswerBytes, "65536");
  // Letters no compression shrinks much: far past the bound on the wire.
  std::string letters(1 << 20, 'a');
  uint32_t seed = 12345;
  for (char& c : letters) c = static_cast<char>('a' + (seed = seed * 1664525u + 1013904223u) % 26);
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"},
                             {"fault", "answer"},
                             {"answer", {{"code", 200}, {"list", letters}}},
                             {"times", 1}}));
  const auto out = send();
  EXPECT_EQ(out.fail, 1);
  EXPECT_EQ(out.text, "数据过多，无法显示");
  // The layer goes on.
  EXPECT_EQ(send().success, 1);
}

TEST_F(HostileAnswers, AnEmptyAddressIsAMissingParameter) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  int calls = 0;
  layer().networkWithRequestUrlStr(
      "", "5065", false, false, nullptr, [&](const nlohmann::json&, bool) { ++calls; },
      [&](const std::string&, bool) { ++calls; });
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "lack param,please check it out........."),
            lines.end());
}

class ShortSessionKey : public HostileAnswers {
 protected:
  // Starts the authentication on a background thread, as the sign-in screen does.
  void start() {
    platform::runInBackground([this] {
      layer().appAuthenticate_tokenAndKeyWithSuccessBlock(
          [this](const nlohmann::json&, bool ok) { succeeded = ok; }, nullptr);
    });
  }
  std::atomic<bool> succeeded{false};
};

TEST_F(ShortSessionKey, AnAnswerWithAShortKeyIsAnAuthenticationFailure) {
  ASSERT_TRUE(sim->setFault({{"serviceCode", "0000"},
                             {"fault", "answer"},
                             {"answer", {{"code", 200}, {"appToken", "T0K3N"}, {"key", "short"}}},
                             {"times", 1}}));
  start();
  ASSERT_TRUE(waitFor([&] { return !alertMessages().empty(); }));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"程序认证失败,无法进行网络请求!"});
  EXPECT_FALSE(succeeded);
  EXPECT_FALSE(session().getStoredAppToken().has_value());
  EXPECT_NE(session().getStoredKey(), "short");
}

TEST_F(ShortSessionKey, AStoredShortKeyLeadsToAFreshAuthentication) {
  session().setStoredAppToken("T0K3N");
  session().setStoredKey("short");
  start();
  ASSERT_TRUE(waitFor([&] { return succeeded.load(); }));
  EXPECT_EQ(receivedCodes().front(), "0000");
  EXPECT_NE(session().getStoredAppToken(), "T0K3N");
  EXPECT_GE(session().getStoredKey().value_or("").size(), 24u);
}

}  // namespace
}  // namespace requesttest
