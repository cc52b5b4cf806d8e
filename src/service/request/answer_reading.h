#pragma once

#include <any>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "service/request/answer_json.h"

// What an answer's HTTP body holds, read the way the request layer reads it:
// the body as text in its charset, the envelope JSON, then the enciphered
// "result" with the session key or the fixed key. Every step logs what it
// found (secrets masked; of a decoded answer only its head,
// answerjson::logHead). The work grows with the answer: the request layer
// reads off the main thread.
//
// The bounds are on what the application holds, whatever the answer's size
// on the wire or how well it packed (a real book whose rows repeat packs 17
// to 1): the text read, the values held at once, the rows of a list read as
// it is parsed, and the nesting. The result is read as it is inflated, a
// piece at a time, so each bound stops the reading where it is passed: a
// bomb (kilobytes that become millions of empty objects) is refused after
// the values or rows it may have, never inflated whole. An envelope past a
// bound is not JSON; a result past one is too large. One bad value costs
// only itself (answerjson::parseBounded): an invalid escape reads as
// U+FFFD, and what nests past maxDepth levels as null (what lies within it
// is never built); each is logged by its count. What the wire may carry is
// bounded by platform::ByteCap::answers().
struct AnswerBounds {
  // The text a result may inflate to (the setting maxAnswerTextBytes): a
  // customer book of 150,000 is about 51 MB of text.
  size_t maxTextBytes = size_t{64} << 20;
  // The values held at once as parsed values: the answer's, outside a list
  // read as it is parsed, and those of the one element being read.
  size_t maxValues = answerjson::kMaxValues;
  // The elements of a list read as it is parsed (the customer book's rows).
  size_t maxRows = 200000;
  int maxDepth = answerjson::kMaxDepth;
  // The settings' bounds (maxAnswerTextBytes).
  static AnswerBounds fromSettings();
};

struct AnswerReading {
  enum class Kind {
    kNotJson,      // the body is not a JSON object (or passes a bound)
    kHeaderOnly,   // an envelope without "body": `header` carries the message
    kUndecodable,  // "result" could not be deciphered or read (cut short), or is not an object
    kTooLarge,     // "result" inflates past maxTextBytes, holds more than maxValues values at
                   // once, or its list more than maxRows elements
    kStopped,      // the list's reader stopped the reading (the application ends)
    kDecoded,      // `answer` holds the decoded result
  };
  Kind kind = Kind::kNotJson;
  nlohmann::json header;
  nlohmann::json answer;
  // What the request's shaping made of the answer, when it asked for it.
  std::any shaped;
};

// A long answer's list read as the answer is parsed (answerjson::
// StreamedList): its elements are never held whole as parsed values. One is
// made for each reading of an answer, on the thread that reads it.
class AnswerListReader {
 public:
  virtual ~AnswerListReader() = default;
  // The member of the answer that holds the list.
  virtual std::string key() const = 0;
  // Each element, once parsed; false stops the reading (the answer is then
  // left unread: kStopped).
  virtual bool element(nlohmann::json& value) = 0;
  // On a decoded answer of code 200, the list left out of it: what the
  // request's shaping hands over (AnswerReading::shaped).
  virtual std::any finish(nlohmann::json& rest) = 0;
};

// With `list`, the list it names is read by it as the answer is parsed.
AnswerReading readAnswer(std::string_view body, const std::string& charset,
                         const std::string& serviceCode, std::string_view sessionKey,
                         const AnswerBounds& bounds = {}, AnswerListReader* list = nullptr);

// The server's answer to a request whose app token it no longer knows (it
// ends a token that stayed idle too long): an envelope without "body"
// whose message is the server's sentence for it (server_sentences.h).
bool isAppTokenRefusal(const nlohmann::json& header);
