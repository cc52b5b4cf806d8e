// What each kind of answer calls, for the three request modes.
#include <optional>

#include "service/request/server_address.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

// Sends one request for each kind of answer in each of three modes and compares what the caller
// sees with a table. rows() builds the expected outcomes with success(), nothing() and failure(),
// and GoogleTest hands the test one row at a time. For each mode the test sets the row's fault,
// sends the request, lets the callbacks fill a fresh Outcome and checks it against the row's
// column for that mode. The modes share one sign-in, so alerts and faults are cleared after each.
enum class Mode { kPlain, kCompletion, kSilent };

struct Outcome {
  // Empty differs from false: a refusal does run the success callback, with false.
  std::optional<bool> successOk;      // the success callback's flag, when it ran
  std::string successResult;          // "object", a message, or "null"
  bool failed = false;                // the failure callback ran
  std::string failMessage;            // ... with this text
  bool completed = false;             // the completion ran
  bool completionBeforeFail = false;  // ... and before the failure callback
  // No builder fills this, so every row expects that no alert is shown.
  std::vector<std::string> alerts;
};

struct Row {
  const char* name;
  const char* serviceCode;
  // The test adds the service code when it sets the fault, so the table leaves it out here.
  nlohmann::json fault;  // null: no fault
  Outcome plain, completion, silent;
};

// The flag is what the callback receives, so a refusal is built here too, as success(false,
// "余额不足"). A silent success also leaves completed false, although that mode passes a completion
// callback.
Outcome success(bool ok, const char* result, bool completed = false) {
  Outcome o;
  o.successOk = ok;
  o.successResult = result;
  o.completed = completed;
  return o;
}
Outcome nothing(bool completed = false) {
  Outcome o;
  o.completed = completed;
  return o;
}
// When both callbacks run, the completion must come first, so one argument sets both fields. The
// default text is the one expected when the connection drops or stalls.
Outcome failure(bool completed, const char* message = "网络异常请稍候重试") {
  Outcome o;
  o.failed = true;
  o.failMessage = message;
  o.completed = completed;
  o.completionBeforeFail = completed;
  return o;
}
constexpr const char* kUnreadable = "服务器返回的数据无法读取";
constexpr const char* kNothingCame = "未能获取到相关数据";

// The two refusal rows differ by service code: "5065" hands over only the message and stays quiet
// in silent mode, while "5086" hands over the whole object in all three modes. Silent failures,
// unlike silent successes, do run the completion.
std::vector<Row> rows() {
  return {
      {"Code200", "5065", nullptr, success(true, "object"), success(true, "object", true),
       success(true, "object")},
      {"Refusal",
       "5065",
       {{"fault", "refuse"}, {"message", "余额不足"}},
       success(false, "余额不足"),
       success(false, "余额不足", true),
       nothing()},
      {"Refusal5086",
       "5086",
       {{"fault", "refuse"}, {"message", "已被拒绝"}},
       success(false, "object"),
       success(false, "object", true),
       success(false, "object")},
      // A code that is neither success nor refusal fails too, in every mode.
      {"OtherCode",
       "5065",
       {{"fault", "code"}, {"code", 500}},
       failure(false, kNothingCame),
       failure(true, kNothingCame),
       failure(true, kNothingCame)},
      {"NoBody",
       "5065",
       {{"fault", "nobody"}, {"message", "头部消息"}},
       success(false, "头部消息"),
       success(false, "头部消息", true),
       nothing()},
      // An answer that cannot be read fails, saying so, in every mode: its
      // caller shows what it shows on a failure.
      {"HtmlPage",
       "5065",
       {{"fault", "html"}},
       failure(false, kUnreadable),
       failure(true, kUnreadable),
       failure(true, kUnreadable)},
      {"Undecodable",
       "5065",
       {{"fault", "garbage"}},
       failure(false, kUnreadable),
       failure(true, kUnreadable),
       failure(true, kUnreadable)},
      {"Dropped", "5065", {{"fault", "drop"}}, failure(false), failure(true), failure(true)},
      {"Stalled",
       "5065",
       {{"fault", "stall"}, {"seconds", 3}},
       failure(false),
       failure(true),
       failure(true)},
  };
}

// An object's contents are not compared, and whatever is neither object nor string counts as
// "null".
std::string describe(const nlohmann::json& result) {
  if (result.is_object()) return "object";
  if (result.is_string()) return result.get<std::string>();
  return "null";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class AnswerTable : public RequestTest, public ::testing::WithParamInterface<Row> {};

TEST_P(AnswerTable, EachModeCallsWhatTheAnswerCallsFor) {
  const Row& row = GetParam();
  authenticate();
  signIn("agent01", "1024", "123456");
  for (Mode mode : {Mode::kPlain, Mode::kCompletion, Mode::kSilent}) {
    SCOPED_TRACE(mode == Mode::kPlain        ? "plain"
                 : mode == Mode::kCompletion ? "completion"
                                             : "silent");
    // A null fault sets nothing up, so the server gives its ordinary answer.
    if (!row.fault.is_null()) {
      // A copy, because the parameter is const and serves all three modes.
      nlohmann::json request = row.fault;
      request["serviceCode"] = row.serviceCode;
      ASSERT_TRUE(sim->setFault(request));
    }
    Outcome got;
    bool ended = false;
    auto onSuccess = [&](const nlohmann::json& result, bool ok) {
      got.successOk = ok;
      got.successResult = describe(result);
      ended = true;
    };
    auto onFail = [&](const std::string& message, bool ok) {
      EXPECT_FALSE(ok);
      got.failed = true;
      got.failMessage = message;
      ended = true;
    };
    auto onComplete = [&] {
      got.completed = true;
      // This is also true when no failure ever follows, so it means something only if both
      // callbacks ran.
      got.completionBeforeFail = !got.failed;
    };
    // Only the server's words for a refused token end the token.
    const std::string token = session().appToken();
    nlohmann::json body = {{"probe", "中文"}};
    // This entry alone makes the request silent; it uses the same overload as the completion mode.
    if (mode == Mode::kSilent) body["Active"] = "Active";
    if (mode == Mode::kPlain)
      layer().networkWithRequestUrlStr(mainRequestUrl(), row.serviceCode, true, true, body,
                                       onSuccess, onFail);
    else
      layer().networkWithRequestUrlStr(mainRequestUrl(), row.serviceCode, true, true, body,
                                       onSuccess, onFail, onComplete);
    // Waiting on the pending count also covers the cases where no callback runs. Eight seconds
    // outlast the three-second stall.
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }, 8));
    // Nothing else may arrive afterwards.
    platform::RunLoop::main().runFor(0.1);
    got.alerts = alertMessages();
    const Outcome& want = mode == Mode::kPlain        ? row.plain
                          : mode == Mode::kCompletion ? row.completion
                                                      : row.silent;
    EXPECT_EQ(got.successOk, want.successOk);
    if (want.successOk) {
      EXPECT_EQ(got.successResult, want.successResult);
    }
    EXPECT_EQ(got.failed, want.failed);
    // Both texts stay empty when no failure is expected and none came.
    EXPECT_EQ(got.failMessage, want.failMessage);
    EXPECT_EQ(got.completed, want.completed);
    // Compared only when both are expected: a successful completion records true while success()
    // leaves false.
    if (want.failed && want.completed) {
      EXPECT_TRUE(got.completionBeforeFail);
    }
    EXPECT_EQ(got.alerts, want.alerts);
    EXPECT_EQ(session().appToken(), token);
    // The count is read before the first tap, so a list that shrinks as alerts close does not end
    // the loop early.
    for (size_t i = 0, n = driver.alerts().size(); i < n; ++i) driver.tapAlertButton("确定");
    sim->clearFaults();
    (void)ended;
  }
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTable, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace requesttest
