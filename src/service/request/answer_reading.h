#pragma once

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
// Bounds: the result inflates to at most `maxTextBytes` (the setting
// maxAnswerTextBytes), and the envelope and the result each parse to at
// most `maxValues` values nested at most answerjson::kMaxDepth deep. An
// envelope past a bound is not JSON; a result that inflates or parses past
// one is too large, and one nested too deep undecodable.
struct AnswerBounds {
  size_t maxTextBytes = size_t{8} << 20;
  size_t maxValues = answerjson::kMaxValues;
  // The settings' bounds (maxAnswerTextBytes).
  static AnswerBounds fromSettings();
};

struct AnswerReading {
  enum class Kind {
    kNotJson,      // the body is not a JSON object (or passes a bound)
    kHeaderOnly,   // an envelope without "body": `header` carries the message
    kUndecodable,  // "result" could not be deciphered, nests too deep or is not an object
    kTooLarge,     // "result" inflates past maxTextBytes or holds more than maxValues values
    kDecoded,      // `answer` holds the decoded result
  };
  Kind kind = Kind::kNotJson;
  nlohmann::json header;
  nlohmann::json answer;
};

AnswerReading readAnswer(std::string_view body, const std::string& charset,
                         const std::string& serviceCode, std::string_view sessionKey,
                         const AnswerBounds& bounds = {});

// The server's answer to a request whose app token it no longer knows (it
// ends a token that stayed idle too long): an envelope without "body"
// whose message is "程序认证失败,请重新认证".
inline constexpr const char* kAppTokenRefusedText = "程序认证失败,请重新认证";
bool isAppTokenRefusal(const nlohmann::json& header);
