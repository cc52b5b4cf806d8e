// The request layer's answer path on arbitrary input, logging included: the
// body is read as the request layer reads it (charset, envelope, cipher,
// inflate, GB18030, JSON) and every line it logs is masked and written to a
// sink. The first byte picks where the input enters, so that the fuzzer
// also reaches the steps behind the cipher:
//   0: the input is an answer's HTTP body (envelope JSON, "auth", "result")
//   1: the input is a "result" text R
//   2: the input is the deciphered text (enciphered here with the fixed key)
//   3: the input is the compressed bytes (read as Latin-1 and enciphered here)
// The answer is read with the application's bounds scaled down to the
// inputs (their least text and value counts; what each byte on the wire
// adds is the application's own), so that an input that inflates or parses
// to its bound costs a millisecond, not the application's megabytes: the
// bounds' roads are reached thousands of times a second. Bombs of the
// application's real size are the answer_bombs tests'. With the per-input
// time limit of scripts/fuzz-briefly.sh, a road that inflates or parses
// without bound shows as a time-out or as memory past the limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope_des.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/request/answer_reading.h"

namespace {

const std::string kSessionKey = "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs";

// The least bounds, for inputs of at most a few kilobytes (-max_len).
constexpr AnswerBounds kBounds{.maxTextBytes = size_t{64} << 10, .maxValues = 4096};

void readBody(const std::string& body) {
  const auto reading = readAnswer(body, "", "5001", kSessionKey, kBounds);
  if (reading.kind == AnswerReading::Kind::kDecoded) {
    (void)service::integerValue(service::member(reading.answer, "code"));
    (void)service::textValue(service::member(reading.answer, "message"));
  }
  (void)service::textValue(service::member(reading.header, "serviceCode"));
}

void readResult(const std::string& result) {
  readBody(service::compactJson(
      {{"header", {{"auth", 0}, {"serviceCode", "5001"}}}, {"body", {{"result", result}}}}));
}

void readDeciphered(const std::string& text) {
  if (auto r = service::EnvelopeDES::TripleDES(text, service::EnvelopeDES::kEncrypt,
                                               service::SecurityString::fixedKeyText()))
    readResult(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = [] {
    // Lines are masked and handed to a sink, as when the log is written.
    platform::setLogSink([](const std::string&) {});
    platform::registerSecret(kSessionKey);
    return true;
  }();
  (void)prepared;
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      readBody(input);
      break;
    case 1:
      readResult(input);
      break;
    case 2:
      readDeciphered(input);
      break;
    default:
      readDeciphered(platform::latin1ToUtf8(input));
      break;
  }
  return 0;
}
