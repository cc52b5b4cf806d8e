#include "service/request/answer_reading.h"

#include "platform/foundation/log.h"
#include "platform/foundation/log_output.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"

AnswerReading readAnswer(std::string_view body, const std::string& charset,
                         const std::string& serviceCode, std::string_view sessionKey) {
  AnswerReading out;
  auto text = platform::toUtf8(body, charset);
  auto envelope = text ? service::parseJson(*text) : std::nullopt;
  if (!envelope || !envelope->is_object()) {
    platform::log("answer " + serviceCode, "not JSON");
    return out;
  }
  out.header = service::member(*envelope, "header");
  if (!envelope->contains("body")) {
    out.kind = AnswerReading::Kind::kHeaderOnly;
    return out;
  }
  const nlohmann::json& result = service::member((*envelope)["body"], "result");
  auto decoded =
      service::decodeAnswerResult(result, service::member(out.header, "auth"), sessionKey);
  if (!decoded || !decoded->is_object()) {
    platform::log("answer " + serviceCode, "undecodable result");
    out.kind = AnswerReading::Kind::kUndecodable;
    return out;
  }
  if (platform::logIsWritten())
    platform::log("answer " + serviceCode, service::compactJson(platform::redactJson(*decoded)));
  out.kind = AnswerReading::Kind::kDecoded;
  out.answer = std::move(*decoded);
  return out;
}

bool isAppTokenRefusal(const nlohmann::json& header) {
  return service::textValue(service::member(header, "message")) == kAppTokenRefusedText;
}
