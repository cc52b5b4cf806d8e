// A request that ends without an answer to hand over tells its caller how
// it failed, beside the words it says it in.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kit/net_activity.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "service/request/request_failure.h"
#include "service/request/server_address.h"
#include "support/log_sink_guard.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

// Checks what a caller and the log are told when a request fails. The table test provokes each
// fault twice, once for a callback taking a LayerFailure and once for one taking text and a flag,
// and expects the same words from both. The log is captured during the first request only. A
// second test passes no success or failure callback and checks that the completion still runs and
// the overlay goes.
struct KindRow {
  const char* name;
  nlohmann::json fault;
  RequestFailure kind;
  const char* words;
  // Matched as a substring. Where it is just "5065", a line naming the service code is enough.
  const char* logged;  // what the log says of it, with the code, for the one who reads it
};

class FailureKinds : public RequestTest {};

TEST_F(FailureKinds, EachFailureComesWithItsKindAndTheLayersWords) {
  authenticate();
  signIn("agent01", "1024", "123456");
  auto& settings = platform::Settings::shared();
  // The settings are shared by the process, so the old cap is kept here and put back after the
  // last row.
  const std::string capBefore = settings.text(platform::setting::kMaxAnswerBytes);
  // The cap is 16384 bytes, and the 65536 letters below make an answer four times that before its
  // other fields are counted.
  settings.set(platform::setting::kMaxAnswerBytes, std::to_string(16 << 10));
  std::string letters(64 << 10, 'a');
  uint32_t seed = 7;
  // The fixed seed gives the same letters on each run, and the unsigned product wraps by
  // definition. The first step gives 1025555898, whose remainder by 26 is 16, so the text starts
  // with 'q'. A run of one letter would shrink to very little if compressed; mixed letters do not.
  for (char& c : letters) c = static_cast<char>('a' + (seed = seed * 1664525u + 1013904223u) % 26);
  const KindRow rows[] = {
      {"Dropped",
       {{"fault", "drop"}},
       RequestFailure::kDropped,
       "网络异常请稍候重试",
       "request failed 5065"},
      {"Stalled",
       {{"fault", "stall"}, {"seconds", 3}},
       RequestFailure::kTimedOut,
       "网络异常请稍候重试",
       "request failed 5065"},
      {"ErrorPage",
       {{"fault", "html"}},
       RequestFailure::kUnreadable,
       "服务器返回的数据无法读取",
       "5065"},
      {"Undecodable",
       {{"fault", "garbage"}},
       RequestFailure::kUnreadable,
       "服务器返回的数据无法读取",
       "5065"},
      {"TooLarge",
       {{"fault", "answer"}, {"answer", {{"code", 200}, {"list", letters}}}},
       RequestFailure::kTooLarge,
       "数据过多，无法显示",
       "request failed 5065"},
      {"Code500",
       {{"fault", "code"}, {"code", 500}},
       RequestFailure::kOtherCode,
       "未能获取到相关数据",
       "code 500"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    nlohmann::json fault = row.fault;
    fault["serviceCode"] = "5065";
    // The fault serves one request, which is why it is set again before the second call.
    fault["times"] = 1;
    ASSERT_TRUE(sim->setFault(fault));
    std::optional<LayerFailure> got;
    std::string said;  // what a caller of (text, ok) is told of the same failure
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
    // The parameter type of the failure callback selects the overload; this one receives the kind
    // along with the text.
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr, [](const nlohmann::json&, bool) {},
        [&](const LayerFailure& failure) { got = failure; });
    // The limit of eight seconds leaves room for the row that stalls for three.
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }, 8));
    // Capture ends before the lines are read, and keeps the second request out of them.
    sink.end();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                              // Both texts must stand in the same line, so "code 500" logged
                              // without its service code does not pass.
                              return line.find(row.logged) != std::string::npos &&
                                     line.find("5065") != std::string::npos;
                            }))
        << "no line of the log says \"" << row.logged << "\":\n"
        << testing::PrintToString(lines);
    // Stops here if no failure arrived, since the next checks read through the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->kind, row.kind);
    EXPECT_EQ(got->text, row.words);
    ASSERT_TRUE(sim->setFault(fault));
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr, [](const nlohmann::json&, bool) {},
        [&](const std::string& text, bool ok) {
          EXPECT_FALSE(ok);
          said = text;
        });
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }, 8));
    // If the callback never ran, the text is still empty and this fails.
    EXPECT_EQ(said, row.words);
  }
  settings.set(platform::setting::kMaxAnswerBytes, capBefore);
}

// A request that fails takes its overlay down, and one made without a
// failure callback completes all the same.
TEST_F(FailureKinds, AFailureTakesItsOverlayDownAndNeedsNoFailCallback) {
  authenticate();
  signIn("agent01", "1024", "123456");
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"}, {"fault", "drop"}, {"times", 1}}));
  session().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
  // Holding a pointer of its own lets the test look at the overlay after the request has ended.
  auto overlay = session().netTip();
  int completed = 0;
  layer().networkWithRequestUrlStr(mainRequestUrl(), "5065", true, true, nullptr, nullptr, nullptr,
                                   [&] { ++completed; });
  // With the other callbacks null, the completion is the only sign that the request ended.
  ASSERT_TRUE(waitFor([&] { return completed == 1; }));
  // The overlay may leave its parent view a little after the completion, so the main loop runs on
  // before the check.
  platform::RunLoop::main().runFor(0.3);
  EXPECT_EQ(overlay->superview(), nullptr) << "the failed request left its overlay up";
}

}  // namespace
}  // namespace requesttest
