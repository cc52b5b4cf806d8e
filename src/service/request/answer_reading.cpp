/*
 * Peels an answer's body layer by layer into an AnswerReading. The body becomes UTF-8 text and the
 * text an envelope, whose header is kept; its "result" is deciphered, then inflated and parsed in
 * one pass, during which a given list reader takes its elements. Where a layer cannot be read, the
 * reading ends early with a kind that says so, so callers look at kind before they use header or
 * answer.
 */
#include "service/request/answer_reading.h"

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/log.h"
#include "platform/foundation/log_output.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope.h"
#include "service/codec/json_values.h"
#include "service/codec/security_string.h"
#include "service/request/answer_json.h"
#include "service/request/server_sentences.h"

AnswerBounds AnswerBounds::fromSettings() {
  AnswerBounds bounds;
  // The struct's default, 64 << 20 = 67108864 bytes, is the fallback for the setting; the other
  // bounds keep their defaults.
  bounds.maxTextBytes = static_cast<size_t>(platform::Settings::shared().number(
      platform::setting::kMaxAnswerTextBytes, static_cast<double>(bounds.maxTextBytes)));
  return bounds;
}

namespace {

// What was read otherwise than it stood: said once per text, without a
// value (they may be personal).
void noteMending(const std::string& serviceCode, const answerjson::ParseNotes& notes) {
  if (notes.mendedEscapes > 0)
    platform::log("answer " + serviceCode,
                  "invalid escapes read as U+FFFD: " + std::to_string(notes.mendedEscapes));
  if (notes.cutContainers > 0)
    platform::log("answer " + serviceCode,
                  "objects or arrays nested past " + std::to_string(answerjson::kMaxDepth) +
                      " levels read as null: " + std::to_string(notes.cutContainers));
}

// A result's text as it is inflated.
struct ResultTextSource : answerjson::TextSource {
  ResultTextSource(std::string packed, size_t maxBytes) : text(std::move(packed), maxBytes) {}
  bool next(std::string& out) override { return text.next(out); }
  service::ResultText text;
};

}  // namespace

AnswerReading readAnswer(std::string_view body, const std::string& charset,
                         const std::string& serviceCode, std::string_view sessionKey,
                         const AnswerBounds& bounds, AnswerListReader* list) {
  AnswerReading out;
  answerjson::ParseNotes notes;
  auto text = platform::toUtf8(body, charset);
  auto envelope = text ? answerjson::parseBounded(*text, bounds.maxValues, bounds.maxDepth, &notes)
                       : std::nullopt;
  text.reset();
  noteMending(serviceCode, notes);
  // A body that would not convert, one that would not parse and valid JSON such as [1] all end
  // here, with the kind out starts with (kNotJson) and a null header.
  if (!envelope || !envelope->is_object()) {
    platform::log("answer " + serviceCode, "not JSON");
    return out;
  }
  out.header = service::member(*envelope, "header");
  if (!envelope->contains("body")) {
    out.kind = AnswerReading::Kind::kHeaderOnly;
    return out;
  }
  // May refer into the envelope, so it must not be read once the envelope is reset below.
  const nlohmann::json& result = service::member((*envelope)["body"], "result");
  std::optional<nlohmann::json> decoded;
  bool tooLarge = false;
  // Cleared so that the envelope's counts are not logged again with the result's.
  notes = {};
  if (result.is_string()) {
    auto packed = service::SecurityString::decipheredResult(
        result.get_ref<const std::string&>(),
        service::answerKeyText(service::member(out.header, "auth"), sessionKey));
    envelope.reset();  // the enciphered result is no longer needed
    if (packed) {
      // Read as it is inflated: the text is never held whole, and a bound
      // passed stops the inflating.
      ResultTextSource source(std::move(*packed), bounds.maxTextBytes);
      answerjson::StreamedList streamed;
      if (list) {
        streamed.key = list->key();
        streamed.element = [list](nlohmann::json& element) { return list->element(element); };
        streamed.maxElements = bounds.maxRows;
      }
      decoded = answerjson::parseBounded(source, bounds.maxValues, bounds.maxDepth, &notes,
                                         list ? &streamed : nullptr);
      tooLarge = notes.tooMany || source.text.tooLarge();
      // Text that ended early is a cut result, even if what came of it parsed. A passed bound or a
      // stop also leaves the text incomplete, but those have kinds of their own below.
      if (!source.text.complete() && !tooLarge && !notes.stopped) decoded.reset();
      noteMending(serviceCode, notes);
    }
  }
  // Stopped and too large are tested before decoded, which may be empty in both cases and would
  // make them look undecodable.
  if (notes.stopped) {
    platform::log("answer " + serviceCode, "reading stopped");
    out.kind = AnswerReading::Kind::kStopped;
    return out;
  }
  if (tooLarge) {
    platform::log("answer " + serviceCode, "refused: larger than an answer may be");
    out.kind = AnswerReading::Kind::kTooLarge;
    return out;
  }
  if (!decoded || !decoded->is_object()) {
    platform::log("answer " + serviceCode, "undecodable result");
    out.kind = AnswerReading::Kind::kUndecodable;
    return out;
  }
  // The head is built only if the log is written, and before decoded is moved from.
  if (platform::logIsWritten())
    platform::log("answer " + serviceCode, answerjson::logHead(*decoded));
  out.kind = AnswerReading::Kind::kDecoded;
  out.answer = std::move(*decoded);
  return out;
}

bool isAppTokenRefusal(const nlohmann::json& header) {
  return service::refusalOf(service::member(header, "message")) ==
         service::Refusal::kAppTokenRefused;
}
