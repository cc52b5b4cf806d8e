// Answers small on the wire that inflate to far more than any answer of
// this application (the largest real one is a few hundred kilobytes):
// refused as too large, with memory a small multiple of the text and
// the main loop answering throughout; a large real answer still passes.
#include <httplib.h>

#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/text_encoding.h"
#include "platform/net/local_server.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gzip.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "support/driver_alerts.h"
#include "support/heap_watch.h"
#include "support/hostile_values.h"
#include "support/main_loop_watch.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

// Whatever a bomb makes of memory on the old road (gigabytes), the test
// stops well before the machine does.
constexpr size_t kHeapCeiling = size_t{400} << 20;
// What reading a refused bomb may cost: its text is read a piece at a time,
// and the values held at once are bounded.
constexpr size_t kMaxAnswerHeap = size_t{64} << 20;
constexpr double kMaxLoopWait = 1.0;

std::string envelopeWith(const std::string& result) {
  return service::compactJson(
      {{"header", {{"auth", 0}, {"serviceCode", "5065"}}}, {"body", {{"result", result}}}});
}

// An answer envelope whose result is the text, enciphered as the server
// does (GB18030, gzip, Latin-1, triple DES with the fixed key, Base64).
std::string envelopeOf(const std::string& resultText) {
  return envelopeWith(
      service::SecurityString::compressAndEncryption_3DES(resultText, "").value_or(""));
}

// The same for ASCII text, which GB18030 leaves as it is: a bomb of tens of
// megabytes is packed without converting it.
std::string asciiEnvelopeOf(const std::string& resultText) {
  auto packed = service::gzipCompress(resultText);
  auto result = service::EnvelopeDES::TripleDES(platform::latin1ToUtf8(packed.value_or("")),
                                                service::EnvelopeDES::kEncrypt,
                                                service::SecurityString::fixedKeyText());
  return envelopeWith(result.value_or(""));
}

// {"code":200,"list":[P,P,...]} of about `bytes` bytes, P "{}" or "[]".
std::string answerOf(const std::string& piece, size_t bytes) {
  return "{\"code\":200,\"list\":[" + testenv::repeated(piece + ",", bytes / (piece.size() + 1)) +
         piece + "]}";
}

std::string blanksAnswer(size_t bytes) {
  return "{\"code\":200," + std::string(bytes, ' ') + "\"unreadCount\":1}";
}

// A customer list of the size of the largest real answers.
std::string realAnswer(int rows) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < rows; ++i)
    list.push_back({{"customerId", 100000 + i},
                    {"name", "王芳"},
                    {"mobile", "13812345678"},
                    {"certiCode", "110105198503152321"},
                    {"address", "北京市朝阳区建国路88号"},
                    {"birthday", "1985-03-15"},
                    {"sex", "F"},
                    {"kind", 1}});
  return service::compactJson({{"code", 200}, {"customerList", list}});
}

class AnswerBombs : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    server.routes().Post("/vek/main", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/json;charset=UTF-8");
    });
    server.start();
    session().setAppToken("T0K3N");
  }
  void TearDown() override {
    RequestTest::TearDown();
    server.stop();
  }
  struct Outcome {
    int success = 0, fail = 0;
    nlohmann::json answer;
    std::string failure;
  };
  // Sends "5065" to the stub and drives the main loop until the layer has
  // handled it (or given up).
  Outcome send() {
    Outcome out;
    layer().networkWithRequestUrlStr(
        server.url("/vek/main?digest="), "5065", false, false, nullptr,
        [&](const nlohmann::json& r, bool) {
          ++out.success;
          out.answer = r;
        },
        [&](const std::string& message, bool) {
          ++out.fail;
          out.failure = message;
        });
    EXPECT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }, 60));
    return out;
  }

  nettest::LocalServer server;
  std::string body;  // what the stub answers
};

TEST_F(AnswerBombs, AreRefusedAsTooLargeWithinBoundedMemoryAndALiveMainLoop) {
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      // 6 MB of "{}," (2 million values) and 60 MB of "[],": within the
      // text bound, past the bound on values held.
      {"EmptyObjects", answerOf("{}", size_t{6} << 20)},
      {"EmptyArrays", answerOf("[]", size_t{60} << 20)},
      // 70 MB of blanks: past the text bound.
      {"Blanks", blanksAnswer(size_t{70} << 20)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    body = asciiEnvelopeOf(row.text);
    ASSERT_LT(body.size(), size_t{400} << 10) << "small on the wire";
    testsupport::HeapWatch heap(kHeapCeiling);
    testsupport::MainLoopWatch loop(60);
    const auto out = send();
    EXPECT_EQ(out.success, 0) << "nothing handed over";
    EXPECT_EQ(out.fail, 1);
    EXPECT_EQ(out.failure, "数据过多，无法显示");
    EXPECT_LT(heap.peakGrowth(), kMaxAnswerHeap);
    EXPECT_LT(loop.longestWait(), kMaxLoopWait);
    testsupport::dismissAlerts(driver);
  }
  // Nothing was lost: the layer goes on, and a large real answer passes.
  body = envelopeOf(realAnswer(3000));
  const auto out = send();
  ASSERT_EQ(out.success, 1);
  EXPECT_EQ(service::member(out.answer, "customerList").size(), 3000u);
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
}  // namespace requesttest
