// The answer decoding path on arbitrary input. The first byte picks the
// entry point, so that the fuzzer also reaches the steps behind the cipher:
//   0: the input is an answer's HTTP body (envelope JSON, "auth", "result")
//   1: the input is a "result" text R
//   2: the input is the deciphered text (enciphered here with the fixed key)
//   3: the input is the compressed bytes (read as Latin-1 and enciphered here)
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope.h"
#include "service/codec/envelope_des.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"

namespace {

const std::string kSessionKey = "k7Qp2Lx9Vb4Nw8Zr3Ty6Hd1Fm5Jc0Gs";

void decodeResult(const std::string& r) {
  auto text = service::SecurityString::DecryptionAndDecompress(r, "");
  if (text) (void)service::parseJson(*text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto envelope = service::parseJson(input);
      if (!envelope) break;
      const auto& header = service::member(*envelope, "header");
      const auto& body = service::member(*envelope, "body");
      (void)service::textValue(service::member(header, "serviceCode"));
      (void)service::integerValue(service::member(header, "message"));
      auto answer = service::decodeAnswerResult(service::member(body, "result"),
                                                service::member(header, "auth"), kSessionKey);
      if (answer) (void)service::integerValue(service::member(*answer, "code"));
      break;
    }
    case 1:
      decodeResult(input);
      break;
    case 2:
      if (auto r = service::EnvelopeDES::TripleDES(input, service::EnvelopeDES::kEncrypt,
                                                   service::SecurityString::fixedKeyText()))
        decodeResult(*r);
      break;
    default:
      if (auto r = service::EnvelopeDES::TripleDES(platform::latin1ToUtf8(input),
                                                   service::EnvelopeDES::kEncrypt,
                                                   service::SecurityString::fixedKeyText()))
        decodeResult(*r);
      break;
  }
  return 0;
}
